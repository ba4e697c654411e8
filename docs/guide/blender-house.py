# Recipe 3 of docs/your-own-room-and-character.md, done as a script in place of the hands.
# blender -b --python blender-house.py -- OUTDIR [--cap]
# A building made as a building: a box of walls seen from outside (faces looking out), a roof,
# a column standing through the floor, a low wall, in metres.
import bpy, sys
out = sys.argv[sys.argv.index("--") + 1]
bpy.ops.wm.read_factory_settings(use_empty=True)
def box(name, sx, sy, sz, x, y, z, colour):
    bpy.ops.mesh.primitive_cube_add(size=1, location=(x, y, z))
    o = bpy.context.active_object
    o.name = name
    o.scale = (sx, sy, sz)
    bpy.ops.object.transform_apply(scale=True)
    m = bpy.data.materials.new(name + "Mat")
    m.use_nodes = True
    m.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = colour
    m.use_backface_culling = True   # one-sided, as a building modelled from outside is
    o.data.materials.append(m)
    return o
# The shell: one box 16 x 12 x 4 m whose faces look outwards (the floor is its bottom).
box("Shell", 16, 12, 4, 0, 0, 2, (0.8, 0.78, 0.7, 1))
box("Column", 0.5, 0.5, 4, 3, 2, 2, (0.5, 0.5, 0.55, 1))
box("Counter", 3, 0.8, 1.1, -3, 3, 0.55, (0.45, 0.3, 0.15, 1))
if "--cap" in sys.argv:
    # A cap inside the column, 1 m up: the capture's layer then sees the column as a wall.
    bpy.ops.mesh.primitive_plane_add(size=0.48, location=(3, 2, 1.0))
    bpy.context.active_object.name = "ColumnCap"
bpy.ops.export_scene.gltf(filepath=out + ("/house-capped.glb" if "--cap" in sys.argv else "/house.glb"), export_format='GLB')
print("WROTE")
