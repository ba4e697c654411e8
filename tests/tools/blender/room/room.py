# A small room made in Blender and exported with each exporter's defaults, for the room
# importer's tests: a 6 x 5 m floor, four walls 0.2 m thick and 2.6 m tall, a ceiling at
# 2.6 m facing down, and a table off the middle. Blender's units are metres, z up.
#
#   blender --background --factory-startup --python room.py -- OUTDIR
#
# writes OUTDIR/room.glb, room.fbx, room.dae and room.obj (with room.mtl).
import os
import sys

import bpy

out = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else os.path.dirname(os.path.abspath(__file__))

bpy.ops.wm.read_factory_settings(use_empty=True)


def material(name, rgb):
    m = bpy.data.materials.new(name)
    m.diffuse_color = (*rgb, 1)
    m.use_nodes = True
    m.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (*rgb, 1)
    return m


def box(name, centre, size, mat):
    bpy.ops.mesh.primitive_cube_add(size=1, location=centre)
    o = bpy.context.active_object
    o.name = o.data.name = name
    o.scale = size
    bpy.ops.object.transform_apply(scale=True)
    o.data.materials.append(mat)
    return o


def plane(name, centre, size, mat, down=False):
    bpy.ops.mesh.primitive_plane_add(size=1, location=centre)
    o = bpy.context.active_object
    o.name = o.data.name = name
    o.scale = (*size, 1)
    bpy.ops.object.transform_apply(scale=True)
    if down:
        bpy.ops.object.mode_set(mode="EDIT")
        bpy.ops.mesh.select_all(action="SELECT")
        bpy.ops.mesh.flip_normals()
        bpy.ops.object.mode_set(mode="OBJECT")
    o.data.materials.append(mat)
    return o


wood = material("Wood", (0.55, 0.35, 0.2))
plaster = material("Plaster", (0.85, 0.85, 0.8))
oak = material("Oak", (0.4, 0.25, 0.1))

plane("Floor", (0, 0, 0), (6, 5), wood)
plane("Ceiling", (0, 0, 2.6), (6, 5), plaster, down=True)
box("WallNorth", (0, 2.6, 1.3), (6.4, 0.2, 2.6), plaster)
box("WallSouth", (0, -2.6, 1.3), (6.4, 0.2, 2.6), plaster)
box("WallEast", (3.1, 0, 1.3), (0.2, 5, 2.6), plaster)
box("WallWest", (-3.1, 0, 1.3), (0.2, 5, 2.6), plaster)
box("TableTop", (1.5, 1, 0.75), (1.2, 0.8, 0.05), oak)
for i, (x, y) in enumerate([(1.0, 0.7), (2.0, 0.7), (1.0, 1.3), (2.0, 1.3)]):
    box("TableLeg%d" % i, (x, y, 0.36), (0.05, 0.05, 0.72), oak)

bpy.ops.export_scene.gltf(filepath=os.path.join(out, "room.glb"))
bpy.ops.export_scene.fbx(filepath=os.path.join(out, "room.fbx"))
bpy.ops.wm.collada_export(filepath=os.path.join(out, "room.dae"))
bpy.ops.export_scene.obj(filepath=os.path.join(out, "room.obj"))
