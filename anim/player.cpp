// player: key-frame clock, pose blending, node hierarchy and skinning of one model.
#include "anim/player.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#include "anim/transform.h"

float AnimFrameTime = 0.0f;

namespace {

// True when key frame f of the action exists and holds a state for every node.
bool FrameUsable(const TAction& action, int32_t f, int32_t nodeCount)
{
    return f >= 0 && static_cast<size_t>(f) < action.frames.size() &&
           action.frames[f].nodes.size() >= static_cast<size_t>(nodeCount);
}

bool ActionExists(const TSkelAnim& anim, int32_t a)
{
    return a >= 0 && static_cast<size_t>(a) < anim.actions.size();
}

void AdvanceClock(TSkelAnim& anim)
{
    const TAction& cur = anim.actions[anim.curAction];
    const float increment = AnimFrameTime * cur.speed / 1000.0f;
    anim.t = anim.t + increment;
    if (anim.t > 1.0f) {
        // One step at most: a long frame drops the rest instead of skipping key frames.
        anim.t = 0.0f;
        anim.prevAction = anim.curAction;
        anim.prevFrame = anim.nextFrame;
        anim.nextFrame = anim.nextFrame + 1;
        if (anim.nextFrame > cur.frameCount - 1) anim.nextFrame = 1;  // frame 0 is the bind pose
    }
}

void BlendPose(TSkelAnim& anim)
{
    const TNodeState* prev = anim.actions[anim.prevAction].frames[anim.prevFrame].nodes.data();
    const TNodeState* next = anim.actions[anim.curAction].frames[anim.nextFrame].nodes.data();
    TNodeState* pose = anim.pose.data();
    const float t = anim.t;
    const int32_t n = anim.nodeCount;

    for (int32_t i = 0; i < n; ++i) {
        const TVec3& p = prev[i].pos;
        const TVec3& q = next[i].pos;
        pose[i].pos.x = p.x + (q.x - p.x) * t;
        pose[i].pos.y = p.y + (q.y - p.y) * t;
        pose[i].pos.z = p.z + (q.z - p.z) * t;
        QuatSlerp(pose[i].quat, prev[i].quat, next[i].quat, t);
        QuatToMatrix(pose[i].local, pose[i].quat);
        MatrixSetTranslation(pose[i].local, pose[i].pos);
    }

    // In index order: a parent listed before its child is already final here; one listed
    // after it still holds the previous call's world matrix.
    const TNode* nodes = anim.nodes.data();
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

// Four float lanes, lowered to SSE by GCC and Clang. Alignment 4 so that spills need no
// aligned stack (the 32-bit Windows build cannot count on one).
typedef float Lanes4 __attribute__((vector_size(16), aligned(4)));

inline Lanes4 LoadColumn(const float* p)
{
    Lanes4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline Lanes4 Splat(float f) { return Lanes4{f, f, f, f}; }

// MatrixTransformPoint with its three rows side by side in lanes 0 to 2: the same products
// and sums in the same order, so bit for bit the same result. Lane 3 (the affine row,
// elements 3, 7, 11, 15) is computed along and never used.
inline Lanes4 TransformPointLanes(const Lanes4& x, const Lanes4& y, const Lanes4& z, const TMatrix4& m)
{
    return LoadColumn(&m[0]) * x + LoadColumn(&m[4]) * y + LoadColumn(&m[8]) * z + LoadColumn(&m[12]);
}

// Every weight moves the unchanged bind-space point by its node's world matrix, and the
// weighted results are summed: s = s + MatrixTransformPoint(bind, world) * weight.
void SkinVertices(TModel& model)
{
    const TNodeState* pose = model.anim.pose.data();
    const TVert* base = model.baseVerts.data();
    TVert* out = model.verts.data();
    const size_t count = model.baseVerts.size();

    for (size_t k = 0; k < count; ++k) {
        const Lanes4 x = Splat(base[k].x), y = Splat(base[k].y), z = Splat(base[k].z);
        Lanes4 s = Splat(0.0f);
        for (const TWeight& w : base[k].weights) {
            assert(w.node >= 0 && w.node < model.anim.nodeCount);
            s = s + TransformPointLanes(x, y, z, pose[w.node].world) * Splat(w.weight);
        }
        out[k].x = s[0];
        out[k].y = s[1];
        out[k].z = s[2];
    }
}

}  // namespace

void AnimateModel(TModel& model, int32_t action)
{
    TSkelAnim& anim = model.anim;

    // Cheap checks of the caller's side (constant work per call); the per-weight node
    // range is the reader's promise and only asserted.
    if (!ActionExists(anim, action) || anim.nodeCount < 0 ||
        anim.pose.size() < static_cast<size_t>(anim.nodeCount) ||
        anim.nodes.size() < static_cast<size_t>(anim.nodeCount) ||
        model.verts.size() < model.baseVerts.size()) {
        return;
    }

    anim.curAction = action;
    if (anim.prevAction == -1) anim.prevAction = action;

    AdvanceClock(anim);

    // After a switch to an action with fewer key frames, nextFrame (or prevFrame, one step
    // later) can name a frame the action does not have until the wrap brings it back; the
    // last pose is held for those calls instead of reading past the frame list.
    if (!ActionExists(anim, anim.prevAction) ||
        !FrameUsable(anim.actions[anim.prevAction], anim.prevFrame, anim.nodeCount) ||
        !FrameUsable(anim.actions[anim.curAction], anim.nextFrame, anim.nodeCount)) {
        return;
    }

    BlendPose(anim);
    SkinVertices(model);
}
