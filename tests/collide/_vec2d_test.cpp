#include "collide/_vec2d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float Distance(TVec2 a, TVec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct NormalizeCase {
    const char* name;
    TVec2 in;
    TVec2 want;
};

class Normalize2DTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(Normalize2DTest, GivesUnitVectorInSameDirection) {
    const NormalizeCase& c = GetParam();
    TVec2 n = Normalize2D(c.in);
    EXPECT_NEAR(n.x, c.want.x, 1e-6f);
    EXPECT_NEAR(n.y, c.want.y, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Normalize2DTest,
    testing::Values(NormalizeCase{"AlongX", {7.0f, 0.0f}, {1.0f, 0.0f}},
                    NormalizeCase{"AlongMinusY", {0.0f, -0.25f}, {0.0f, -1.0f}},
                    NormalizeCase{"ThreeFour", {3.0f, 4.0f}, {0.6f, 0.8f}},
                    NormalizeCase{"MinusThreeMinusFour", {-3.0f, -4.0f}, {-0.6f, -0.8f}},
                    // Squaring this in float would underflow to a zero length.
                    NormalizeCase{"Tiny", {3e-30f, -4e-30f}, {0.6f, -0.8f}},
                    NormalizeCase{"Large", {3e30f, 4e30f}, {0.6f, 0.8f}},
                    // No NaN for the zero vector: a NaN fails every comparison.
                    NormalizeCase{"Zero", {0.0f, 0.0f}, {0.0f, 0.0f}},
                    NormalizeCase{"NegativeZero", {-0.0f, 0.0f}, {0.0f, 0.0f}}),
    [](const testing::TestParamInfo<NormalizeCase>& info) { return std::string(info.param.name); });

struct SeparateCase {
    const char* name;
    TVec2 a, b;
    float ra, rb;
    int32_t moveA, moveB;
    bool overlapped;
    TVec2 wantA, wantB;
};

class SeparateCirclesTest : public testing::TestWithParam<SeparateCase> {};

TEST_P(SeparateCirclesTest, MovesOnlyFlaggedPointsByHalfTheOverlap) {
    const SeparateCase& c = GetParam();
    TVec2 a = c.a, b = c.b;
    EXPECT_EQ(SeparateCircles(a, b, c.ra, c.rb, c.moveA, c.moveB), c.overlapped);
    EXPECT_NEAR(a.x, c.wantA.x, 1e-5f);
    EXPECT_NEAR(a.y, c.wantA.y, 1e-5f);
    EXPECT_NEAR(b.x, c.wantB.x, 1e-5f);
    EXPECT_NEAR(b.y, c.wantB.y, 1e-5f);
    // Two points that both move and had a direction end exactly the radii apart.
    if (c.overlapped && c.moveA == -1 && c.moveB == -1 && (c.a.x != c.b.x || c.a.y != c.b.y)) {
        EXPECT_NEAR(Distance(a, b), c.ra + c.rb, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SeparateCirclesTest,
    testing::Values(
        // 6 apart, radii 5 + 5: overlap 4, each point moves 2 outward.
        SeparateCase{"SixApartBothMove", {0, 0}, {6, 0}, 5, 5, -1, -1, true, {-2, 0}, {8, 0}},
        SeparateCase{"SixApartOnlyBMoves", {0, 0}, {6, 0}, 5, 5, 0, -1, true, {0, 0}, {8, 0}},
        SeparateCase{"SixApartOnlyAMoves", {0, 0}, {6, 0}, 5, 5, -1, 0, true, {-2, 0}, {6, 0}},
        SeparateCase{"SixApartAlongY", {1, 10}, {1, 4}, 5, 5, -1, -1, true, {1, 12}, {1, 2}},
        // Exactly touching is no overlap.
        SeparateCase{"ExactlyTouching", {0, 0}, {10, 0}, 5, 5, -1, -1, false, {0, 0}, {10, 0}},
        SeparateCase{"ExactlyTouchingDiagonal", {0, 0}, {6, 8}, 5, 5, -1, -1, false, {0, 0}, {6, 8}},
        SeparateCase{"FarApart", {0, 0}, {30, 0}, 5, 5, -1, -1, false, {0, 0}, {30, 0}},
        // Flags other than -1 never write back, even on overlap.
        SeparateCase{"FlagOneKeepsPoints", {0, 0}, {6, 0}, 5, 5, 1, 1, true, {0, 0}, {6, 0}},
        SeparateCase{"FlagZeroKeepsPoints", {0, 0}, {6, 0}, 5, 5, 0, 0, true, {0, 0}, {6, 0}},
        SeparateCase{"ThreeFourTriangle", {0, 0}, {3, 4}, 5, 5, -1, -1, true, {-1.5f, -2}, {4.5f, 6}},
        // Only the sum of the radii matters.
        SeparateCase{"UnequalRadii", {0, 0}, {6, 0}, 9, 1, -1, -1, true, {-2, 0}, {8, 0}},
        // Coinciding points have no direction: nothing moves, but they overlap.
        SeparateCase{"CoincidingPoints", {2, 3}, {2, 3}, 5, 5, -1, -1, true, {2, 3}, {2, 3}}),
    [](const testing::TestParamInfo<SeparateCase>& info) { return std::string(info.param.name); });

// The caller moves only the camera: each frame halves the remaining shortfall.
TEST(SeparateCirclesTest, OneSidedRepeatsHalveTheShortfall) {
    TVec2 player{0, 0}, camera{6, 0};
    float shortfall = 10.0f - Distance(player, camera);
    for (int frame = 0; frame < 5; ++frame) {
        SeparateCircles(player, camera, 5, 5, 0, -1);
        float now = 10.0f - Distance(player, camera);
        EXPECT_NEAR(now, shortfall / 2, 1e-5f) << "frame " << frame;
        shortfall = now;
        EXPECT_EQ(player.x, 0.0f);
        EXPECT_EQ(player.y, 0.0f);
    }
}

}  // namespace
