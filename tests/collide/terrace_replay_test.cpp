// The resolver with its pass replay against the pass-by-pass search on terraced ground
// around a capture level: patches of floor a few units apart, steps of 5 units (at the wall
// threshold, a millionth either way) and walls. Where ground plus probe lies below the level
// on one patch and above it on the next, a point pushed across picks another layer there, so
// the pass after one in another cell starts no run of repeated passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "tests/support/oracles/heightfield_oracle.h"

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct TOutcome {
    float x, groundZ, z, y;
    int32_t passes;
};

bool Same(const TOutcome& a, const TOutcome& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.groundZ, b.groundZ) && SameBits(a.z, b.z) &&
           a.passes == b.passes;
}

template <class Resolver>
TOutcome Resolve(Resolver resolve, TOutcome o, float probe) {
    resolve(PushKernel, o.x, o.groundZ, o.z, o.y, probe);
    o.passes = CollidePasses;
    return o;
}

constexpr int kPatch = 3;       // grid cells a side
constexpr int kPatches = 64;    // a side, repeated over the grid
constexpr float kLow = 3.44f;   // the lowest terrace
constexpr float kRise = 1.9f;   // between terraces
constexpr float kWall = 40.0f;

// A float in [0, 1) from 24 bits of the generator: the same on every system.
float Unit(std::mt19937& random) { return static_cast<float>(random() >> 8) / 16777216.0f; }

// Terraces at kLow, kLow + kRise and kLow + 2 kRise, steps to kLow + 5 (give or take a
// millionth) and walls, patch by patch; layers at 0, 10, ..., 90 as a capture makes them.
void FillTerraces() {
    static float patch[kPatches][kPatches];
    std::mt19937 random(5);
    for (auto& row : patch)
        for (float& ground : row) {
            const uint32_t kind = random() % 10;
            ground = kind < 7   ? kLow + kRise * static_cast<float>(kind % 3)
                     : kind < 9 ? kLow + 5.0f + static_cast<float>(static_cast<int>(random() % 3) - 1) * 1e-6f
                                : kWall;
        }
    for (int k = 0; k < kLayerCount; ++k) {
        THeightLayer& layer = HeightLayers[k];
        layer.level = 10.0f * static_cast<float>(k);
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c) {
                const float below = layer.level - patch[(r / kPatch) % kPatches][(c / kPatch) % kPatches];
                layer.depth[r * kGridSize + c] = below >= 0.0f && below <= 999.0f ? below / 999.0f : 1.0f;
            }
    }
}

TEST(TerraceReplayTest, EveryCallOnTerracesAroundALevelEqualsThePassByPassSearch) {
    BuildPushKernel(PushKernel, 16);
    FillTerraces();
    std::mt19937 random(3);
    const int calls = 5000;
    int differ = 0, atTheLimit = 0;
    for (int i = 0; i < calls; ++i) {
        TOutcome start{-140.0f + 280.0f * Unit(random), 0.0f, 0.0f, -140.0f + 280.0f * Unit(random), 0};
        start.groundZ = kLow + kRise * static_cast<float>(random() % 3);
        start.z = start.groundZ;
        CollisionFrameTime = 100.0f * Unit(random);
        // Ground plus probe from below the level of 10 to above it.
        const float probe = 10.0f - kLow - 2.0f * kRise * Unit(random);
        const TOutcome want = Resolve(CollideHeightFieldPassByPass, start, probe);
        const TOutcome got = Resolve(CollideHeightField, start, probe);
        atTheLimit += want.passes == 100;
        if (!Same(got, want) && differ++ < 5)
            ADD_FAILURE() << "call " << i << ": x " << got.x << " / " << want.x << ", y " << got.y << " / " << want.y
                          << ", ground " << got.groundZ << " / " << want.groundZ << ", passes " << got.passes
                          << " / " << want.passes;
    }
    EXPECT_EQ(differ, 0) << "of " << calls << " calls";
    // The ground reaches what the replay is for: calls that rock between cells to the limit.
    EXPECT_GT(atTheLimit, calls / 10);
}

}  // namespace
