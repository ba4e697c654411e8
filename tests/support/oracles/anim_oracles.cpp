/*
 * Data runs one way: the frames and t picked in anim are blended into anim.pose, and skinning
 * reads the world matrices there to overwrite the positions in model.verts. Skinning therefore has
 * to follow blending, or it would use the pose of an earlier call. baseVerts is only read, so
 * rounding does not build up between calls.
 */
#include "tests/support/oracles/anim_oracles.h"

#include <cassert>

#include "anim/player.h"
#include "anim/transform.h"

void BlendPosePlain(TSkelAnim& anim) {
    // The two frames may belong to different actions, so a change of action blends like any other
    // step.
    const TNodeState* prev = anim.actions[anim.prevAction].frames[anim.prevFrame].nodes.data();
    const TNodeState* next = anim.actions[anim.curAction].frames[anim.nextFrame].nodes.data();
    TNodeState* pose = anim.pose.data();
    const TNode* nodes = anim.nodes.data();
    const float t = anim.t;
    const int32_t n = anim.nodeCount;

    for (int32_t i = 0; i < n; ++i) {
        TNodeState& s = pose[i];
        s.pos.x = prev[i].pos.x + (next[i].pos.x - prev[i].pos.x) * t;
        s.pos.y = prev[i].pos.y + (next[i].pos.y - prev[i].pos.y) * t;
        s.pos.z = prev[i].pos.z + (next[i].pos.z - prev[i].pos.z) * t;
        QuatSlerp(s.quat, prev[i].quat, next[i].quat, t);
        QuatToMatrix(s.local, s.quat);
        MatrixSetTranslation(s.local, s.pos);
    }
    // A parent must stand before its children in nodes: otherwise a child would take the world
    // matrix its parent had before this call.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t parent = nodes[i].parent;
        if (parent == -1) {
            pose[i].world = pose[i].local;
        } else {
            assert(parent >= 0 && parent < n);
            pose[i].world = pose[parent].world;
            MatrixMultiply(pose[i].world, pose[i].local);
        }
    }
}

void SkinVerticesPlain(TModel& model) {
    const TNodeState* pose = model.anim.pose.data();
    for (size_t k = 0; k < model.baseVerts.size(); ++k) {
        const TVert& base = model.baseVerts[k];
        const TVec3 bind{base.x, base.y, base.z};
        TVec3 s{0.0f, 0.0f, 0.0f};
        // The sum is not divided by the total weight: x of 4 and 8 weighted 0.75 and 0.25 gives 5.
        for (const TWeight& w : base.weights) {
            assert(w.node >= 0 && w.node < model.anim.nodeCount);
            TVec3 p;
            MatrixTransformPoint(bind, pose[w.node].world, p);
            s.x = s.x + p.x * w.weight;
            s.y = s.y + p.y * w.weight;
            s.z = s.z + p.z * w.weight;
        }
        model.verts[k].x = s.x;
        model.verts[k].y = s.y;
        model.verts[k].z = s.z;
    }
}

void AnimateModelPlain(TModel& model, int32_t action) {
    if (!StepPlayback(model, action)) return;
    BlendPosePlain(model.anim);
    SkinVerticesPlain(model);
}
