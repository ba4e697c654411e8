// AnimateModel against its plain reference AnimateModelPlain (the test oracle): two copies
// of one model play the same calls, and after every call every bit the player writes must
// agree (pose positions, rotations, all sixteen elements of both matrices, drawn vertices,
// playback). The fast path keeps arcs between calls and skins from the model's skin pack;
// these cases change what those are made from, or go beyond them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <limits>
#include <vector>

#include "anim/player.h"
#include "anim/skin.h"
#include "anim/transform.h"
#include "tests/anim/large_character.h"
#include "tests/anim/side_by_side.h"

namespace {

struct FrameTimeCase {
    const char* name;
    int calls;
    std::function<float(int)> frameTime;
};

TEST(AnimateModelIdentityTest, LargeCharacterOverManyFrames) {
    const TModel character = BuildLargeCharacter();
    ASSERT_EQ(kLargeNodes, character.anim.nodeCount);
    const std::vector<FrameTimeCase> cases = {
        {"steady 16 ms, many loops of the cycle", 600, [](int) { return 16.0f; }},
        {"frame times from 0 to 120 ms", 600, RandomFrameTime},
        {"the clock standing after three calls", 8, [](int i) { return i < 3 ? 37.0f : 0.0f; }},
        {"long frames: a key-frame step on every call", 40, [](int) { return 150.0f; }},
    };
    for (const FrameTimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameOverCalls(character, c.calls, c.frameTime);
    }
}

// Blend fractions set directly, on key pairs at the start, the middle and the wrap of the
// cycle, with the clock standing.
TEST(AnimateModelIdentityTest, EveryBlendFraction) {
    TModel character = BuildLargeCharacter();
    character.anim.prevAction = character.anim.curAction = 0;
    const float tiny = std::numeric_limits<float>::denorm_min();
    std::vector<float> fractions = {0.0f, tiny, 1e-7f, 0.999999f, 1.0f};
    for (int k = 1; k < 256; ++k) fractions.push_back(static_cast<float>(k) / 256.0f);
    for (auto [prev, next] : {std::pair{1, 2}, {5, 6}, {9, 1}}) {
        SCOPED_TRACE(prev);
        character.anim.prevFrame = prev;
        character.anim.nextFrame = next;
        ExpectSameOverCalls(character, static_cast<int>(fractions.size()), [](int) { return 0.0f; },
                            [&fractions](TModel& m, int i) { m.anim.t = fractions[i]; });
    }
}

TQuat Turned(const TQuat& q, float by) {
    TQuat r;
    QuatSlerp(r, q, TQuat{0.0f, 0.6f, 0.0f, 0.8f}, by);
    return r;
}

// What the fast path keeps from call to call is rebuilt whenever what it was made from
// changes, whoever changes it.
struct RewriteCase {
    const char* name;
    std::function<std::vector<TFrame*>(TModel&)> frames;
};

TEST(AnimateModelIdentityTest, KeptArcsFollowEveryChange) {
    const TModel character = BuildLargeCharacter();
    // Key rotations rewritten in place every third call, mostly without a key-frame step.
    const std::vector<RewriteCase> rewrites = {
        {"every key frame", [](TModel& m) {
             std::vector<TFrame*> all;
             for (TFrame& f : m.anim.actions[0].frames) all.push_back(&f);
             return all;
         }},
        {"only the key frame blended from",
         [](TModel& m) { return std::vector<TFrame*>{&m.anim.actions[0].frames[m.anim.prevFrame]}; }},
        {"only the key frame blended to",
         [](TModel& m) { return std::vector<TFrame*>{&m.anim.actions[0].frames[m.anim.nextFrame]}; }},
    };
    for (const RewriteCase& c : rewrites) {
        SCOPED_TRACE(c.name);
        ExpectSameOverCalls(character, 12, [](int) { return 10.0f; }, [&c](TModel& m, int i) {
            if (i % 3 != 2) return;
            for (TFrame* f : c.frames(m))
                for (size_t n = 0; n < f->nodes.size(); n += 1 + n % 4)
                    f->nodes[n].quat = Turned(f->nodes[n].quat, 0.3f);
        });
    }

    // Two characters in turn, equal in shape, different in their key rotations: each call
    // meets the other's arcs.
    TModel other = character;
    for (TFrame& f : other.anim.actions[0].frames)
        for (TNodeState& s : f.nodes) s.quat = Turned(s.quat, 0.5f);
    TModel fastA = character, plainA = character, fastB = other, plainB = other;
    for (int i = 0; i < 40; ++i) {
        AnimFrameTime = RandomFrameTime(i);
        AnimateModel(fastA, 0);
        AnimateModelPlain(plainA, 0);
        AnimateModel(fastB, 0);
        AnimateModelPlain(plainB, 0);
        ASSERT_EQ("", FirstDifference(fastA, plainA)) << "first character, call " << i;
        ASSERT_EQ("", FirstDifference(fastB, plainB)) << "second character, call " << i;
    }
}

// A skeleton beyond the nodes whose arcs and matrices are kept: hair chains of 200 more
// nodes, and every vertex with a weight on one of them.
TEST(AnimateModelIdentityTest, SkeletonOfManyHundredNodes) {
    TModel big = BuildLargeCharacter();
    const int32_t added = 200, first = big.anim.nodeCount;
    for (int32_t i = 0; i < added; ++i) big.anim.nodes.push_back(TNode{"strand", i % 20 == 0 ? 6 : first + i - 1});
    big.anim.nodeCount = first + added;
    big.anim.pose.resize(big.anim.nodeCount);
    int f = 0;
    for (TFrame& frame : big.anim.actions[0].frames) {
        for (int32_t i = 0; i < added; ++i) {
            TNodeState s{};
            s.pos = {0.0f, 0.1f, 0.3f};
            s.rot = {0.02f * static_cast<float>(f * (i % 7)), -0.01f * static_cast<float>(i % 5), 0.05f};
            EulerToQuat(s.quat, s.rot);
            frame.nodes.push_back(s);
        }
        ++f;
    }
    for (size_t k = 0; k < big.baseVerts.size(); ++k)
        big.baseVerts[k].weights.push_back(TWeight{first + static_cast<int32_t>(k % added), 0.25f});
    big.verts = big.baseVerts;
    BuildSkinPack(big);
    ExpectSameOverCalls(big, 60, RandomFrameTime);
}

struct ShapeCase {
    const char* name;
    std::function<void(TModel&)> change;
};

// Shapes the sums and the hierarchy must survive bit for bit.
TEST(AnimateModelIdentityTest, UnusualShapes) {
    const std::vector<ShapeCase> cases = {
        {"a parent listed after its child", [](TModel& m) { m.anim.nodes[3].parent = 40; }},
        {"a node that is its own parent", [](TModel& m) { m.anim.nodes[7].parent = 7; }},
        {"a second root", [](TModel& m) { m.anim.nodes[30].parent = -1; }},
        {"vertices without weights", [](TModel& m) { m.baseVerts[0].weights.clear(); }},
        {"a weight of -0 (the sum starts at +0)", [](TModel& m) { m.baseVerts[1].weights = {{4, -0.0f}}; }},
        {"weights that cancel", [](TModel& m) { m.baseVerts[2].weights = {{9, 1.0f}, {9, -1.0f}, {9, 1e-30f}}; }},
        {"five and more weights", [](TModel& m) {
             for (int j = 0; j < 7; ++j) m.baseVerts[3].weights.push_back({j * 13, 0.1f * j});
         }},
        {"a bind point at the origin", [](TModel& m) { m.baseVerts[4].x = m.baseVerts[4].y = m.baseVerts[4].z = 0; }},
        {"a bind point far out", [](TModel& m) { m.baseVerts[5].x = 1e30f; }},
        {"a key position of -0", [](TModel& m) {
             for (TFrame& f : m.anim.actions[0].frames) f.nodes[12].pos = {-0.0f, -0.0f, -0.0f};
         }},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TModel model = BuildLargeCharacter();
        c.change(model);
        model.verts = model.baseVerts;
        BuildSkinPack(model);
        ExpectSameOverCalls(model, 30, RandomFrameTime);
    }
}

// The skinning's pack of the bind vertices, built again after every change of the list,
// gives what the list itself gives.
TEST(AnimateModelIdentityTest, SkinPackFollowsTheVertexList) {
    struct VertexCase {
        const char* name;
        std::function<void(TModel&)> change;
    };
    const std::vector<VertexCase> cases = {
        {"a longer list (moved to new storage)", [](TModel& m) {
             const size_t n = m.baseVerts.size();
             for (size_t k = 0; k < n; ++k) m.baseVerts.push_back(m.baseVerts[k]);
             for (size_t k = n; k < m.baseVerts.size(); ++k) m.baseVerts[k].x += 1.0f;
             m.verts = m.baseVerts;
         }},
        {"a shorter list (the same storage)", [](TModel& m) { m.baseVerts.resize(m.baseVerts.size() - 17); }},
        {"points and weights rewritten in place", [](TModel& m) {
             for (size_t k = 0; k < m.baseVerts.size(); k += 3) {
                 m.baseVerts[k].weights.push_back({(static_cast<int32_t>(k) * 7) % kLargeNodes, 0.125f});
                 m.baseVerts[k].y = -m.baseVerts[k].y;
             }
         }},
        {"another list of the same length", [](TModel& m) {
             std::vector<TVert> other = m.baseVerts;
             for (TVert& v : other) v.x += 100.0f;
             m.baseVerts = other;
         }},
    };
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameOverCalls(BuildLargeCharacter(), 20, RandomFrameTime, [&c](TModel& m, int i) {
            if (i != 9) return;
            c.change(m);
            BuildSkinPack(m);
        });
    }

    // A copy made after playing carries the pack of its own list, whatever becomes of the
    // original's.
    TModel played = BuildLargeCharacter(), plain = BuildLargeCharacter();
    for (int i = 0; i < 5; ++i) {
        AnimFrameTime = RandomFrameTime(i);
        AnimateModel(played, 0);
        AnimateModelPlain(plain, 0);
    }
    TModel copy = played;
    for (size_t k = 0; k < copy.baseVerts.size(); ++k) copy.baseVerts[k].z += 0.5f, plain.baseVerts[k].z += 0.5f;
    BuildSkinPack(copy);
    played = TModel{};  // the original's list is gone
    for (int i = 5; i < 15; ++i) {
        AnimFrameTime = RandomFrameTime(i);
        AnimateModel(copy, 0);
        AnimateModelPlain(plain, 0);
        ASSERT_EQ("", FirstDifference(copy, plain)) << "call " << i;
    }
}

}  // namespace
