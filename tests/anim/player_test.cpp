// Checks the playback clock, the key-frame stepping and wrap, the pose blend, the node
// hierarchy and the skinning on small models built directly as records. Expected poses
// and vertex positions come from a double-precision reference built from the key frames'
// Euler angles, not from the player's own math.
#include "anim/player.h"
#include "anim/skin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "anim/transform.h"
#include "tests/anim/rotation_reference.h"

namespace {

struct Key {
    TVec3 pos;
    TVec3 rot;
};

// Key frame f of node i of an action: distinct for every frame, node and action.
Key KeyOf(int action, int f, int i) {
    const float a = float(action);
    return Key{TVec3{10.0f * f + i + 100.0f * a, -1.0f * f + 0.5f * a, 0.5f * i},
               TVec3{0.1f * f - 0.3f * a, -0.05f * i + 0.2f * a, 0.2f * f + 0.1f * i}};
}

TAction MakeAction(int actionIndex, float speed, int32_t frameCount, int framesStored, int nodeCount) {
    TAction action{};
    action.name = "walk";
    action.speed = speed;
    action.frameCount = frameCount;
    action.frames.resize(framesStored);
    for (int f = 0; f < framesStored; ++f) {
        action.frames[f].nodes.resize(nodeCount);
        for (int i = 0; i < nodeCount; ++i) {
            TNodeState& s = action.frames[f].nodes[i];
            const Key k = KeyOf(actionIndex, f, i);
            s.pos = k.pos;
            s.rot = k.rot;
            EulerToQuat(s.quat, s.rot);
            // local and world are left zero: the player reads only pos and quat.
        }
    }
    return action;
}

// A model in the state the skeleton reader leaves it: playback (1, 2), t 0, no action yet.
TModel MakeModel(const std::vector<int32_t>& parents, std::vector<TAction> actions, const std::vector<TVert>& base) {
    TModel model{};
    model.anim.actions = std::move(actions);
    model.anim.nodeCount = int32_t(parents.size());
    for (int32_t p : parents) model.anim.nodes.push_back(TNode{"n", p});
    model.anim.pose.resize(parents.size());
    model.anim.prevFrame = 1;
    model.anim.nextFrame = 2;
    model.anim.prevAction = -1;
    model.anim.curAction = -1;
    model.anim.t = 0.0f;
    model.baseVerts = base;
    model.verts = base;
    BuildSkinPack(model);
    return model;
}

TVert Vertex(float x, float y, float z, std::vector<TWeight> weights) { return TVert{x, y, z, std::move(weights)}; }

// Where node i of key frame f (action a) puts point p, through the whole parent chain.
void RefNodeToModel(const std::vector<int32_t>& parents, int a, int f, int i, double p[3]) {
    for (int n = i; n != -1; n = parents[n]) {
        const Key k = KeyOf(a, f, n);
        const RefMat3 r = RefEulerMatrix(k.rot.x, k.rot.y, k.rot.z);
        const double t[3] = {k.pos.x, k.pos.y, k.pos.z};
        double q[3];
        for (int row = 0; row < 3; ++row) q[row] = r.r[row][0] * p[0] + r.r[row][1] * p[1] + r.r[row][2] * p[2] + t[row];
        std::memcpy(p, q, sizeof q);
    }
}

// The skinned position of a vertex when the pose is exactly key frame f of action a.
TVec3 RefSkin(const std::vector<int32_t>& parents, int a, int f, const TVert& base) {
    double s[3] = {0, 0, 0};
    for (const TWeight& w : base.weights) {
        double p[3] = {base.x, base.y, base.z};
        RefNodeToModel(parents, a, f, w.node, p);
        for (int j = 0; j < 3; ++j) s[j] += w.weight * p[j];
    }
    return TVec3{float(s[0]), float(s[1]), float(s[2])};
}

void ExpectVecNear(const TVec3& expected, const TVec3& actual, float tol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

TVec3 PosOf(const TVert& v) { return TVec3{v.x, v.y, v.z}; }

// The meaningful part of what the player writes: pose positions, rotations, the rotation
// and translation of both matrices, and the drawn vertex positions.
std::vector<float> PoseAndVerts(const TModel& m) {
    std::vector<float> out;
    for (const TNodeState& s : m.anim.pose) {
        out.insert(out.end(), {s.pos.x, s.pos.y, s.pos.z, s.quat.x, s.quat.y, s.quat.z, s.quat.w});
        for (int e : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}) {
            out.push_back(s.local[e]);
            out.push_back(s.world[e]);
        }
    }
    for (const TVert& v : m.verts) out.insert(out.end(), {v.x, v.y, v.z});
    return out;
}

struct Playback {
    int32_t prevFrame, nextFrame, prevAction, curAction;
    float t;
    bool operator==(const Playback& o) const {
        return prevFrame == o.prevFrame && nextFrame == o.nextFrame && prevAction == o.prevAction &&
               curAction == o.curAction && t == o.t;
    }
};

Playback PlaybackOf(const TModel& m) {
    return Playback{m.anim.prevFrame, m.anim.nextFrame, m.anim.prevAction, m.anim.curAction, m.anim.t};
}

std::pair<int32_t, int32_t> Frames(const TModel& m) { return {m.anim.prevFrame, m.anim.nextFrame}; }

const std::vector<int32_t> kChain = {-1, 0, 1, 0};  // root, child, grandchild, second child

struct ClockCase {
    const char* name;
    float frameTime, speed, t0;
    int32_t frameCount, prev0, next0;
    float t;
    int32_t prev, next;
};

TEST(AnimateModelTest, ClockAndStepCases) {
    const std::vector<ClockCase> cases = {
        {"100 ms at 8 frames/s from 0 makes 0.8", 100, 8, 0.0f, 10, 1, 2, 0.8f, 1, 2},
        {"the next 100 ms pass 1 and step", 100, 8, 0.8f, 10, 1, 2, 0.0f, 2, 3},
        {"exactly 1 does not step", 62.5f, 8, 0.5f, 10, 1, 2, 1.0f, 1, 2},
        {"just above 1 steps", 0.001f, 8, 1.0f, 10, 1, 2, 0.0f, 2, 3},
        {"a huge increment steps only once", 100, 1000, 0.0f, 10, 1, 2, 0.0f, 2, 3},
        {"frame time 0 keeps the clock", 0, 8, 0.3f, 10, 4, 5, 0.3f, 4, 5},
        {"last key frame wraps to 1, not 0", 100, 8, 0.8f, 10, 8, 9, 0.0f, 9, 1},
        {"after the wrap the loop goes on", 100, 8, 0.8f, 10, 9, 1, 0.0f, 1, 2},
        {"three frames wrap after frame 2", 100, 8, 0.8f, 3, 1, 2, 0.0f, 2, 1},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TModel model = MakeModel(kChain, {MakeAction(0, c.speed, c.frameCount, c.frameCount, 4)},
                                 {Vertex(1, 2, 3, {{1, 1.0f}})});
        model.anim.t = c.t0;
        model.anim.prevFrame = c.prev0;
        model.anim.nextFrame = c.next0;
        AnimFrameTime = c.frameTime;
        AnimateModel(model, 0);
        EXPECT_EQ(c.t, model.anim.t);
        EXPECT_EQ(c.prev, model.anim.prevFrame);
        EXPECT_EQ(c.next, model.anim.nextFrame);
        EXPECT_EQ(0, model.anim.prevAction);
        EXPECT_EQ(0, model.anim.curAction);
    }
}

TEST(AnimateModelTest, LoopRunsThroughFramesOneToLastAndBack) {
    TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4)}, {});
    AnimFrameTime = 100;  // 0.8 a call: a step on every second call
    std::vector<std::pair<int32_t, int32_t>> steps;
    for (int call = 0; call < 20; ++call) {
        const auto before = Frames(model);
        AnimateModel(model, 0);
        if (Frames(model) != before) steps.push_back(Frames(model));
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7},
                                                               {7, 8}, {8, 9}, {9, 1}, {1, 2}, {2, 3}};
    EXPECT_EQ(expected, steps);
}

TEST(AnimateModelTest, RightAfterAStepThePoseIsThePreviousKeyFrame) {
    const std::vector<TVert> base = {Vertex(0.5f, -1, 2, {{2, 1.0f}}), Vertex(3, 1, -2, {{0, 0.3f}, {3, 0.7f}})};
    TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4)}, base);
    AnimFrameTime = 100;
    AnimateModel(model, 0);
    AnimateModel(model, 0);
    ASSERT_EQ(0.0f, model.anim.t);
    ASSERT_EQ(2, model.anim.prevFrame);

    const TFrame& key = model.anim.actions[0].frames[2];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(key.nodes[i].pos.x, model.anim.pose[i].pos.x);
        EXPECT_EQ(key.nodes[i].pos.y, model.anim.pose[i].pos.y);
        EXPECT_EQ(key.nodes[i].pos.z, model.anim.pose[i].pos.z);
        EXPECT_NEAR(key.nodes[i].quat.x, model.anim.pose[i].quat.x, 1e-6);
        EXPECT_NEAR(key.nodes[i].quat.y, model.anim.pose[i].quat.y, 1e-6);
        EXPECT_NEAR(key.nodes[i].quat.z, model.anim.pose[i].quat.z, 1e-6);
        EXPECT_NEAR(key.nodes[i].quat.w, model.anim.pose[i].quat.w, 1e-6);

        // The node's world matrix carries a point as the whole chain of key frame 2 does.
        double p[3] = {1.0, -2.0, 0.5};
        RefNodeToModel(kChain, 0, 2, i, p);
        TVec3 got;
        MatrixTransformPoint(TVec3{1.0f, -2.0f, 0.5f}, model.anim.pose[i].world, got);
        ExpectVecNear(TVec3{float(p[0]), float(p[1]), float(p[2])}, got, 2e-4f);
    }
    for (size_t k = 0; k < base.size(); ++k) ExpectVecNear(RefSkin(kChain, 0, 2, base[k]), PosOf(model.verts[k]), 2e-4f);
}

TEST(AnimateModelTest, HalfWayBlendsPositionsLinearlyAndRotationsAlongTheArc) {
    TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4)}, {});
    AnimFrameTime = 62.5f;  // 0.5 exactly
    AnimateModel(model, 0);
    ASSERT_EQ(0.5f, model.anim.t);
    const TAction& a = model.anim.actions[0];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TNodeState& p = a.frames[1].nodes[i];
        const TNodeState& n = a.frames[2].nodes[i];
        const TNodeState& s = model.anim.pose[i];
        EXPECT_FLOAT_EQ((p.pos.x + n.pos.x) / 2, s.pos.x);
        EXPECT_FLOAT_EQ((p.pos.y + n.pos.y) / 2, s.pos.y);
        EXPECT_FLOAT_EQ((p.pos.z + n.pos.z) / 2, s.pos.z);
        // Equally far from both key rotations.
        const double dp = std::fabs(double(p.quat.x) * s.quat.x + double(p.quat.y) * s.quat.y +
                                    double(p.quat.z) * s.quat.z + double(p.quat.w) * s.quat.w);
        const double dn = std::fabs(double(n.quat.x) * s.quat.x + double(n.quat.y) * s.quat.y +
                                    double(n.quat.z) * s.quat.z + double(n.quat.w) * s.quat.w);
        EXPECT_NEAR(dp, dn, 1e-6);
        EXPECT_LT(dp, 1.0 - 1e-5);  // and not simply one of them
        // local holds the blended rotation and position.
        TMatrix4 expected{};
        QuatToMatrix(expected, s.quat);
        for (int e : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(expected[e], s.local[e]) << e;
        EXPECT_EQ(s.pos.x, s.local[12]);
        EXPECT_EQ(s.pos.y, s.local[13]);
        EXPECT_EQ(s.pos.z, s.local[14]);
    }
}

TEST(AnimateModelTest, RootWorldIsItsLocalMatrixUnchanged) {
    TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4)}, {});
    AnimFrameTime = 30;
    AnimateModel(model, 0);
    for (int e = 0; e < 16; ++e) EXPECT_EQ(model.anim.pose[0].local[e], model.anim.pose[0].world[e]) << e;
}

TEST(AnimateModelTest, StandingClockStillRecomputesEverything) {
    const std::vector<TVert> base = {Vertex(0.5f, -1, 2, {{1, 1.0f}}), Vertex(3, 1, -2, {{0, 0.5f}, {2, 0.5f}})};
    TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4)}, base);
    AnimFrameTime = 37;
    AnimateModel(model, 0);
    const std::vector<float> computed = PoseAndVerts(model);
    const Playback clock = PlaybackOf(model);

    // Scribble over pose and drawn vertices; a call with a standing clock must rebuild them.
    for (TNodeState& s : model.anim.pose) std::memset(static_cast<void*>(&s), 0x7f, sizeof s);
    for (TVert& v : model.verts) v.x = v.y = v.z = -999.0f;
    AnimFrameTime = 0;
    AnimateModel(model, 0);
    EXPECT_EQ(computed, PoseAndVerts(model));
    EXPECT_TRUE(clock == PlaybackOf(model));
}

struct SkinCase {
    const char* name;
    std::vector<TWeight> weights;
};

// Weights are used as given: not normalised, several may name one node, none means origin.
TEST(AnimateModelTest, SkinningSumsWeightedNodeTransforms) {
    const std::vector<SkinCase> cases = {
        {"no weights", {}},
        {"one full weight", {{2, 1.0f}}},
        {"one half weight", {{1, 0.5f}}},
        {"twice the same node", {{3, 1.0f}, {3, 1.0f}}},
        {"two nodes, a quarter and three quarters", {{0, 0.25f}, {2, 0.75f}}},
        {"three nodes summing above 1", {{0, 0.6f}, {1, 0.6f}, {3, 0.6f}}},
    };
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TVert> base = {Vertex(1.5f, -0.5f, 4, c.weights)};
        TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4)}, base);
        model.verts[0].x = model.verts[0].y = model.verts[0].z = 55.0f;
        AnimFrameTime = 100;
        AnimateModel(model, 0);
        AnimateModel(model, 0);  // steps: the pose is exactly key frame 2
        ASSERT_EQ(2, model.anim.prevFrame);
        ASSERT_EQ(0.0f, model.anim.t);
        ExpectVecNear(RefSkin(kChain, 0, 2, base[0]), PosOf(model.verts[0]), 2e-4f);
    }
}

// The skinning is MatrixTransformPoint per weight, summed in weight order with float
// rounding at every step: its result must match that computation exactly, on a blended
// pose and for vertices of one to three weights.
TEST(AnimateModelTest, SkinningIsExactlyTheWeightedSumOfTransformedPoints) {
    std::vector<TVert> base;
    uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    for (int k = 0; k < 60; ++k) {
        std::vector<TWeight> weights;
        for (int w = 0; w <= k % 3; ++w) weights.push_back(TWeight{int32_t((k + 3 * w) % 4), next(-0.5f, 1.5f)});
        base.push_back(Vertex(next(-20, 20), next(-20, 20), next(-20, 20), weights));
    }
    TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4)}, base);
    AnimFrameTime = 41;
    AnimateModel(model, 0);
    AnimateModel(model, 0);
    ASSERT_GT(model.anim.t, 0.0f);
    for (size_t k = 0; k < base.size(); ++k) {
        TVec3 s{0, 0, 0};
        for (const TWeight& w : base[k].weights) {
            TVec3 p;
            MatrixTransformPoint(TVec3{base[k].x, base[k].y, base[k].z}, model.anim.pose[w.node].world, p);
            s.x = s.x + p.x * w.weight;
            s.y = s.y + p.y * w.weight;
            s.z = s.z + p.z * w.weight;
        }
        EXPECT_EQ(s.x, model.verts[k].x) << k;
        EXPECT_EQ(s.y, model.verts[k].y) << k;
        EXPECT_EQ(s.z, model.verts[k].z) << k;
    }
}

struct OneVertexCase {
    const char* name;
    TVert vertex;
    float frameTime;
    TVec3 (*expected)(const TModel&);
};

// On a blended pose, exactly: no weights put the vertex at the origin, a half weight at
// half of the point that its node's world matrix makes of the bind point.
TEST(AnimateModelTest, OneVertexOnABlendedPose) {
    const std::vector<OneVertexCase> cases = {
        {"no weights goes to the origin", Vertex(5, 6, 7, {}), 20, [](const TModel&) { return TVec3{0, 0, 0}; }},
        {"a half weight places half of the node's point", Vertex(1, 2, 3, {{2, 0.5f}}), 45,
         [](const TModel& m) {
             TVec3 full;
             MatrixTransformPoint(TVec3{1, 2, 3}, m.anim.pose[2].world, full);
             return TVec3{full.x * 0.5f, full.y * 0.5f, full.z * 0.5f};
         }},
    };
    for (const OneVertexCase& c : cases) {
        SCOPED_TRACE(c.name);
        TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4)}, {c.vertex});
        AnimFrameTime = c.frameTime;
        AnimateModel(model, 0);
        ASSERT_GT(model.anim.t, 0.0f);
        const TVec3 want = c.expected(model);
        EXPECT_EQ(want.x, model.verts[0].x);
        EXPECT_EQ(want.y, model.verts[0].y);
        EXPECT_EQ(want.z, model.verts[0].z);
    }
}

TEST(AnimateModelTest, ExtraDrawnVerticesAndAllWeightListsAreLeftAlone) {
    TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4)}, {Vertex(1, 2, 3, {{1, 1.0f}})});
    model.verts.push_back(Vertex(7, 8, 9, {{0, 0.25f}}));
    AnimFrameTime = 50;
    AnimateModel(model, 0);
    EXPECT_EQ(7.0f, model.verts[1].x);
    EXPECT_EQ(8.0f, model.verts[1].y);
    EXPECT_EQ(9.0f, model.verts[1].z);
    ASSERT_EQ(1u, model.verts[0].weights.size());
    EXPECT_EQ(1, model.verts[0].weights[0].node);
    EXPECT_EQ(1.0f, model.verts[0].weights[0].weight);
    EXPECT_EQ(1.0f, model.baseVerts[0].x);  // bind space is read, never written
}

// Node 0 hangs from node 1, which comes later: node 0 is built from node 1's world matrix
// as the previous call left it.
TEST(AnimateModelTest, ParentListedAfterItsChildUsesThePreviousCallsWorld) {
    const std::vector<int32_t> parents = {1, -1};
    TModel model = MakeModel(parents, {MakeAction(0, 8, 10, 10, 2)}, {});
    AnimFrameTime = 100;
    AnimateModel(model, 0);  // t = 0.8
    const TMatrix4 parentBefore = model.anim.pose[1].world;
    AnimateModel(model, 0);  // steps: the pose moves to key frame 2
    const TMatrix4 parentNow = model.anim.pose[1].world;

    const TVec3 p{0.5f, 1.5f, -2.0f};
    TVec3 inParent, expectedOld, expectedNew, got;
    MatrixTransformPoint(p, model.anim.pose[0].local, inParent);
    MatrixTransformPoint(inParent, parentBefore, expectedOld);
    MatrixTransformPoint(inParent, parentNow, expectedNew);
    MatrixTransformPoint(p, model.anim.pose[0].world, got);
    ExpectVecNear(expectedOld, got, 1e-4f);
    EXPECT_GT(std::fabs(expectedNew.x - got.x) + std::fabs(expectedNew.y - got.y) + std::fabs(expectedNew.z - got.z),
              0.1f);
}

// Switching actions: the target is the new action's frame at once, the source follows at
// the next step, and the new action's speed and frame count rule from the switch on.
TEST(AnimateModelTest, SwitchingActionsRetargetsAtOnceAndTheSourceFollowsAtTheStep) {
    TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4), MakeAction(1, 4, 6, 6, 4)}, {});
    AnimFrameTime = 50;
    AnimateModel(model, 0);  // t = 0.4 with action 0
    AnimateModel(model, 1);  // t = 0.4 + 50 * 4 / 1000 = 0.6
    EXPECT_EQ(1, model.anim.curAction);
    EXPECT_EQ(0, model.anim.prevAction);
    EXPECT_FLOAT_EQ(0.6f, model.anim.t);
    EXPECT_EQ(std::make_pair(1, 2), Frames(model));
    const TVec3 from = model.anim.actions[0].frames[1].nodes[3].pos;
    const TVec3 to = model.anim.actions[1].frames[2].nodes[3].pos;
    EXPECT_FLOAT_EQ(from.x + (to.x - from.x) * 0.6f, model.anim.pose[3].pos.x);
    EXPECT_FLOAT_EQ(from.y + (to.y - from.y) * 0.6f, model.anim.pose[3].pos.y);

    AnimFrameTime = 200;  // 0.8 a call at speed 4: a step on every second call
    std::vector<std::pair<int32_t, int32_t>> steps;
    for (int call = 0; call < 8; ++call) {
        const auto before = Frames(model);
        AnimateModel(model, 1);
        if (Frames(model) != before) {
            steps.push_back(Frames(model));
            EXPECT_EQ(1, model.anim.prevAction);
        }
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 3}, {3, 4}, {4, 5}, {5, 1}};
    EXPECT_EQ(expected, steps);
}

// Switching to an action that has fewer key frames than the current frame index: the
// frame it names does not exist, so the last pose is held (no read past the list) until
// the loop wraps back into the new action's frames.
TEST(AnimateModelTest, SwitchToAShorterActionHoldsThePoseUntilTheFramesExist) {
    const std::vector<TVert> base = {Vertex(1, 1, 1, {{3, 1.0f}})};
    TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4), MakeAction(1, 8, 4, 4, 4)}, base);
    model.anim.prevFrame = 6;
    model.anim.nextFrame = 7;
    AnimFrameTime = 50;
    AnimateModel(model, 0);  // blends action 0 frames 6 to 7, t = 0.4
    const std::vector<float> held = PoseAndVerts(model);

    AnimateModel(model, 1);  // action 1 has no frame 7; only the clock moves
    EXPECT_EQ(1, model.anim.curAction);
    EXPECT_FLOAT_EQ(0.8f, model.anim.t);
    EXPECT_EQ(held, PoseAndVerts(model));

    AnimateModel(model, 1);  // step: (7, 1) in action 1, which has no frame 7 either
    EXPECT_EQ(std::make_pair(7, 1), Frames(model));
    EXPECT_EQ(held, PoseAndVerts(model));

    AnimateModel(model, 1);  // t = 0.4
    AnimateModel(model, 1);  // t = 0.8
    EXPECT_EQ(held, PoseAndVerts(model));
    AnimateModel(model, 1);  // step: (1, 2), both in action 1; the pose is its frame 1
    ASSERT_EQ(std::make_pair(1, 2), Frames(model));
    ASSERT_EQ(0.0f, model.anim.t);
    ExpectVecNear(RefSkin(kChain, 1, 1, base[0]), PosOf(model.verts[0]), 2e-4f);
}

struct BrokenCase {
    const char* name;
    int32_t action;
    void (*breakIt)(TModel&);
};

// Calls that break the caller's side of the contract are refused whole: nothing is read
// outside a list and nothing at all is written.
TEST(AnimateModelTest, BrokenObligationsChangeNothing) {
    const std::vector<BrokenCase> cases = {
        {"action past the list", 1, [](TModel&) {}},
        {"negative action", -1, [](TModel&) {}},
        {"far action", 1000, [](TModel&) {}},
        {"pose shorter than the node count", 0, [](TModel& m) { m.anim.pose.pop_back(); }},
        {"node list shorter than the node count", 0, [](TModel& m) { m.anim.nodes.pop_back(); }},
        {"fewer drawn vertices than bind-space ones", 0, [](TModel& m) { m.verts.pop_back(); }},
        {"a bind list longer than its skin pack", 0,
         [](TModel& m) {
             m.baseVerts.push_back(Vertex(7, 8, 9, {{0, 1.0f}}));
             m.verts.push_back(m.baseVerts.back());
         }},
        {"a skin pack made for more nodes than the skeleton has", 0,
         [](TModel& m) {
             m.anim.nodeCount = 2;  // vertex 1 weighs node 3
             m.anim.nodes.resize(2);
             m.anim.pose.resize(2);
         }},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 10, 4)},
                                 {Vertex(1, 2, 3, {{1, 1.0f}}), Vertex(4, 5, 6, {{3, 1.0f}})});
        AnimFrameTime = 50;
        AnimateModel(model, 0);
        c.breakIt(model);
        const std::vector<float> before = PoseAndVerts(model);
        const Playback clock = PlaybackOf(model);
        AnimateModel(model, c.action);
        EXPECT_EQ(before, PoseAndVerts(model));
        EXPECT_TRUE(clock == PlaybackOf(model));
    }
}

// A one-bone probe: the bone stands still at the origin, so a vertex is drawn at its bind
// point. A new bind list of the same length, in the same storage, is skinned from its own
// points once its pack is built, and a copy of the model carries the pack of its own list.
TEST(AnimateModelTest, SkinPackFollowsANewBindListOnceBuilt) {
    TAction still{};
    still.speed = 8;
    still.frameCount = 3;
    still.frames.resize(3);
    for (TFrame& f : still.frames) f.nodes.push_back(TNodeState{{0, 0, 0}, {0, 0, 0}, {}, {}, {0, 0, 0, 1}});
    TModel model = MakeModel({-1}, {still}, {Vertex(10, 0, 0, {{0, 1.0f}})});
    AnimFrameTime = 16;
    AnimateModel(model, 0);
    EXPECT_EQ(10.0f, model.verts[0].x);

    const TVert* storage = model.baseVerts.data();
    model.baseVerts = {Vertex(110, 0, 0, {{0, 1.0f}})};
    ASSERT_EQ(storage, model.baseVerts.data());
    BuildSkinPack(model);
    AnimateModel(model, 0);
    EXPECT_EQ(110.0f, model.verts[0].x);

    TModel copy = model;
    model = TModel{};
    AnimateModel(copy, 0);
    EXPECT_EQ(110.0f, copy.verts[0].x);
}

// A frame count above the key frames stored: the clock runs on, the pose is held while the
// frame it would blend to does not exist.
TEST(AnimateModelTest, FrameCountAboveTheStoredFramesHoldsThePose) {
    TModel model = MakeModel(kChain, {MakeAction(0, 8, 10, 3, 4)}, {Vertex(1, 2, 3, {{2, 1.0f}})});
    AnimFrameTime = 100;
    AnimateModel(model, 0);  // (1, 2) at 0.8: both frames exist
    const std::vector<float> held = PoseAndVerts(model);
    AnimateModel(model, 0);  // steps to (2, 3); frame 3 is not stored
    EXPECT_EQ(std::make_pair(2, 3), Frames(model));
    EXPECT_EQ(held, PoseAndVerts(model));
}

}  // namespace
