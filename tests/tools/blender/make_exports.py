# Makes the small Blender exports the importer's tests read, with each exporter's defaults:
#   blender -b --factory-startup --python tests/tools/blender/make_exports.py -- tests/tools/blender
# (Debian: apt-get install blender python3-numpy; the glTF exporter needs numpy.)
#
# walker.{glb,fbx,dae}: a biped of primitives, 1.8 m tall, facing Blender's -Y, skinned with
#   automatic weights (a few hip vertices carry 6 bones), walking on frames 1 to 25 with 1.4 m
#   of forward travel on the hips.
# walker_cm.dae: the same figure modelled in centimetres under an armature scaled 0.01.
# walker_plus_y.glb: the figure facing Blender's +Y and walking that way.
# dog.glb: a quadruped of primitives, longer than tall, walking forward (-Y).
import math
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

OUT = sys.argv[sys.argv.index("--") + 1]
FRAMES = 25
TRAVEL = 1.4


def tube(bm, a, b, radius, rings, segments=6):
    """A closed tube from point a to point b with `rings` rings, so automatic weights bend it."""
    a, b = Vector(a), Vector(b)
    axis = (b - a).normalized()
    side = axis.orthogonal().normalized()
    other = axis.cross(side)
    loops = []
    uv = bm.loops.layers.uv.verify()
    for r in range(rings):
        c = a + (b - a) * (r / (rings - 1))
        loop = []
        for s in range(segments):
            t = 2 * math.pi * s / segments
            loop.append(bm.verts.new(c + (side * math.cos(t) + other * math.sin(t)) * radius))
        loops.append(loop)
    for r in range(rings - 1):
        for s in range(segments):
            n = (s + 1) % segments
            face = bm.faces.new((loops[r][s], loops[r][n], loops[r + 1][n], loops[r + 1][s]))
            # Wrapped around the tube: u around, v along.
            for loop, (i, j) in zip(face.loops, ((s, r), (s + 1, r), (s + 1, r + 1), (s, r + 1))):
                loop[uv].uv = (i / segments, j / (rings - 1))
    bm.faces.new(list(reversed(loops[0])))
    bm.faces.new(loops[-1])
    for f in bm.faces:
        f.smooth = True


def make_mesh(name, parts, scale=1.0):
    bm = bmesh.new()
    for a, b, radius, rings in parts:
        tube(bm, [v * scale for v in a], [v * scale for v in b], radius * scale, rings)
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    ob = bpy.data.objects.new(name, me)
    bpy.context.collection.objects.link(ob)
    return ob


def make_armature(bones, scale=1.0):
    arm = bpy.data.armatures.new("Armature")
    ob = bpy.data.objects.new("Armature", arm)
    bpy.context.collection.objects.link(ob)
    bpy.context.view_layer.objects.active = ob
    bpy.ops.object.mode_set(mode="EDIT")
    for name, head, tail, parent in bones:
        eb = arm.edit_bones.new(name)
        eb.head = [v * scale for v in head]
        eb.tail = [v * scale for v in tail]
        if parent:
            eb.parent = arm.edit_bones[parent]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return ob


def skin(mesh, arm, extra_group_vertices):
    bpy.ops.object.select_all(action="DESELECT")
    mesh.select_set(True)
    arm.select_set(True)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.parent_set(type="ARMATURE_AUTO")
    # Pieces the heat left without weight (feet, arms) follow the nearest bone.
    def distance(p, bone):
        a, b = bone.head_local, bone.tail_local
        t = max(0.0, min(1.0, (p - a).dot(b - a) / (b - a).length_squared))
        return (a + (b - a) * t - p).length

    for v in mesh.data.vertices:
        if not v.groups:
            bone = min(arm.data.bones, key=lambda b: distance(v.co, b))
            mesh.vertex_groups[bone.name].add([v.index], 1.0, "REPLACE")
    # More than 4 influences on the vertices nearest the hips: every group a little.
    centre = Vector(extra_group_vertices)
    near = sorted(mesh.data.vertices, key=lambda v: (v.co - centre).length)[:6]
    for g in mesh.vertex_groups:
        g.add([v.index for v in near], 0.03, "ADD")
    bpy.context.view_layer.objects.active = mesh
    bpy.ops.object.vertex_group_normalize_all(lock_active=False)


def key_walk(arm, turns, travel_dir, scale=1.0):
    """Keys every bone in armature space: turns(name, phase) gives (axis, angle) about the
    bone's head; the root also travels along travel_dir and bobs."""
    scene = bpy.context.scene
    scene.frame_start, scene.frame_end = 1, FRAMES
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="POSE")
    order = [b.name for b in arm.data.bones]  # parents first
    for f in range(1, FRAMES + 1):
        scene.frame_set(f)
        phase = 2 * math.pi * (f - 1) / (FRAMES - 1)
        world = {}
        for name in order:
            bone = arm.data.bones[name]
            head = bone.head_local
            axis, angle = turns(name, phase)
            local = Matrix.Translation(head) @ Matrix.Rotation(angle, 4, axis) @ Matrix.Translation(-head)
            if bone.parent:
                w = world[bone.parent.name] @ local
            else:
                shift = Vector(travel_dir) * (TRAVEL * scale * (f - 1) / (FRAMES - 1))
                shift.z += 0.02 * scale * math.cos(2 * phase)
                w = Matrix.Translation(shift) @ local
            world[name] = w
            pb = arm.pose.bones[name]
            pb.matrix = w @ bone.matrix_local
            bpy.context.view_layer.update()
            pb.keyframe_insert("location", frame=f)
            pb.keyframe_insert("rotation_quaternion", frame=f)
    bpy.ops.object.mode_set(mode="OBJECT")
    arm.animation_data.action.name = "Walk"


X = Vector((1, 0, 0))


def biped_turns(sign):
    def turns(name, phase):
        s = math.sin(phase)
        side = -1 if name.endswith(".R") else 1
        if name.startswith("thigh"):
            return X, sign * 0.5 * s * side
        if name.startswith("shin"):
            return X, sign * 0.5 * max(0.0, side * s)
        return X, 0.0
    return turns


def biped(mirror=1.0, scale=1.0):
    m = mirror  # -1: everything turned to face +Y
    bones = [
        ("hips", (0, 0, 1.0), (0, 0, 1.15), None),
        ("spine", (0, 0, 1.15), (0, 0, 1.5), "hips"),
        ("head", (0, 0, 1.5), (0, 0, 1.8), "spine"),
        ("thigh.L", (0.12, 0, 1.0), (0.12, 0, 0.55), "hips"),
        ("shin.L", (0.12, 0, 0.55), (0.12, 0, 0.1), "thigh.L"),
        ("thigh.R", (-0.12, 0, 1.0), (-0.12, 0, 0.55), "hips"),
        ("shin.R", (-0.12, 0, 0.55), (-0.12, 0, 0.1), "thigh.R"),
    ]
    parts = [
        ((0, 0, 0.95), (0, 0, 1.5), 0.18, 4),
        ((0, 0, 1.52), (0, 0, 1.8), 0.11, 3),
        ((0.12, 0, 1.0), (0.12, 0, 0.06), 0.07, 5),
        ((-0.12, 0, 1.0), (-0.12, 0, 0.06), 0.07, 5),
        ((0.12, 0.04 * m, 0.03), (0.12, -0.2 * m, 0.03), 0.03, 3),  # feet point forward
        ((-0.12, 0.04 * m, 0.03), (-0.12, -0.2 * m, 0.03), 0.03, 3),
        ((0.28, 0, 1.45), (0.28, 0, 0.95), 0.05, 2),
        ((-0.28, 0, 1.45), (-0.28, 0, 0.95), 0.05, 2),
    ]
    mesh = make_mesh("Body", parts, scale)
    arm = make_armature(bones, scale)
    skin(mesh, arm, (0, 0, 0.95 * scale))
    key_walk(arm, biped_turns(mirror), (0, -m, 0), scale)
    return mesh, arm


def dog():
    bones = [
        ("hips", (0, 0.3, 0.6), (0, 0.1, 0.6), None),
        ("chest", (0, 0.1, 0.6), (0, -0.3, 0.6), "hips"),
        ("head", (0, -0.3, 0.6), (0, -0.5, 0.75), "chest"),
        ("leg.FL", (0.12, -0.25, 0.6), (0.12, -0.25, 0.05), "chest"),
        ("leg.FR", (-0.12, -0.25, 0.6), (-0.12, -0.25, 0.05), "chest"),
        ("leg.BL", (0.12, 0.25, 0.6), (0.12, 0.25, 0.05), "hips"),
        ("leg.BR", (-0.12, 0.25, 0.6), (-0.12, 0.25, 0.05), "hips"),
    ]
    parts = [
        ((0, 0.35, 0.6), (0, -0.35, 0.6), 0.13, 5),
        ((0, -0.32, 0.65), (0, -0.55, 0.75), 0.08, 3),
        ((0.12, -0.25, 0.6), (0.12, -0.25, 0.0), 0.04, 5),
        ((-0.12, -0.25, 0.6), (-0.12, -0.25, 0.0), 0.04, 5),
        ((0.12, 0.25, 0.6), (0.12, 0.25, 0.0), 0.04, 5),
        ((-0.12, 0.25, 0.6), (-0.12, 0.25, 0.0), 0.04, 5),
    ]
    mesh = make_mesh("Dog", parts)
    arm = make_armature(bones)
    skin(mesh, arm, (0, 0.3, 0.6))

    def turns(name, phase):
        s = math.sin(phase)
        diagonal = 1 if name in ("leg.FL", "leg.BR") else -1
        if name.startswith("leg"):
            return X, 0.4 * s * diagonal
        return X, 0.0

    key_walk(arm, turns, (0, -1, 0))
    return mesh, arm


def fresh():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.render.fps = 24


def export(path):
    bpy.ops.object.select_all(action="DESELECT")
    if path.endswith(".glb"):
        bpy.ops.export_scene.gltf(filepath=path, export_format="GLB")
    elif path.endswith(".fbx"):
        bpy.ops.export_scene.fbx(filepath=path)
    else:
        bpy.ops.wm.collada_export(filepath=path)


fresh()
biped()
for ext in ("glb", "fbx", "dae"):
    export(f"{OUT}/walker.{ext}")

fresh()
mesh, arm = biped(scale=100.0)
# Centimetres under an armature scaled to metres.
arm.scale = (0.01, 0.01, 0.01)
export(f"{OUT}/walker_cm.dae")

fresh()
biped(mirror=-1.0)
export(f"{OUT}/walker_plus_y.glb")

fresh()
dog()
export(f"{OUT}/dog.glb")
