// The resolver with its pass replay against the pass-by-pass search, call by call, on a
// walk through the captured café that the game itself plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "collide/heightfield.h"
#include "tests/collide/cafe_walk.h"
#include "tests/support/oracles/heightfield_oracle.h"
#include "tests/support/offscreen_gl.h"

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct TOutcome {
    float x, groundZ, z, y;
    int32_t passes;
};

template <class Resolver>
TOutcome ResolveCall(const TCollideCall& call, Resolver resolve) {
    TOutcome o{call.x, call.groundZ, call.z, call.y, 0};
    CollisionFrameTime = call.frameTime;
    resolve(PushKernel, o.x, o.groundZ, o.z, o.y, call.probe);
    o.passes = CollidePasses;
    return o;
}

TEST(WalkReplayTest, EveryCallOfACafeWalkEqualsThePassByPassSearch) {
    ASSERT_TRUE(OffscreenGLInit(640, 480));
    const std::vector<TCollideCall>& calls = RecordCafeWalk();
    ASSERT_FALSE(calls.empty());

    int differ = 0, stuck[2] = {0, 0}, repeated[2] = {0, 0};
    for (size_t i = 0; i < calls.size(); ++i) {
        const TOutcome want = ResolveCall(calls[i], CollideHeightFieldPassByPass);
        const TOutcome got = ResolveCall(calls[i], CollideHeightFieldItself);
        const bool same = SameBits(got.x, want.x) && SameBits(got.y, want.y) && SameBits(got.groundZ, want.groundZ) &&
                          SameBits(got.z, want.z) && got.passes == want.passes;
        if (!same && differ++ < 5)
            ADD_FAILURE() << "call " << i << (calls[i].camera ? " (camera)" : " (player)") << ": x " << got.x
                          << " / " << want.x << ", y " << got.y << " / " << want.y << ", ground " << got.groundZ
                          << " / " << want.groundZ << ", passes " << got.passes << " / " << want.passes;
        stuck[calls[i].camera] += want.passes == 100;
        repeated[calls[i].camera] += want.passes > 2;
    }
    EXPECT_EQ(differ, 0) << "of " << calls.size() << " calls";
    // The walk reaches what the replay is for: calls that give up at the limit and calls
    // of many passes, from the player and from the camera.
    EXPECT_GT(stuck[0] + stuck[1], 0);
    EXPECT_GT(repeated[0], 10);
    EXPECT_GT(repeated[1], 10);
    std::printf("%zu calls; at the 100-pass limit: %d of the player, %d of the camera; over two passes: %d, %d\n",
                calls.size(), stuck[0], stuck[1], repeated[0], repeated[1]);
}

}  // namespace
