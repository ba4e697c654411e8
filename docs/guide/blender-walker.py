# Recipe 1 of docs/your-own-room-and-character.md, done as a script in place of the hands:
# a room and a walking figure made in Blender, exported as glTF with the exporter's defaults.
# blender -b --python blender-walker.py -- OUTDIR [--split]
import bpy, math, sys
out = sys.argv[sys.argv.index("--") + 1]

def clear():
    bpy.ops.wm.read_factory_settings(use_empty=True)

def box(name, sx, sy, sz, x, y, z, colour):
    bpy.ops.mesh.primitive_cube_add(size=1, location=(x, y, z))
    o = bpy.context.active_object
    o.name = name
    o.scale = (sx, sy, sz)
    bpy.ops.object.transform_apply(scale=True)
    m = bpy.data.materials.new(name + "Mat")
    m.diffuse_color = colour
    m.use_nodes = True
    m.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = colour
    o.data.materials.append(m)
    return o

# --- The room: 12 x 10 m, walls 3 m high, a table, in metres (Blender's unit).
clear()
floor = box("Floor", 12, 10, 0.1, 0, 0, -0.05, (0.6, 0.5, 0.4, 1))
for name, sx, sy, x, y in [("WallN", 12, 0.2, 0, 5), ("WallS", 12, 0.2, 0, -5), ("WallE", 0.2, 10, 6, 0), ("WallW", 0.2, 10, -6, 0)]:
    box(name, sx, sy, 3, x, y, 1.5, (0.85, 0.85, 0.8, 1))
box("Table", 1.2, 0.8, 0.75, 2.5, 2, 0.375, (0.4, 0.25, 0.1, 1))
bpy.ops.export_scene.gltf(filepath=out + "/room.glb", export_format='GLB')

# --- The figure: 1.8 m, facing -Y (Blender's front view looks at its face), a walk on frames 1 to 25.
clear()
bpy.ops.object.armature_add(enter_editmode=True, location=(0, 0, 0))
arm = bpy.context.active_object
arm.name = "Armature"
eb = arm.data.edit_bones
hips = eb[0]; hips.name = "hips"; hips.head = (0, 0, 0.95); hips.tail = (0, 0, 1.1)
def bone(name, head, tail, parent):
    b = eb.new(name); b.head = head; b.tail = tail; b.parent = eb[parent]; return b
bone("spine", (0, 0, 1.1), (0, 0, 1.5), "hips")
bone("head", (0, 0, 1.5), (0, 0, 1.8), "spine")
for side, x in (("L", 0.12), ("R", -0.12)):
    bone("thigh." + side, (x, 0, 0.95), (x, 0, 0.5), "hips")
    bone("shin." + side, (x, 0, 0.5), (x, 0, 0.08), "thigh." + side)
    bone("foot." + side, (x, 0, 0.08), (x, -0.18, 0.04), "shin." + side)
    bone("arm." + side, (x * 2.2, 0, 1.45), (x * 2.2, 0, 0.85), "spine")
bpy.ops.object.mode_set(mode='OBJECT')
parts = [("hips", 0.34, 0.2, 0.2, 0, 0, 1.0, (0.2, 0.2, 0.6, 1)), ("spine", 0.4, 0.22, 0.45, 0, 0, 1.28, (0.8, 0.1, 0.1, 1)),
         ("head", 0.22, 0.24, 0.28, 0, 0, 1.66, (0.9, 0.7, 0.55, 1))]
for side, x in (("L", 0.12), ("R", -0.12)):
    parts += [("thigh." + side, 0.15, 0.16, 0.45, x, 0, 0.725, (0.2, 0.2, 0.6, 1)),
              ("shin." + side, 0.13, 0.14, 0.42, x, 0, 0.29, (0.2, 0.2, 0.6, 1)),
              ("foot." + side, 0.12, 0.26, 0.08, x, -0.06, 0.04, (0.15, 0.1, 0.05, 1)),
              ("arm." + side, 0.1, 0.1, 0.6, x * 2.2, 0, 1.15, (0.9, 0.7, 0.55, 1))]
objs = []
for name, sx, sy, sz, x, y, z, c in parts:
    o = box("m_" + name, sx, sy, sz, x, y, z, c)
    g = o.vertex_groups.new(name=name)
    g.add(list(range(len(o.data.vertices))), 1.0, 'REPLACE')
    objs.append(o)
bpy.ops.object.select_all(action='DESELECT')
for o in objs: o.select_set(True)
bpy.context.view_layer.objects.active = objs[0]
bpy.ops.object.join()
body = bpy.context.active_object
body.name = "Body"
mod = body.modifiers.new("Armature", 'ARMATURE'); mod.object = arm
body.parent = arm
# The walk: 24 frames a cycle (frame 25 = frame 1), legs swinging about X, the knee bent on the swing,
# and the figure travelling forward (-Y) 1.4 m a cycle, as a walk is usually keyed.
scene = bpy.context.scene
scene.frame_start, scene.frame_end = 1, 25
bpy.context.view_layer.objects.active = arm
bpy.ops.object.mode_set(mode='POSE')
pb = arm.pose.bones
for b in pb: b.rotation_mode = 'XYZ'
for f in range(1, 26):
    p = 2 * math.pi * (f - 1) / 24
    for side, s in (("L", 1), ("R", -1)):
        a = s * math.sin(p)
        # A bone that points down has its local Z along +Y: - about X swings the foot forward (-Y).
        pb["thigh." + side].rotation_euler = (-0.45 * a, 0, 0)
        # The knee bends (shin back, + about X) while the leg swings forward, a rising.
        pb["shin." + side].rotation_euler = (0.7 * max(0, s * math.cos(p)), 0, 0)
        pb["arm." + side].rotation_euler = (0.35 * a, 0, 0)
        for n in ("thigh." + side, "shin." + side, "arm." + side):
            pb[n].keyframe_insert("rotation_euler", frame=f)
    # The travel on the armature object, as many rigs key it.
    arm.location = (0, -1.4 * (f - 1) / 24, 0)
    arm.keyframe_insert("location", frame=f)
bpy.ops.object.mode_set(mode='OBJECT')
bpy.ops.export_scene.gltf(filepath=out + "/walker.glb", export_format='GLB', export_animations=True)
print("WROTE", out)
# The same figure as two files, the way a game's tools often keep them: the skinned mesh without
# animation, and the skeleton's walk alone.
if "--split" in sys.argv:
    bpy.ops.export_scene.gltf(filepath=out + "/walker-mesh.glb", export_format='GLB', export_animations=False)
    bpy.data.objects.remove(body)
    bpy.ops.export_scene.gltf(filepath=out + "/walker-walk.glb", export_format='GLB', export_animations=True)
    print("SPLIT")
