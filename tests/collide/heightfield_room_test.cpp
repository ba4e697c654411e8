// The resolver against a room that was captured for real in the offscreen context.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "tests/collide/fixture_rooms.h"
#include "tests/support/offscreen_gl.h"

namespace {

// Rows grow toward -x. The -y half (columns 0..383) has a floor with a low wall (top 8)
// and, toward +x, a raised step of 3; the +y half has a tall wall (top 60, above every
// layer's reach) with no floor under it.
const std::vector<TBox> kRoom = {
    {0, 768, 0, 384, 0.0f, -1.0f},       // floor, -y half
    {150, 160, 0, 384, 8.0f, 0.0f},      // low wall
    {0, 100, 0, 384, 3.0f, 0.0f},        // step
    {0, 540, 384, 768, 0.0f, -1.0f},     // floor, +y half, toward +x
    {560, 768, 384, 768, 0.0f, -1.0f},   // floor, +y half, toward -x
    {540, 560, 384, 768, 60.0f, 0.0f},   // tall wall between them
};

constexpr float kProbe = 5.0f;
constexpr float kStride = 0.022f * 16.0f;

struct TWalker {
    float x, y, groundZ, z;
};

class CapturedRoomTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(OffscreenGLInit(640, 480));
        // Levels 10, 20, ..., 100: standing on the floor (ground 1) reads layer 0.
        CaptureScene(10.0f, 100.0f, [] { DrawBoxesForCapture(kRoom); });
        BuildPushKernel(PushKernel, 16);
    }
    void SetUp() override { CollisionFrameTime = 16.0f; }

    static float WalkTowardPlusX(TWalker& w, int frames) {
        float maxX = w.x;
        for (int i = 0; i < frames; ++i) {
            w.x += kStride;
            CollideHeightField(PushKernel, w.x, w.groundZ, w.z, w.y, kProbe);
            maxX = std::max(maxX, w.x);
        }
        return maxX;
    }
};

TEST_F(CapturedRoomTest, FloorIsOneUnitAboveTheSurfaceAndQuiet) {
    TWalker w{RowEdgeX(400), -50.0f, 0.0f, 0.0f};
    const float x = w.x;
    CollideHeightField(PushKernel, w.x, w.groundZ, w.z, w.y, kProbe);
    EXPECT_EQ(CollidePasses, 1);
    EXPECT_EQ(w.x, x);
    EXPECT_EQ(w.y, -50.0f);
    EXPECT_NEAR(w.groundZ, 1.0f, 0.1f);
}

TEST_F(CapturedRoomTest, LowWallStopsTheWalk) {
    TWalker w{RowEdgeX(300), -50.0f, 1.0f, 1.0f};
    const float maxX = WalkTowardPlusX(w, 200);  // 70 units: far past the wall if nothing held
    const float wallX = RowEdgeX(160);
    EXPECT_LT(maxX, wallX);
    EXPECT_GT(w.x, wallX - 4.5f);
    EXPECT_NEAR(w.groundZ, 1.0f, 0.1f);
    EXPECT_NEAR(w.y, -50.0f, 1e-3f);
}

TEST_F(CapturedRoomTest, TallWallWithoutFloorStopsTheWalk) {
    TWalker w{RowEdgeX(700), 50.0f, 1.0f, 1.0f};
    const float maxX = WalkTowardPlusX(w, 200);  // 70 units
    const float wallX = RowEdgeX(560);
    EXPECT_LT(maxX, wallX);
    EXPECT_GT(w.x, wallX - 4.5f);
    EXPECT_NEAR(w.groundZ, 1.0f, 0.1f);
}

TEST_F(CapturedRoomTest, ThreeUnitStepIsClimbed) {
    TWalker w{RowEdgeX(130), -50.0f, 1.0f, 1.0f};
    WalkTowardPlusX(w, 80);  // 28 units, onto the step
    EXPECT_GT(w.x, RowEdgeX(100) + 5.0f);
    EXPECT_NEAR(w.groundZ, 4.0f, 0.1f);
    // The drawn height follows the ground over the next frames.
    for (int i = 0; i < 40; ++i) CollideHeightField(PushKernel, w.x, w.groundZ, w.z, w.y, kProbe);
    EXPECT_NEAR(w.z, 4.0f, 0.1f);
}

}  // namespace
