// The generated café under the real capture and ground following, driven the way the game
// drives them: the capture range from the room's least and greatest y (+ 7), a push kernel
// of 16 cells, half the character's height as probe, 16 ms frames, and a point that walks
// 0.022 x 16 units a frame toward a target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scene_setup.h"
#include "tools/assetgen/cafe.h"

namespace {

TModel room, runner;

constexpr float kFrameMs = 16;
constexpr float kStep = 0.022f * kFrameMs;

struct TWalker {
    float x, y, groundZ, z;
    float lowestGround, highestGround;
};

class CafeCollisionTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(OffscreenGLInit(640, 480));
        LoadRoom(room);
        PrepareCollision(room);
        LoadRunner(runner);
    }
    void SetUp() override { CollisionFrameTime = kFrameMs; }
};

// Stands the walker at (x, y) on whatever floor is there (ground 0 to start, as the game's
// player does), letting it settle.
TWalker StandAt(float x, float y, float groundZ = 0) {
    TWalker w{x, y, groundZ, groundZ, 1e9f, -1e9f};
    for (int i = 0; i < 3; ++i) CollideHeightField(PushKernel, w.x, w.groundZ, w.z, w.y, RunnerProbe(runner));
    w.lowestGround = w.highestGround = w.groundZ;
    return w;
}

// Walks toward (tx, ty) for at most `frames` frames, stopping at the target.
void WalkTo(TWalker& w, float tx, float ty, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float dx = tx - w.x, dy = ty - w.y, d = std::sqrt(dx * dx + dy * dy);
        if (d < kStep) break;
        w.x += dx / d * kStep;
        w.y += dy / d * kStep;
        CollideHeightField(PushKernel, w.x, w.groundZ, w.z, w.y, RunnerProbe(runner));
        w.lowestGround = std::min(w.lowestGround, w.groundZ);
        w.highestGround = std::max(w.highestGround, w.groundZ);
    }
}

// Ground following reports a surface s as ground s + 1.
constexpr float kFloor = 1;
constexpr float kGallery = cafe::kGalleryTop + 1;
constexpr float kStage = cafe::kStageTop + 1;

TEST_F(CafeCollisionTest, LevelsAreTheOnesTheHeightsWereSetFor) {
    // Least y + 7 and greatest y + 7 of the room, nine even steps apart: ..., 19, 43, ...
    EXPECT_FLOAT_EQ(HeightLayers[0].level, -cafe::kWallY + 7);
    EXPECT_FLOAT_EQ(HeightLayers[9].level, cafe::kWallY + 7);
    EXPECT_FLOAT_EQ(HeightLayers[PickLayer(kFloor + RunnerProbe(runner))].level, 19.0f);
    EXPECT_FLOAT_EQ(HeightLayers[PickLayer(kGallery + RunnerProbe(runner))].level, 43.0f);
}

// The layer used on the ground floor sees nothing overhead: inside the room every sample
// it holds is a floor, furniture or step top at most 18 high, never the gallery's
// underside, a lamp or the ceiling, so nobody on the ground floor snaps up onto them.
TEST_F(CafeCollisionTest, FloorLayerSeesNothingOverhead) {
    const THeightLayer& layer = HeightLayers[PickLayer(kFloor + RunnerProbe(runner))];
    float highest = -1e9f;
    int underGallery = 0, floorUnderGallery = 0;
    for (int r = 0; r < kGridSize; ++r)
        for (int c = 0; c < kGridSize; ++c) {
            const float x = 150 - (r + 0.5f) * 300.0f / kGridSize, y = -150 + (c + 0.5f) * 300.0f / kGridSize;
            if (std::fabs(x) > cafe::kWallX - 1 || std::fabs(y) > cafe::kWallY - 1) continue;
            const float d = layer.depth[r * kGridSize + c];
            if (d >= 1.0f) continue;
            const float ground = layer.level - 999 * d;
            highest = std::max(highest, ground);
            if (y > cafe::kGalleryFront + 6 && y < cafe::kWallY - 15 && x > -10 && x < 30) {
                ++underGallery;
                if (std::fabs(ground - kFloor) < 0.01f) ++floorUnderGallery;
            }
        }
    EXPECT_LE(highest, 19.0f);
    ASSERT_GT(underGallery, 1000);
    EXPECT_EQ(floorUnderGallery, underGallery);
}

struct TWalk {
    const char* name;
    float x0, y0;
    std::vector<std::pair<float, float>> path;
    float endGround;        // the ground at the end of the walk
    float minGround, maxGround;  // bounds on the ground all along the way
};

void PrintTo(const TWalk& w, std::ostream* os) { *os << w.name; }

class CafeWalksTest : public CafeCollisionTest, public testing::WithParamInterface<TWalk> {};

TEST_P(CafeWalksTest, GroundAlongTheWayAndAtTheEnd) {
    const TWalk& walk = GetParam();
    TWalker w = StandAt(walk.x0, walk.y0);
    EXPECT_NEAR(w.groundZ, kFloor, 0.01f);
    for (const auto& [tx, ty] : walk.path) {
        WalkTo(w, tx, ty, 2000);
        // Each leg of the path is open: the walker gets there.
        EXPECT_LT(std::hypot(w.x - tx, w.y - ty), 1.0f) << "stuck at " << w.x << ", " << w.y;
    }
    EXPECT_NEAR(w.groundZ, walk.endGround, 0.05f);
    EXPECT_GE(w.lowestGround, walk.minGround - 0.05f);
    EXPECT_LE(w.highestGround, walk.maxGround + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Cafe, CafeWalksTest,
    testing::Values(
        // Up the stairs in the north-west corner onto the gallery, and along it.
        TWalk{"StairsLeadOntoTheGallery", -83, 25, {{-83, 80}, {-40, 90}, {10, 85}}, kGallery, kFloor, kGallery},
        // Up the two steps onto the stage.
        TWalk{"StepsLeadOntoTheStage", 0, -60, {{0, -95}, {-10, -90}}, kStage, kFloor, kStage},
        // Under the gallery from the open hall to the booths, staying on the floor.
        TWalk{"UnderTheGalleryStaysOnTheFloor", 20, 50, {{20, 88}, {-5, 88}, {-5, 60}}, kFloor, kFloor, kFloor},
        // Up, along the gallery and back, and down the stairs to the floor again.
        TWalk{"StairsLeadDownAgain", -83, 25, {{-83, 80}, {-40, 90}, {-83, 78}, {-83, 28}, {-70, 10}}, kFloor, kFloor,
              kGallery}),
    [](const testing::TestParamInfo<TWalk>& info) { return std::string(info.param.name); });

struct TBlock {
    const char* name;
    float x0, y0, groundZ0;  // start, and the ground there
    float tx, ty;            // walked toward for 600 frames (about 210 units)
    float axisLimit;         // the walker must stay short of this coordinate, but come near it
    bool alongX;             // which coordinate axisLimit bounds
};

void PrintTo(const TBlock& b, std::ostream* os) { *os << b.name; }

class CafeBlocksTest : public CafeCollisionTest, public testing::WithParamInterface<TBlock> {};

TEST_P(CafeBlocksTest, WalkerIsHeldBackAndKeepsItsGround) {
    const TBlock& b = GetParam();
    TWalker w = StandAt(b.x0, b.y0, b.groundZ0 - 1);
    const float start = w.groundZ;
    WalkTo(w, b.tx, b.ty, 600);
    const float reached = b.alongX ? w.x : w.y;
    const bool towardPlus = (b.alongX ? b.tx - b.x0 : b.ty - b.y0) > 0;
    if (towardPlus)
        EXPECT_LT(reached, b.axisLimit);
    else
        EXPECT_GT(reached, b.axisLimit);
    // ...and it was this obstacle that held it, within a push radius or so.
    EXPECT_LT(std::fabs(reached - b.axisLimit), 5.0f);
    // Held back on its own level: never climbed, never fell.
    EXPECT_NEAR(w.lowestGround, start, 0.05f);
    EXPECT_NEAR(w.highestGround, start, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Cafe, CafeBlocksTest,
    testing::Values(
        // The room's walls, with nothing (no floor) behind them.
        TBlock{"WestWall", 0, 0, kFloor, -140, 0, -cafe::kWallX + 1, true},
        TBlock{"NorthWallUnderTheGallery", 20, 80, kFloor, 20, 140, cafe::kWallY - 1, false},
        TBlock{"EastWallBehindTheCounter", 75, -60, kFloor, 140, -60, cafe::kWallX - 1, true},
        TBlock{"SouthWallOnTheStage", 0, -95, kStage, 0, -140, -cafe::kWallY + 1, false},
        // The stage's edge beside its steps: 8.1 high, too high to climb.
        TBlock{"StageLedge", 32, -60, kFloor, 32, -100, cafe::kStageFront + 1, false},
        // The counter, 9 high.
        TBlock{"Counter", 40, 0, kFloor, 100, 0, 58 - 1, true},
        // The gallery's edge from above: its parapet, and the drop behind it.
        TBlock{"GalleryParapet", 10, 85, kGallery, 10, 40, cafe::kGalleryFront + 1, false},
        // The side of the stairs' upper treads, from the floor beside them.
        TBlock{"StairsSide", -60, 48, kFloor, -100, 48, cafe::kStairX1 + 1, true}),
    [](const testing::TestParamInfo<TBlock>& info) { return std::string(info.param.name); });

}  // namespace
