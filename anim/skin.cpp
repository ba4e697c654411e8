// skin: linear skinning of the drawn vertices.
//
// The fast path works from the model's skin pack (render.h): the vertices grouped by their
// number of weights, so that every loop runs a fixed count with no branch to guess, and
// the bind point, the record it goes to and the weights of a vertex read as one stream. Four lanes
// carry one weight at a time, each doing the scalar code's float operations in its order.
// Where the processor has AVX (checked once, Linux x86-64 builds) the same loops run as
// AVX code, which broadcasts from memory in one instruction.
#include "anim/skin.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "anim/lanes.h"
#include "anim/transform.h"

#if defined(__x86_64__) && !defined(_WIN32)
#define KD_SKIN_AVX 1
#endif

namespace {

// The world matrices of the pose packed one to a cache line.
struct alignas(64) TPackedWorld {
    TMatrix4 m;
};
std::vector<TPackedWorld> packed;

// MatrixTransformPoint with its three rows side by side in lanes 0 to 2: the same products
// and sums in the same order. Lane 3 (elements 3, 7, 11, 15) is computed along, never used.
inline Lanes4 TransformPointLanes(const Lanes4& x, const Lanes4& y, const Lanes4& z, const TMatrix4& m) {
    return LoadLanes(&m[0]) * x + LoadLanes(&m[4]) * y + LoadLanes(&m[8]) * z + LoadLanes(&m[12]);
}

static_assert(offsetof(TVert, y) == offsetof(TVert, x) + sizeof(float), "x and y side by side");

inline void StorePoint(TVert& out, const Lanes4& s) {
    const float xy[2] = {s[0], s[1]};
    std::memcpy(&out.x, xy, sizeof xy);  // x and y in one store
    out.z = s[2];
}

// The records a pack names by byte offset.
inline const TMatrix4& MatrixAt(const TPackedWorld* world, uint32_t offset) {
    return reinterpret_cast<const TPackedWorld*>(reinterpret_cast<const char*>(world) + offset)->m;
}

inline TVert& VertAt(TVert* verts, uint32_t offset) { return *reinterpret_cast<TVert*>(reinterpret_cast<char*>(verts) + offset); }

// One vertex of C weights in four lanes, from the sum 0 on, weight after weight.
template <int C>
__attribute__((always_inline)) inline Lanes4 SkinOne(const TSkinVert& v, const TSkinWeight* w, const TPackedWorld* world) {
    const Lanes4 x = Splat(v.x), y = Splat(v.y), z = Splat(v.z);
    Lanes4 s = Splat(0.0f);
    for (int j = 0; j < C; ++j) s = s + TransformPointLanes(x, y, z, MatrixAt(world, w[j].nodeOffset)) * LoadLanes(w[j].weight);
    return s;
}

// Local pointers throughout: the stores into verts could otherwise, for all the compiler
// knows, change the pack's own lists, which it would then read again every vertex.
template <int C>
__attribute__((always_inline)) inline void SkinGroupLanes4(const TSkinPack& pack, const TPackedWorld* world, TVert* out) {
    const TSkinVert* v = pack.verts[C - 1].data();
    const TSkinVert* const end = v + pack.verts[C - 1].size();
    const TSkinWeight* w = pack.weights[C - 1].data();
    for (; v != end; ++v, w += C) StorePoint(VertAt(out, v->vertOffset), SkinOne<C>(*v, w, world));
}

#ifdef KD_SKIN_AVX

// The same loops compiled for AVX: its broadcasts come straight from memory in one
// instruction, where SSE2 needs a load and a shuffle.
template <int C>
__attribute__((target("avx"))) void SkinGroupAvx(const TSkinPack& pack, const TPackedWorld* world, TVert* out) {
    SkinGroupLanes4<C>(pack, world, out);
}

const bool hasAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));

#endif

// The vertices the groups leave out, from their records, weight after weight.
void SkinOthers(const TModel& model, const TPackedWorld* world, TVert* out) {
    const TVert* base = model.baseVerts.data();
    for (uint32_t k : model.skinPack.others) {
        const TVert& v = base[k];
        const Lanes4 x = Splat(v.x), y = Splat(v.y), z = Splat(v.z);
        Lanes4 s = Splat(0.0f);
        for (const TWeight& w : v.weights) {
            assert(w.node >= 0 && static_cast<size_t>(w.node) < static_cast<size_t>(model.anim.nodeCount));
            s = s + TransformPointLanes(x, y, z, world[w.node].m) * Splat(w.weight);
        }
        StorePoint(out[k], s);
    }
}

}  // namespace

void BuildSkinPack(TModel& model) {
    TSkinPack& pack = model.skinPack;
    const std::vector<TVert>& base = model.baseVerts;
    pack = TSkinPack{};
    pack.vertCount = base.size();
    for (size_t k = 0; k < base.size(); ++k) {
        const TVert& v = base[k];
        const size_t c = v.weights.size();
        // Offsets that would not fit 32 bits (a list of a hundred million vertices, a node
        // number past sixty million) leave the vertex to the record path.
        bool fits = c >= 1 && c <= 4 && k < UINT32_MAX / sizeof(TVert);
        for (const TWeight& w : v.weights)
            fits = fits && static_cast<uint32_t>(w.node) < UINT32_MAX / sizeof(TPackedWorld);
        if (!fits) {
            pack.others.push_back(static_cast<uint32_t>(k));
            continue;
        }
        pack.verts[c - 1].push_back(TSkinVert{v.x, v.y, v.z, static_cast<uint32_t>(k * sizeof(TVert))});
        for (const TWeight& w : v.weights) {
            pack.weights[c - 1].push_back(TSkinWeight{{w.weight, w.weight, w.weight, w.weight},
                                                      static_cast<uint32_t>(w.node * sizeof(TPackedWorld))});
            pack.nodeLimit = std::max(pack.nodeLimit, w.node + 1);
        }
    }
}

bool SkinPackFits(const TModel& model) {
    const TSkinPack& pack = model.skinPack;
    return pack.vertCount == model.baseVerts.size() && pack.vertCount <= model.verts.size() &&
           pack.nodeLimit <= model.anim.nodeCount;
}

void SkinVertices(TModel& model) {
    assert(SkinPackFits(model));
    const TNodeState* pose = model.anim.pose.data();
    const size_t n = static_cast<size_t>(model.anim.nodeCount);
    if (packed.size() < n) packed.resize(n);
    for (size_t i = 0; i < n; ++i) packed[i].m = pose[i].world;
#ifndef NDEBUG
    for (int c = 0; c < 4; ++c)
        for (const TSkinWeight& w : model.skinPack.weights[c]) assert(w.nodeOffset / sizeof(TPackedWorld) < n);
#endif
    const TPackedWorld* world = packed.data();
    TVert* out = model.verts.data();
    const TSkinPack& pack = model.skinPack;
#ifdef KD_SKIN_AVX
    if (hasAvx) {
        SkinGroupAvx<1>(pack, world, out);
        SkinGroupAvx<2>(pack, world, out);
        SkinGroupAvx<3>(pack, world, out);
        SkinGroupAvx<4>(pack, world, out);
        SkinOthers(model, world, out);
        return;
    }
#endif
    SkinGroupLanes4<1>(pack, world, out);
    SkinGroupLanes4<2>(pack, world, out);
    SkinGroupLanes4<3>(pack, world, out);
    SkinGroupLanes4<4>(pack, world, out);
    SkinOthers(model, world, out);
}
