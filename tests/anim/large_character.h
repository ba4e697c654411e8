// large_character: a character of the size of one converted from a real rigged file, built
// as records for the tests, the benchmark and the Linux-against-Windows value check:
// 110 nodes in a humanoid tree (spine, head with face nodes, arms with twist nodes and
// three-joint fingers, legs, hair chains), 1,900 vertices with 1 to 4 weights, 3,949
// weights in all, in a shuffled order of weight counts, and a 10-frame action (speed 8)
// that turns every node in every key frame. Made from integers by a fixed generator, so
// the same bits on every system. Left as the skeleton reader leaves a model: playback at
// (1, 2), t 0, no action yet.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "anim/skin.h"
#include "anim/transform.h"
#include "model/render.h"

constexpr int32_t kLargeNodes = 110;
constexpr int32_t kLargeVerts = 1900;
constexpr int32_t kLargeWeights = 3949;

namespace large_character {

struct TSequence {
    uint32_t seed;
    uint32_t Next() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;  // 24 bits
    }
    // A float in [lo, hi) made exactly from 24 random bits.
    float Uniform(float lo, float hi) { return lo + (hi - lo) * (static_cast<float>(Next()) / 16777216.0f); }
};

// Appends a chain of `length` nodes hanging from `parent`; returns the last one.
inline int32_t Chain(std::vector<int32_t>& parents, int32_t parent, int length) {
    for (int i = 0; i < length; ++i) {
        parents.push_back(parent);
        parent = static_cast<int32_t>(parents.size()) - 1;
    }
    return parent;
}

inline std::vector<int32_t> HumanoidParents() {
    std::vector<int32_t> p;
    const int32_t hips = Chain(p, -1, 1);
    const int32_t chest = Chain(p, hips, 3);
    const int32_t head = Chain(p, chest, 2);
    for (int i = 0; i < 20; ++i) Chain(p, head, 1);  // jaw, eyes, brows, lips
    for (int side = 0; side < 2; ++side) {
        const int32_t hand = Chain(p, chest, 4);  // clavicle, upper arm, forearm, hand
        Chain(p, hand - 2, 1);                   // upper arm twist
        Chain(p, hand - 1, 1);                   // forearm twist
        for (int finger = 0; finger < 5; ++finger) Chain(p, hand, 3);
    }
    for (int side = 0; side < 2; ++side) {
        const int32_t toe = Chain(p, hips, 4);  // thigh, shin, foot, toe
        Chain(p, toe - 3, 1);                  // thigh twist
    }
    for (int strand = 0; strand < 4; ++strand) Chain(p, head, 8);
    return p;
}

}  // namespace large_character

inline TModel BuildLargeCharacter() {
    using namespace large_character;
    TSequence seq{2026u};
    const std::vector<int32_t> parents = HumanoidParents();
    TModel model{};
    TSkelAnim& anim = model.anim;
    anim.nodeCount = static_cast<int32_t>(parents.size());
    for (int32_t p : parents) anim.nodes.push_back(TNode{"node", p});
    anim.pose.resize(parents.size());

    TAction walk{};
    walk.name = "walk";
    walk.speed = 8;
    walk.frameCount = 10;
    walk.frames.resize(10);
    std::vector<TVec3> offsets, swing;
    for (size_t i = 0; i < parents.size(); ++i) {
        offsets.push_back({seq.Uniform(-1, 1), seq.Uniform(-0.3f, 0.3f), seq.Uniform(0.2f, 2)});
        swing.push_back({seq.Uniform(-0.8f, 0.8f), seq.Uniform(-0.8f, 0.8f), seq.Uniform(-0.8f, 0.8f)});
    }
    for (int f = 0; f < walk.frameCount; ++f) {
        walk.frames[f].nodes.resize(parents.size());
        for (size_t i = 0; i < parents.size(); ++i) {
            TNodeState& s = walk.frames[f].nodes[i];
            const float phase = seq.Uniform(-1, 1);
            s.pos = offsets[i];
            if (i == 0) s.pos.z = s.pos.z + 0.1f * phase;  // the hips bob
            s.rot = {swing[i].x * phase, swing[i].y * seq.Uniform(-1, 1), swing[i].z * seq.Uniform(-1, 1)};
            EulerToQuat(s.quat, s.rot);
            EulerToMatrix(s.local, s.rot);
            MatrixSetTranslation(s.local, s.pos);
        }
    }
    anim.actions.push_back(std::move(walk));
    anim.prevFrame = 1;
    anim.nextFrame = 2;
    anim.prevAction = -1;
    anim.curAction = -1;

    // 611 vertices of one weight, 719 of two, 380 of three, 190 of four: 3,949 weights.
    std::vector<int> counts;
    const std::pair<int, int> mix[] = {{1, 611}, {2, 719}, {3, 380}, {4, 190}};
    for (const auto& [n, many] : mix)
        for (int i = 0; i < many; ++i) counts.push_back(n);
    for (size_t i = counts.size() - 1; i > 0; --i) std::swap(counts[i], counts[seq.Next() % (i + 1)]);
    for (int n : counts) {
        TVert v{seq.Uniform(-3, 3), seq.Uniform(-1, 1), seq.Uniform(0, 14), {}};
        for (int w = 0; w < n; ++w)
            v.weights.push_back(TWeight{static_cast<int32_t>(seq.Next() % parents.size()), seq.Uniform(0.05f, 1)});
        model.baseVerts.push_back(v);
    }
    model.verts = model.baseVerts;
    BuildSkinPack(model);
    return model;
}
