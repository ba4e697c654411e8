#include "collide/heightfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "collide/capture.h"

namespace {

constexpr float kEmpty = std::numeric_limits<float>::quiet_NaN();  // no surface: the sample reads 1
constexpr float kProbe = 5.0f;

// Centre of the resolver's grid row R (world x) and column C (world y).
float XOfRow(double row) { return static_cast<float>(150.0 - row * 300.0 / 767.0); }
float YOfCol(double col) { return static_cast<float>(-150.0 + col * 300.0 / 767.0); }

float& Sample(int layer, int row, int col) { return HeightLayers[layer].depth[row * kGridSize + col]; }

void SetLevels(float first, float step) {
    for (int k = 0; k < kLayerCount; ++k) HeightLayers[k].level = first + k * step;
}

// Writes what a capture would: in every layer, a ground g (one unit above its surface) shows
// as (level - g) / 999 when the surface lies 1 to 1000 units below the level, else as 1.
void FillGround(const std::function<float(int row, int col)>& ground) {
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            const float g = ground(r, c);
            for (int k = 0; k < kLayerCount; ++k) {
                const float below = HeightLayers[k].level - g;
                Sample(k, r, c) = (below >= 0.0f && below <= 999.0f) ? below / 999.0f : 1.0f;
            }
        }
    }
}

void FillDepth(float depth) {
    for (auto& layer : HeightLayers) std::fill(std::begin(layer.depth), std::end(layer.depth), depth);
}

struct TPoint {
    float x, y, groundZ, z;
};

void Resolve(TPoint& p, const TPushKernel& kernel = PushKernel) {
    CollideHeightField(kernel, p.x, p.groundZ, p.z, p.y, kProbe);
}

// A resolved point is at rest: resolving it again makes one pass and moves nothing.
void ExpectAtRest(TPoint p) {
    const TPoint before = p;
    Resolve(p);
    EXPECT_EQ(CollidePasses, 1);
    EXPECT_EQ(p.x, before.x);
    EXPECT_EQ(p.y, before.y);
}

class HeightFieldTest : public testing::Test {
protected:
    void SetUp() override {
        BuildPushKernel(PushKernel, 16);
        CollisionFrameTime = 16.0f;
        SetLevels(0.0f, 10.0f);
    }
};

// ---- the push kernel

struct KernelCellCase {
    int row, col;
    bool active;
    float dist, dx, dy;
    float tol;  // of dx and dy, by the digits given; dist is given to 4 decimals
};

// Named by their fields: printed as raw bytes, the padding would make the names differ per build.
void PrintTo(const KernelCellCase& c, std::ostream* os) { *os << "cell " << c.row << "," << c.col; }

class PushKernelCellTest : public testing::TestWithParam<KernelCellCase> {};

TEST_P(PushKernelCellTest, HoldsItsDistanceAndPush) {
    static TPushKernel kernel;
    BuildPushKernel(kernel, 16);
    const KernelCellCase& c = GetParam();
    const TPushCell& cell = kernel.cells[c.row][c.col];
    ASSERT_EQ(cell.active, c.active ? 1 : 0);
    if (!c.active) return;
    EXPECT_NEAR(cell.dist, c.dist, 1e-4f);
    EXPECT_NEAR(cell.dx, c.dx, c.tol);
    EXPECT_NEAR(cell.dy, c.dy, c.tol);
}

INSTANTIATE_TEST_SUITE_P(Diameter16, PushKernelCellTest,
                         testing::Values(KernelCellCase{15, 15, true, 0.7071f, 2.0170f, 2.0170f, 1e-4f},
                                         KernelCellCase{16, 16, true, 0.7071f, -2.0170f, -2.0170f, 1e-4f},
                                         KernelCellCase{8, 15, true, 7.5166f, 0.18864f, 0.012576f, 1e-5f},
                                         KernelCellCase{7, 15, false, 0, 0, 0, 0},
                                         KernelCellCase{0, 0, false, 0, 0, 0, 0},
                                         KernelCellCase{31, 31, false, 0, 0, 0, 0}));

TEST(PushKernelTest, Diameter16Has208ActiveCellsInRows8To23) {
    static TPushKernel kernel;
    BuildPushKernel(kernel, 16);
    int active = 0;
    for (int i = 0; i < kKernelSize; ++i) {
        for (int j = 0; j < kKernelSize; ++j) {
            if (!kernel.cells[i][j].active) continue;
            ++active;
            EXPECT_TRUE(i >= 8 && i <= 23 && j >= 8 && j <= 23) << i << ", " << j;
            // Opposite cells push in opposite directions.
            EXPECT_EQ(kernel.cells[31 - i][31 - j].dx, -kernel.cells[i][j].dx);
            EXPECT_EQ(kernel.cells[31 - i][31 - j].dy, -kernel.cells[i][j].dy);
        }
    }
    EXPECT_EQ(active, 208);
}

TEST(PushKernelTest, CellsOutsideTheCircleKeepTheirOtherFields) {
    static TPushKernel kernel;
    for (auto& row : kernel.cells)
        for (auto& cell : row) cell = TPushCell{-1.0f, -2.0f, -3.0f, 1};
    BuildPushKernel(kernel, 16);
    EXPECT_EQ(kernel.cells[7][15].active, 0);
    EXPECT_EQ(kernel.cells[7][15].dist, -1.0f);
    EXPECT_EQ(kernel.cells[7][15].dx, -2.0f);
    EXPECT_EQ(kernel.cells[7][15].dy, -3.0f);
    EXPECT_EQ(kernel.cells[0][31].active, 0);
    EXPECT_EQ(kernel.cells[0][31].dist, -1.0f);
}

// The radius is half the diameter as a real number: 17 reaches cells 8 to 8.5 away.
struct KernelSizeCase {
    int diameter;
    int row, col;
    bool active;
};

void PrintTo(const KernelSizeCase& c, std::ostream* os) {
    *os << "diameter " << c.diameter << " cell " << c.row << "," << c.col;
}

class PushKernelSizeTest : public testing::TestWithParam<KernelSizeCase> {};

TEST_P(PushKernelSizeTest, RadiusIsHalfTheDiameter) {
    static TPushKernel kernel;
    BuildPushKernel(kernel, GetParam().diameter);
    EXPECT_EQ(kernel.cells[GetParam().row][GetParam().col].active, GetParam().active ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Diameters, PushKernelSizeTest,
                         testing::Values(KernelSizeCase{2, 15, 16, true},     // 0.71 from the centre
                                         KernelSizeCase{2, 14, 15, false},    // 1.58
                                         KernelSizeCase{16, 8, 12, false},    // 8.28
                                         KernelSizeCase{17, 8, 12, true},     // 8.28 < 8.5
                                         KernelSizeCase{17, 7, 15, false},    // 8.51
                                         KernelSizeCase{0, 15, 15, false}),  // no circle at all
                         [](const testing::TestParamInfo<KernelSizeCase>& info) {
                             const KernelSizeCase& c = info.param;
                             return "Diameter" + std::to_string(c.diameter) + "Row" + std::to_string(c.row) + "Col" +
                                    std::to_string(c.col);
                         });

TEST(PushKernelTest, DiameterTwoHasOnlyTheFourCentreCells) {
    static TPushKernel kernel;
    BuildPushKernel(kernel, 2);
    int active = 0;
    for (auto& row : kernel.cells)
        for (auto& cell : row) active += cell.active;
    EXPECT_EQ(active, 4);
    EXPECT_EQ(kernel.cells[15][15].active + kernel.cells[15][16].active + kernel.cells[16][15].active + kernel.cells[16][16].active, 4);
}

// ---- PickLayer

struct PickCase {
    const char* name;
    float first, step;  // levels first + k step, then overridden below
    int tiedFrom, tiedTo;  // layers tiedFrom..tiedTo get the level of tiedFrom (none if tiedFrom < 0)
    float height;
    int want;
};

class PickLayerTest : public testing::TestWithParam<PickCase> {};

TEST_P(PickLayerTest, GivesLowestLevelStrictlyAbove) {
    const PickCase& c = GetParam();
    SetLevels(c.first, c.step);
    if (c.tiedFrom >= 0)
        for (int k = c.tiedFrom + 1; k <= c.tiedTo; ++k) HeightLayers[k].level = HeightLayers[c.tiedFrom].level;
    EXPECT_EQ(PickLayer(c.height), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, PickLayerTest,
    testing::Values(PickCase{"Between", 0, 10, -1, 0, 25, 3}, PickCase{"OnALevelTakesTheNext", 0, 10, -1, 0, 30, 4},
                    PickCase{"BelowAll", 0, 10, -1, 0, -5, 0}, PickCase{"FarBelowAll", 0, 10, -1, 0, -5000, 0},
                    PickCase{"AboveAll", 0, 10, -1, 0, 95, 9}, PickCase{"OnTheTopLevel", 0, 10, -1, 0, 90, 9},
                    PickCase{"JustUnderTheTop", 0, 10, -1, 0, 89.99f, 9},
                    PickCase{"OnTheBottomLevel", 0, 10, -1, 0, 0, 1},
                    PickCase{"TiesGoToLowestIndex", 0, 10, 2, 5, 15, 2},
                    PickCase{"AllEqualAbove", 7, 0, -1, 0, 3, 0}, PickCase{"AllEqualOnIt", 7, 0, -1, 0, 7, 9},
                    PickCase{"DescendingLevels", 90, -10, -1, 0, 25, 6},
                    PickCase{"NaNHeight", 0, 10, -1, 0, std::numeric_limits<float>::quiet_NaN(), 9}),
    [](const testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// ---- the resolver on synthetic layers

TEST_F(HeightFieldTest, FlatGroundMakesOnePassAndDoesNotMove) {
    FillGround([](int, int) { return 0.0f; });
    TPoint p{12.3f, -45.6f, 0.0f, 0.0f};
    Resolve(p);
    EXPECT_EQ(CollidePasses, 1);
    EXPECT_EQ(p.x, 12.3f);
    EXPECT_EQ(p.y, -45.6f);
    EXPECT_NEAR(p.groundZ, 0.0f, 1e-4f);
}

TEST_F(HeightFieldTest, GroundHeightIsTheLayerLevelMinus999TimesTheSample) {
    FillDepth(0.25f);
    SetLevels(400.0f, 0.0f);  // every layer at 400: layer 0 is picked
    TPoint p{0.0f, 0.0f, 0.0f, 0.0f};
    Resolve(p);
    EXPECT_EQ(CollidePasses, 1);
    EXPECT_NEAR(p.groundZ, 400.0f - 0.25f * 999.0f, 1e-4f);
}

TEST_F(HeightFieldTest, LayerIsChosenFromGroundPlusProbe) {
    // Every layer reads a different depth, so the ground shows which layer was read.
    for (int k = 0; k < kLayerCount; ++k) std::fill(std::begin(HeightLayers[k].depth), std::end(HeightLayers[k].depth), 0.01f * k);
    const struct {
        float start;
        int layer;
    } cases[] = {{-3.0f, 1}, {4.0f, 1}, {5.0f, 2}, {30.0f, 4}, {200.0f, 9}};
    for (const auto& c : cases) {
        TPoint p{0.0f, 0.0f, c.start, 0.0f};
        Resolve(p);
        EXPECT_EQ(CollidePasses, 1);
        EXPECT_NEAR(p.groundZ, 10.0f * c.layer - 0.01f * c.layer * 999.0f, 1e-3f) << "start " << c.start;
    }
}

struct EaseCase {
    float frameTime, want;
};

class DrawnHeightEaseTest : public HeightFieldTest, public testing::WithParamInterface<EaseCase> {};

TEST_P(DrawnHeightEaseTest, MovesTowardTheGroundItWasGiven) {
    FillGround([](int, int) { return 0.0f; });
    CollisionFrameTime = GetParam().frameTime;
    TPoint p{0.0f, 0.0f, 4.0f, 10.0f};  // ground 4 before the call, 0 after it
    Resolve(p);
    EXPECT_NEAR(p.groundZ, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, GetParam().want, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, DrawnHeightEaseTest,
                         testing::Values(EaseCase{0, 10}, EaseCase{25, 8.5f}, EaseCase{50, 7}, EaseCase{100, 4}));

TEST_F(HeightFieldTest, DrawnHeightLandsExactlyAtOneHundredMilliseconds) {
    FillGround([](int, int) { return 0.0f; });
    CollisionFrameTime = 100.0f;
    TPoint p{0.0f, 0.0f, 3.7f, -12.9f};
    Resolve(p);
    EXPECT_EQ(p.z, 3.7f);
}

// Each case marks one cell 2 units lower than the flat floor around it (not enough to
// push): the ground read shows whether the point's own cell is that one.
struct CellCase {
    const char* name;
    float x, y;
    int row, col;
};

class GridCellTest : public HeightFieldTest, public testing::WithParamInterface<CellCase> {};

TEST_P(GridCellTest, PointReadsItsOwnCell) {
    const CellCase& c = GetParam();
    FillGround([&](int r, int col) { return (r == c.row && col == c.col) ? -2.0f : 0.0f; });
    TPoint p{c.x, c.y, 0.0f, 0.0f};
    Resolve(p);
    EXPECT_EQ(CollidePasses, 1);
    EXPECT_NEAR(p.groundZ, -2.0f, 1e-4f);
    // LayerSample reads the same cell, the only one of its kind, in the layer asked for.
    const int32_t layer = PickLayer(kProbe);
    float depth = -1.0f;
    ASSERT_TRUE(LayerSample(layer, c.x, c.y, depth));
    EXPECT_EQ(depth, Sample(layer, c.row, c.col));
    EXPECT_NE(depth, Sample(layer, c.row == 0 ? 1 : c.row - 1, c.col));
    ASSERT_TRUE(LayerSample(layer + 1, c.x, c.y, depth));
    EXPECT_EQ(depth, Sample(layer + 1, c.row, c.col));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, GridCellTest,
    testing::Values(CellCase{"OriginRoundsHalfToEven", 0.0f, 0.0f, 384, 384},
                    CellCase{"PlusXMinusYCorner", 150.0f, -150.0f, 0, 0},
                    CellCase{"MinusXPlusYCorner", -150.0f, 150.0f, 767, 767},
                    CellCase{"JustPastTheEdgeRoundsOnto0", 150.1f, -150.1f, 0, 0},
                    CellCase{"NearOriginDown", 0.2f, 0.2f, 383, 384},
                    CellCase{"NearOriginUp", -0.5f, -0.5f, 385, 382},
                    CellCase{"Inside", 10.0f, -37.25f, 358, 288}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

struct OffGridCase {
    const char* name;
    float x, y;
};

class OffGridTest : public HeightFieldTest, public testing::WithParamInterface<OffGridCase> {};

TEST_P(OffGridTest, KeepsGroundAndMakesNoPass) {
    FillGround([](int, int) { return 0.0f; });
    CollisionFrameTime = 50.0f;
    TPoint p{GetParam().x, GetParam().y, 7.0f, 10.0f};
    Resolve(p);
    EXPECT_EQ(CollidePasses, 0);
    EXPECT_EQ(p.groundZ, 7.0f);
    EXPECT_NEAR(p.z, 8.5f, 1e-5f);  // the drawn height still eases
    // Nothing moves (a NaN stays NaN).
    EXPECT_TRUE(p.x == GetParam().x || (std::isnan(p.x) && std::isnan(GetParam().x)));
    EXPECT_TRUE(p.y == GetParam().y || (std::isnan(p.y) && std::isnan(GetParam().y)));
    // Nor is there a sample to read.
    float depth = -1.0f;
    EXPECT_FALSE(LayerSample(0, GetParam().x, GetParam().y, depth));
    EXPECT_EQ(depth, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Positions, OffGridTest,
                         testing::Values(OffGridCase{"PastPlusX", 151.0f, 0.0f}, OffGridCase{"PastMinusX", -151.0f, 0.0f},
                                         OffGridCase{"PastMinusY", 0.0f, -151.0f}, OffGridCase{"PastPlusY", 0.0f, 151.0f},
                                         OffGridCase{"FarAway", 1e30f, -1e30f},
                                         OffGridCase{"InfiniteY", 0.0f, std::numeric_limits<float>::infinity()},
                                         OffGridCase{"NaNX", std::numeric_limits<float>::quiet_NaN(), 0.0f}),
                         [](const testing::TestParamInfo<OffGridCase>& info) { return std::string(info.param.name); });

TEST_F(HeightFieldTest, LayerSampleOfNoLayerReadsNothing) {
    FillGround([](int, int) { return 0.0f; });
    for (int32_t layer : {-1, kLayerCount, 1 << 30}) {
        float depth = -1.0f;
        EXPECT_FALSE(LayerSample(layer, 0.0f, 0.0f, depth)) << "layer " << layer;
        EXPECT_EQ(depth, -1.0f);
    }
}

// Neighbours off the grid are skipped: standing at the very edge of flat ground is quiet.
TEST_F(HeightFieldTest, CellsOffTheGridDoNotPush) {
    FillGround([](int, int) { return 0.0f; });
    const float corners[][2] = {{149.9f, -149.9f}, {149.9f, 149.9f}, {-149.9f, -149.9f}, {-149.9f, 149.9f}};
    for (const auto& xy : corners) {
        TPoint p{xy[0], xy[1], 0.0f, 0.0f};
        Resolve(p);
        EXPECT_EQ(CollidePasses, 1) << xy[0] << ", " << xy[1];
        EXPECT_EQ(p.x, xy[0]);
        EXPECT_EQ(p.y, xy[1]);
    }
}

// Walls right at each edge of the grid push a point there back inside, reading nothing
// outside the layers (the sanitizer build checks that).
TEST_F(HeightFieldTest, WallsAtTheGridEdgesPushInward) {
    FillGround([](int r, int c) { return (r < 3 || r > 764 || c < 3 || c > 764) ? kEmpty : 0.0f; });
    const float corners[][2] = {{149.0f, -149.0f}, {149.0f, 149.0f}, {-149.0f, -149.0f}, {-149.0f, 149.0f}};
    for (const auto& xy : corners) {
        TPoint p{xy[0], xy[1], 0.0f, 0.0f};
        Resolve(p);
        EXPECT_GT(CollidePasses, 1);
        EXPECT_LT(std::fabs(p.x), std::fabs(xy[0])) << xy[0] << ", " << xy[1];
        EXPECT_LT(std::fabs(p.y), std::fabs(xy[1])) << xy[0] << ", " << xy[1];
        ExpectAtRest(p);
    }
}

// One neighbour 5 rows away differs from the point's own sample by diff: more than 5/999
// pushes, up or down; exactly at the largest float difference not above 5/999 does not.
struct ThresholdCase {
    const char* name;
    long double diff;  // exact: every value here is a float and 0.5 + diff is exact too
    bool pushes;
};

const long double kLimit = 5.0L / 999.0L;
const long double kUlpAbove = std::ldexp(1.0L, -24);  // float spacing in [0.5, 1)
const long double kUlpBelow = std::ldexp(1.0L, -25);  // float spacing in [0.25, 0.5)
const long double kUpAtLimit = std::floor(kLimit / kUlpAbove) * kUlpAbove;
const long double kDownAtLimit = std::floor(kLimit / kUlpBelow) * kUlpBelow;

class ThresholdTest : public HeightFieldTest, public testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdTest, PushesOnlyBeyondFiveUnits) {
    const ThresholdCase& c = GetParam();
    FillDepth(0.5f);
    SetLevels(600.0f, 0.0f);
    const float neighbour = static_cast<float>(0.5L + c.diff);
    ASSERT_EQ(static_cast<long double>(neighbour) - 0.5L, c.diff) << "the case must be exact";
    for (auto& layer : HeightLayers) layer.depth[389 * kGridSize + 384] = neighbour;  // kernel cell (20, 15)
    TPoint p{0.0f, 0.0f, 100.0f, 100.0f};
    Resolve(p);
    if (c.pushes) {
        EXPECT_GT(CollidePasses, 1);
        EXPECT_GT(p.x, 0.0f);  // the neighbour lies toward -x
    } else {
        EXPECT_EQ(CollidePasses, 1);
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ThresholdTest,
    testing::Values(ThresholdCase{"Equal", 0.0L, false}, ThresholdCase{"UpAtTheLimit", kUpAtLimit, false},
                    ThresholdCase{"UpJustPast", kUpAtLimit + kUlpAbove, true},
                    ThresholdCase{"DownAtTheLimit", -kDownAtLimit, false},
                    ThresholdCase{"DownJustPast", -(kDownAtLimit + kUlpBelow), true},
                    ThresholdCase{"EightUnitsUp", std::floor(8.0L / 999 / kUlpAbove) * kUlpAbove, true},
                    ThresholdCase{"EmptySpace", 0.5L, true}),
    [](const testing::TestParamInfo<ThresholdCase>& info) { return std::string(info.param.name); });

// A single wall cell at (row offset, column offset) from the point's own cell pushes it
// directly away: rows grow toward -x, columns toward +y. (One cell alone pushes too weakly
// to clear the circle within 100 passes, so only the direction is checked.)
struct DirectionCase {
    const char* name;
    int dRow, dCol;
    int signX, signY;  // expected direction of the move; 0: at most a small side drift
};

class PushDirectionTest : public HeightFieldTest, public testing::WithParamInterface<DirectionCase> {};

TEST_P(PushDirectionTest, PushesAwayFromTheWallCell) {
    const DirectionCase& c = GetParam();
    const int wallRow = 384 + c.dRow, wallCol = 384 + c.dCol;
    FillGround([&](int r, int col) { return (r == wallRow && col == wallCol) ? kEmpty : 0.0f; });
    TPoint p{0.0f, 0.0f, 0.0f, 0.0f};
    Resolve(p);
    EXPECT_GT(CollidePasses, 1);
    const float moveX = p.x, moveY = p.y;
    // The kernel's centre lies half a cell off the point's own cell, so a straight push
    // drifts a little sideways; the push along the wall's direction dominates.
    if (c.signX != 0) {
        EXPECT_GT(moveX * c.signX, 0.0f);
    } else {
        EXPECT_LT(std::fabs(moveX), 0.5f * std::fabs(moveY));
    }
    if (c.signY != 0) {
        EXPECT_GT(moveY * c.signY, 0.0f);
    } else {
        EXPECT_LT(std::fabs(moveY), 0.5f * std::fabs(moveX));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Walls, PushDirectionTest,
    testing::Values(DirectionCase{"WallTowardMinusX", 3, 0, +1, 0}, DirectionCase{"WallTowardPlusX", -3, 0, -1, 0},
                    DirectionCase{"WallTowardPlusY", 0, 3, 0, -1}, DirectionCase{"WallTowardMinusY", 0, -3, 0, +1},
                    DirectionCase{"WallDiagonal", 3, 3, +1, -1}, DirectionCase{"WallOtherDiagonal", -4, -4, -1, +1},
                    // The first and last active cells of the circle's rows and columns.
                    DirectionCase{"RimTowardMinusX", 8, 0, +1, 0}, DirectionCase{"RimTowardPlusX", -7, 0, -1, 0},
                    DirectionCase{"RimTowardPlusY", 0, 8, 0, -1}, DirectionCase{"RimTowardMinusY", 0, -7, 0, +1}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

// ---- walking against edges

constexpr int kEdgeRow = 300;  // rows below it lie beyond the edge, toward +x
const float kEdgeX = XOfRow(kEdgeRow - 0.5);
constexpr float kStride = 0.022f * 16.0f;  // one frame of walking at 16 ms

struct WalkResult {
    TPoint p;
    float maxX;
};

WalkResult WalkFrames(TPoint p, float dx, float dy, int frames) {
    WalkResult w{p, p.x};
    for (int i = 0; i < frames; ++i) {
        w.p.x += dx;
        w.p.y += dy;
        Resolve(w.p);
        w.maxX = std::max(w.maxX, w.p.x);
    }
    return w;
}

struct EdgeCase {
    const char* name;
    float beyond;  // ground beyond the edge, or kEmpty
    bool crosses;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class WalkOverEdgeTest : public HeightFieldTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(WalkOverEdgeTest, StepsAreClimbedAndWallsHold) {
    const EdgeCase& c = GetParam();
    FillGround([&](int r, int) { return r < kEdgeRow ? c.beyond : 0.0f; });
    const TPoint start{kEdgeX - 15.0f, 20.0f, 0.0f, 0.0f};
    const WalkResult w = WalkFrames(start, kStride, 0.0f, 150);  // 52 units toward +x
    if (c.crosses) {
        EXPECT_GT(w.p.x, kEdgeX + 20.0f);
        EXPECT_NEAR(w.p.groundZ, c.beyond, 1e-3f);
    } else {
        EXPECT_LT(w.maxX, kEdgeX);
        EXPECT_GT(w.p.x, kEdgeX - 4.0f);  // it stopped at the edge, not before
        EXPECT_NEAR(w.p.groundZ, 0.0f, 1e-3f);
    }
    EXPECT_NEAR(w.p.y, 20.0f, 1e-3f);  // an edge across the way pushes straight back
}

INSTANTIATE_TEST_SUITE_P(Edges, WalkOverEdgeTest,
                         testing::Values(EdgeCase{"ThreeUnitStepUp", 3.0f, true},
                                         EdgeCase{"ThreeUnitStepDown", -3.0f, true},
                                         EdgeCase{"EightUnitStepUp", 8.0f, false},
                                         EdgeCase{"EightUnitDrop", -8.0f, false},
                                         EdgeCase{"WallAboveTheLayer", 30.0f, false},
                                         EdgeCase{"Gap", kEmpty, false}),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(HeightFieldTest, GroundFollowsUpAFlightOfThreeUnitSteps) {
    // Steps of 3 every 20 rows toward +x: 0, 3, 6, ..., climbing through several layers.
    FillGround([](int r, int) { return 3.0f * static_cast<float>((767 - r) / 20); });
    TPoint p{XOfRow(700), 0.0f, 3.0f * ((767 - 700) / 20), 0.0f};
    WalkResult w = WalkFrames(p, kStride, 0.0f, 300);  // about 105 units
    const int row = static_cast<int>(std::nearbyint((1.0 - w.p.x / 150.0) * 383.5));
    EXPECT_LT(row, 450);
    EXPECT_NEAR(w.p.groundZ, 3.0f * static_cast<float>((767 - row) / 20), 1e-3f);
}

TEST_F(HeightFieldTest, WalkingObliquelyIntoAWallSlidesAlongIt) {
    FillGround([](int r, int) { return r < kEdgeRow ? kEmpty : 0.0f; });
    const TPoint start{kEdgeX - 10.0f, 0.0f, 0.0f, 0.0f};
    const WalkResult w = WalkFrames(start, kStride * 0.7071f, kStride * 0.7071f, 150);
    EXPECT_LT(w.maxX, kEdgeX);
    EXPECT_GT(w.p.y, 30.0f);  // most of the sideways part of the walk survives
}

TEST_F(HeightFieldTest, CornerHoldsBothWays) {
    constexpr int kEdgeCol = 470;  // columns past it lie toward +y
    const float edgeY = YOfCol(kEdgeCol - 0.5);
    FillGround([](int r, int c) { return (r < kEdgeRow || c >= kEdgeCol) ? kEmpty : 0.0f; });
    const TPoint start{kEdgeX - 10.0f, edgeY - 10.0f, 0.0f, 0.0f};
    WalkResult w = WalkFrames(start, kStride * 0.7071f, kStride * 0.7071f, 100);
    EXPECT_LT(w.maxX, kEdgeX);
    EXPECT_LT(w.p.y, edgeY);
    EXPECT_GT(w.p.x, kEdgeX - 4.0f);
    EXPECT_GT(w.p.y, edgeY - 4.0f);
    ExpectAtRest(w.p);
}

// ---- the kernel and the pass limit

// Hand-made kernels whose pushes are large enough to carry the point a few cells in one
// pass, so that the second pass finds no wall: the move shows each wall cell's share
// (x - dx / 40, y + dy / 40), which kernel cell lies over which grid cell (kernel cell
// (kr, kc) over grid cell (R + kr - 15, C + kc - 15)), and that the shares add up.
struct HandCell {
    int kr, kc;
    float dx, dy;
};

struct HandKernelCase {
    const char* name;
    std::vector<HandCell> cells;
    std::vector<std::pair<int, int>> walls;  // grid cells of empty space in a flat floor
    int passes;
    float x, y;  // where the point at (0, 0), in grid cell (384, 384), ends
};

void PrintTo(const HandKernelCase& c, std::ostream* os) { *os << c.name; }

class HandKernelTest : public HeightFieldTest, public testing::WithParamInterface<HandKernelCase> {};

TEST_P(HandKernelTest, EachWallCellPushesByItsShare) {
    const HandKernelCase& c = GetParam();
    static TPushKernel kernel;
    for (auto& row : kernel.cells)
        for (auto& cell : row) cell = TPushCell{};
    for (const HandCell& h : c.cells) kernel.cells[h.kr][h.kc] = TPushCell{1.0f, h.dx, h.dy, 1};
    BuildPushKernel(kernel);
    FillGround([&](int r, int col) {
        for (const auto& w : c.walls)
            if (w.first == r && w.second == col) return kEmpty;
        return 0.0f;
    });
    TPoint p{0.0f, 0.0f, 0.0f, 0.0f};
    Resolve(p, kernel);
    EXPECT_EQ(CollidePasses, c.passes);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
}

// A move of (1, 0.5) takes the point to grid cell (381, 385), where no active cell lies
// over a wall any more.
INSTANTIATE_TEST_SUITE_P(
    Kernels, HandKernelTest,
    testing::Values(HandKernelCase{"OneCell", {{20, 15, -40.0f, 20.0f}}, {{389, 384}}, 2, 1.0f, 0.5f},
                    HandKernelCase{"FirstKernelCell", {{0, 0, -40.0f, 20.0f}}, {{369, 369}}, 2, 1.0f, 0.5f},
                    HandKernelCase{"LastKernelCell", {{31, 31, -40.0f, 20.0f}}, {{400, 400}}, 2, 1.0f, 0.5f},
                    HandKernelCase{"SharesOfAPassAddUp",
                                   {{20, 15, -20.0f, 10.0f}, {20, 16, -20.0f, 10.0f}},
                                   {{389, 384}, {389, 385}}, 2, 1.0f, 0.5f},
                    HandKernelCase{"OppositeSharesCancel",
                                   {{20, 15, -20.0f, 10.0f}, {20, 16, 20.0f, -10.0f}},
                                   {{389, 384}, {389, 385}}, 100, 0.0f, 0.0f},
                    HandKernelCase{"CellOverFloorDoesNotPush", {{20, 16, -40.0f, 20.0f}}, {{389, 384}}, 1, 0.0f, 0.0f}),
    [](const testing::TestParamInfo<HandKernelCase>& info) { return std::string(info.param.name); });

TEST_F(HeightFieldTest, PushThatMovesNothingStopsAfterOneHundredPasses) {
    static TPushKernel stuck;
    for (auto& row : stuck.cells)
        for (auto& cell : row) cell = TPushCell{};
    stuck.cells[20][15] = TPushCell{4.5f, 0.0f, 0.0f, 1};  // a wall cell that marks a push of zero
    BuildPushKernel(stuck);
    FillGround([](int r, int c) { return (r == 389 && c == 384) ? kEmpty : 0.0f; });
    TPoint p{0.0f, 0.0f, 2.0f, 0.0f};
    Resolve(p, stuck);
    EXPECT_EQ(CollidePasses, 100);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_NEAR(p.groundZ, 0.0f, 1e-4f);
}

// The cell a point reads is the formula's, rounded as std::nearbyint rounds (halves to
// even), at random points, at points right at the halfway marks between cells, and just
// past the grid's edges, where nothing is read. Every cell holds its own sample and the
// kernel pushes nowhere, so the ground after the one pass tells the cell.
TEST_F(HeightFieldTest, PointsReadTheCellTheirRoundedCoordinatesName) {
    static TPushKernel none;  // no active cell
    BuildPushKernel(none);
    for (int k = 0; k < kLayerCount; ++k)
        for (int i = 0; i < kGridSize * kGridSize; ++i) HeightLayers[k].depth[i] = i * 1e-6f;
    auto cellOf = [](float along, bool row) {
        const double v = ((row ? -2.0 : 2.0) * along / 300 + 1) * 767 / 2;
        return std::nearbyint(v);
    };
    std::vector<float> values;
    uint32_t seed = 7u;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        values.push_back(-151.0f + 302.0f * static_cast<float>(seed >> 8) / 16777216.0f);
    }
    for (int k = -1; k <= kGridSize; ++k) {  // the floats around each halfway mark
        const float half = static_cast<float>((2.0 * (k + 0.5) / 767 - 1) * 150);
        for (float v : {std::nextafter(half, -1e9f), half, std::nextafter(half, 1e9f)}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const float x = values[i], y = values[(i * 7 + 3) % values.size()];
        const double r = cellOf(x, true), c = cellOf(y, false);
        TPoint p{x, y, 2.5f, 0.0f};
        Resolve(p, none);
        if (r < 0 || r > 767 || c < 0 || c > 767) {
            EXPECT_EQ(CollidePasses, 0) << x << ", " << y;
            EXPECT_EQ(p.groundZ, 2.5f);
            continue;
        }
        const THeightLayer& layer = HeightLayers[PickLayer(2.5f + kProbe)];
        const float want = static_cast<float>(
            layer.level - static_cast<double>(layer.depth[static_cast<int>(r) * kGridSize + static_cast<int>(c)]) * 999);
        ASSERT_EQ(CollidePasses, 1);
        ASSERT_EQ(p.groundZ, want) << "at " << x << ", " << y << ": row " << r << ", column " << c;
    }
}

TEST_F(HeightFieldTest, OnlyActiveKernelCellsPush) {
    FillGround([](int r, int c) { return (r == 389 && c == 384) ? kEmpty : 0.0f; });
    static TPushKernel kernel;
    BuildPushKernel(kernel, 16);
    kernel.cells[20][15].active = 0;  // the one cell over the wall
    BuildPushKernel(kernel);
    TPoint p{0.0f, 0.0f, 0.0f, 0.0f};
    Resolve(p, kernel);
    EXPECT_EQ(CollidePasses, 1);
    EXPECT_EQ(p.x, 0.0f);
}

// The kernel's runs are its own, made by BuildPushKernel alone, and a copy reads as the
// kernel it copies. A kernel changed in place and built again reads as changed, whether
// its cells were changed by hand (every cell made inactive: one pass that moves nothing,
// where the circle's runs would still push) or it was built with another diameter.
TEST_F(HeightFieldTest, KernelChangedInPlaceReadsAsBuiltAgain) {
    FillGround([](int r, int c) { return (r == 389 && c == 384) ? kEmpty : 0.0f; });
    static TPushKernel built, kernel;
    BuildPushKernel(built, 16);
    kernel = built;
    TPoint p{0.0f, 0.0f, 0.0f, 0.0f};
    Resolve(p, kernel);
    EXPECT_GT(CollidePasses, 1);
    EXPECT_GT(p.x, 0.0f);

    for (auto& row : kernel.cells)
        for (auto& cell : row) cell.active = 0;
    BuildPushKernel(kernel);
    EXPECT_EQ(kernel.runCount, 0);
    TPoint q{0.0f, 0.0f, 0.0f, 0.0f};
    Resolve(q, kernel);
    EXPECT_EQ(CollidePasses, 1);
    EXPECT_EQ(q.x, 0.0f);

    kernel = built;
    for (auto& row : kernel.cells)
        for (auto& cell : row) cell.dx *= 2.0f;  // the same cells, pushing twice as hard
    BuildPushKernel(kernel);
    TPoint r{0.0f, 0.0f, 0.0f, 0.0f};
    Resolve(r, kernel);
    EXPECT_GT(CollidePasses, 1);
    EXPECT_GT(r.x, 0.0f);
    EXPECT_NE(r.x, p.x);
    TPoint s{0.0f, 0.0f, 0.0f, 0.0f};
    Resolve(s, built);
    EXPECT_EQ(s.x, p.x);  // the unchanged kernel gives the first result again

    // Built again too small to reach the wall 5 cells away, then again as before.
    BuildPushKernel(built, 8);
    TPoint t{0.0f, 0.0f, 0.0f, 0.0f};
    Resolve(t, built);
    EXPECT_EQ(CollidePasses, 1);
    EXPECT_EQ(t.x, 0.0f);
    BuildPushKernel(built, 16);
    TPoint u{0.0f, 0.0f, 0.0f, 0.0f};
    Resolve(u, built);
    EXPECT_EQ(u.x, p.x);
}

// Switching between kernels many times keeps each call on the kernel it was given, and the
// resolver's own bookkeeping of the kernel stays in bounds (the sanitizer build checks that).
TEST_F(HeightFieldTest, ManyKernelSwitchesKeepEachKernelsResult) {
    FillGround([](int r, int c) { return (r == 389 && c == 384) || (r == 392 && c == 381) ? kEmpty : 0.0f; });
    static TPushKernel kernels[2];
    BuildPushKernel(kernels[0], 16);
    BuildPushKernel(kernels[1], 17);  // also reaches the second wall cell, 8.28 cells away
    TPoint first[2];
    for (int k = 0; k < 2; ++k) {
        first[k] = TPoint{0.0f, 0.0f, 0.0f, 0.0f};
        Resolve(first[k], kernels[k]);
    }
    ASSERT_NE(first[0].y, first[1].y);
    for (int i = 0; i < 200; ++i) {
        const int k = i % 2;
        TPoint p{0.0f, 0.0f, 0.0f, 0.0f};
        Resolve(p, kernels[k]);
        ASSERT_EQ(p.x, first[k].x) << "call " << i;
        ASSERT_EQ(p.y, first[k].y) << "call " << i;
    }
}

}  // namespace
