// pose: key-frame blending and the node hierarchy.
#include "anim/pose.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "anim/lanes.h"
#include "anim/transform.h"

namespace {

// One node's arc and the key rotations it was made from. The key pair of a node changes
// only when the clock steps, every few frames; in between only t moves. And a walk plays
// the same few key pairs over and over: so arcs are kept by the key frame blended from as
// well, and after the first round of the cycle every step finds its arcs made.
struct TKeptArc {
    TQuat from, to;
    TSlerpArc arc;
    bool valid;
};

// Arcs are kept for this many nodes (a skeleton of a few hundred bones) and key frames (a
// key frame f shares its row with f + 32); beyond them an arc is made when it is needed,
// with the same result. Whatever the row holds is checked against the rotations bit for
// bit, so another model, another action or rewritten key frames only cost a remake.
constexpr int32_t kKeptArcs = 256;
constexpr int32_t kKeptFrames = 32;
TKeptArc keptArcs[kKeptFrames][kKeptArcs];

bool SameBits(const TQuat& a, const TQuat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The arc of a node whose key pair changed (or that has no kept arc), made and kept.
const TSlerpArc& MakeArc(TKeptArc* row, int32_t node, const TQuat& from, const TQuat& to, TSlerpArc& scratch) {
    if (node >= kKeptArcs) {
        QuatSlerpArc(scratch, from, to);
        return scratch;
    }
    TKeptArc& kept = row[node];
    QuatSlerpArc(kept.arc, from, to);
    kept.from = from;
    kept.to = to;
    kept.valid = true;
    return kept.arc;
}

__attribute__((always_inline)) inline const TSlerpArc& ArcOf(TKeptArc* row, int32_t node, const TQuat& from,
                                                             const TQuat& to, TSlerpArc& scratch) {
    if (node < kKeptArcs) {
        const TKeptArc& kept = row[node];
        if (kept.valid && SameBits(kept.from, from) && SameBits(kept.to, to)) return kept.arc;
    }
    return MakeArc(row, node, from, to, scratch);
}

__attribute__((always_inline)) inline void BlendPosition(TVec3& out, const TVec3& p, const TVec3& q, float t) {
    out.x = p.x + (q.x - p.x) * t;
    out.y = p.y + (q.y - p.y) * t;
    out.z = p.z + (q.z - p.z) * t;
}

__attribute__((always_inline)) inline void SetLocal(TNodeState& s) {
    QuatToMatrix(s.local, s.quat);
    MatrixSetTranslation(s.local, s.pos);
}

// out := a * b as MatrixMultiply computes it, one column in four lanes: the same products
// summed in the same order. Lane 3 is computed along and replaced by the affine row before
// the columns are stored whole, so that a child reading this matrix next gets it straight
// from the store buffer. out may be a.
__attribute__((always_inline)) inline void MultiplyLanes(TMatrix4& out, const TMatrix4& a, const TMatrix4& b) {
    const Lanes4 a0 = LoadLanes(&a[0]), a1 = LoadLanes(&a[4]), a2 = LoadLanes(&a[8]), a3 = LoadLanes(&a[12]);
    Lanes4 r[4];
    for (int c = 0; c < 3; ++c)
        r[c] = WithLane3(a0 * Splat(b[c * 4]) + a1 * Splat(b[c * 4 + 1]) + a2 * Splat(b[c * 4 + 2]), 0.0f);
    r[3] = WithLane3(a0 * Splat(b[12]) + a1 * Splat(b[13]) + a2 * Splat(b[14]) + a3, 1.0f);
    for (int c = 0; c < 4; ++c) StoreLanes(&out[c * 4], r[c]);
}

// Every node's blended rotation; with FourSines (AVX only) two nodes at a time, their four
// sines in the four lanes of TrigSin4Avx.
template <bool FourSines>
__attribute__((always_inline)) inline void BlendRotations(TNodeState* pose, const TNodeState* prev,
                                                          const TNodeState* next, int32_t n, float t, TKeptArc* row) {
    int32_t i = 0;
#ifdef TRIG_HAS_SIN4_AVX
    if constexpr (FourSines) {
        for (; i + 2 <= n; i += 2) {
            TSlerpArc scratchA, scratchB;
            const TSlerpArc& a = ArcOf(row, i, prev[i].quat, next[i].quat, scratchA);
            const TSlerpArc& b = ArcOf(row, i + 1, prev[i + 1].quat, next[i + 1].quat, scratchB);
            const float angles[4] = {(1.0f - t) * a.omega, t * a.omega, (1.0f - t) * b.omega, t * b.omega};
            float sines[4];
            TrigSin4Avx(angles, sines);
            QuatSlerpBlendWithSines(pose[i].quat, prev[i].quat, a, t, sines[0], sines[1]);
            QuatSlerpBlendWithSines(pose[i + 1].quat, prev[i + 1].quat, b, t, sines[2], sines[3]);
        }
    }
#endif
    for (; i < n; ++i) {
        TSlerpArc scratch;
        QuatSlerpBlend(pose[i].quat, prev[i].quat, ArcOf(row, i, prev[i].quat, next[i].quat, scratch), t);
    }
}

// The rotations first, then the matrices: the sines of one node's blend do not wait for
// the matrices of the one before, and the matrices come out exactly as in the plain order
// (each node's local matrix before its world matrix; a parent listed earlier has its world
// matrix of this call, one listed later, or the node itself, that of the previous call).
template <bool FourSines>
__attribute__((always_inline)) inline void BlendPoseLanes(TSkelAnim& anim) {
    const TNodeState* prev = anim.actions[anim.prevAction].frames[anim.prevFrame].nodes.data();
    const TNodeState* next = anim.actions[anim.curAction].frames[anim.nextFrame].nodes.data();
    TNodeState* pose = anim.pose.data();
    const TNode* nodes = anim.nodes.data();
    const float t = anim.t;
    const int32_t n = anim.nodeCount;

    BlendRotations<FourSines>(pose, prev, next, n, t, keptArcs[anim.prevFrame % kKeptFrames]);
    for (int32_t i = 0; i < n; ++i) {
        TNodeState& s = pose[i];
        BlendPosition(s.pos, prev[i].pos, next[i].pos, t);
        SetLocal(s);
        const int32_t parent = nodes[i].parent;
        if (parent == -1) {
            s.world = s.local;
        } else {
            assert(parent >= 0 && parent < n);
            MultiplyLanes(s.world, pose[parent].world, s.local);
        }
    }
}

#if defined(__x86_64__) && !defined(_WIN32)
// The same code compiled for AVX, where the processor has it: its broadcasts and lane
// moves take one instruction where SSE2 takes two, and the pose is mostly those.
__attribute__((target("avx"))) void BlendPoseAvx(TSkelAnim& anim) { BlendPoseLanes<true>(anim); }
const bool hasAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
#endif

}  // namespace

void BlendPose(TSkelAnim& anim) {
#if defined(__x86_64__) && !defined(_WIN32)
    if (hasAvx) return BlendPoseAvx(anim);
#endif
    BlendPoseLanes<false>(anim);
}
