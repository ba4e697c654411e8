// skin: linear skinning of the drawn vertices, a fast path and its plain reference.
#include "anim/skin.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "anim/lanes.h"
#include "anim/transform.h"

namespace {

// MatrixTransformPoint with its three rows side by side in lanes 0 to 2: the same products
// and sums in the same order. Lane 3 (elements 3, 7, 11, 15) is computed along, never used.
inline Lanes4 TransformPointLanes(const Lanes4& x, const Lanes4& y, const Lanes4& z, const TMatrix4& m)
{
    return LoadLanes(&m[0]) * x + LoadLanes(&m[4]) * y + LoadLanes(&m[8]) * z + LoadLanes(&m[12]);
}

// The world matrices packed one to a cache line, for as many nodes as a large skeleton has.
constexpr int32_t kPackedNodes = 256;
struct alignas(64) TPackedWorld {
    TMatrix4 m;
};
TPackedWorld packed[kPackedNodes];

// Two weights a round, summed one after the other as in the plain order; the node range
// of every weight is asserted by the world lookup.
template <typename World>
void SkinWith(TModel& model, const World& world)
{
    const TVert* base = model.baseVerts.data();
    TVert* out = model.verts.data();
    const size_t count = model.baseVerts.size();

    for (size_t k = 0; k < count; ++k) {
        // x, y, z in one load; the fourth lane, whatever follows them in the record, is unused.
        static_assert(sizeof(TVert) >= sizeof(Lanes4), "a vertex record holds four floats' room");
        const Lanes4 xyz = LoadLanes(reinterpret_cast<const float*>(&base[k]));
        const Lanes4 x = __builtin_shufflevector(xyz, xyz, 0, 0, 0, 0);
        const Lanes4 y = __builtin_shufflevector(xyz, xyz, 1, 1, 1, 1);
        const Lanes4 z = __builtin_shufflevector(xyz, xyz, 2, 2, 2, 2);
        Lanes4 s = Splat(0.0f);
        const TWeight* w = base[k].weights.data();
        const TWeight* const end = w + base[k].weights.size();
        for (; end - w >= 2; w += 2) {
            s = s + TransformPointLanes(x, y, z, world(w[0].node)) * Splat(w[0].weight);
            s = s + TransformPointLanes(x, y, z, world(w[1].node)) * Splat(w[1].weight);
        }
        if (w != end) s = s + TransformPointLanes(x, y, z, world(w[0].node)) * Splat(w[0].weight);
        out[k].x = s[0];
        out[k].y = s[1];
        out[k].z = s[2];
    }
}

}  // namespace

void SkinVertices(TModel& model)
{
    const TNodeState* pose = model.anim.pose.data();
    const int32_t n = model.anim.nodeCount;
    if (n > kPackedNodes) {
        SkinWith(model, [=](int32_t node) -> const TMatrix4& {
            assert(node >= 0 && node < n);
            return pose[node].world;
        });
        return;
    }
    for (int32_t i = 0; i < n; ++i) packed[i].m = pose[i].world;
    SkinWith(model, [=](int32_t node) -> const TMatrix4& {
        assert(node >= 0 && node < n);
        return packed[node].m;
    });
}

void SkinVerticesPlain(TModel& model)
{
    const TNodeState* pose = model.anim.pose.data();
    for (size_t k = 0; k < model.baseVerts.size(); ++k) {
        const TVert& base = model.baseVerts[k];
        const TVec3 bind{base.x, base.y, base.z};
        TVec3 s{0.0f, 0.0f, 0.0f};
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
