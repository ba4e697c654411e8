#include "collide/capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "model/opengl.h"
#include "model/render.h"
#include "tests/collide/fixture_rooms.h"
#include "tests/support/gl_matrix.h"
#include "tests/support/offscreen_gl.h"

namespace {

// 24-bit (EGL) or 32-bit (GLX) depth: far finer than this; 1e-4 of depth is 0.1 height unit.
constexpr float kDepthTolerance = 1e-4f;

class CaptureTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OffscreenGLInit(640, 480)); }
};

void NothingToDraw() {}

// glOrtho(-50, 50, -50, 50, 1, 1000) written out.
const float kOrthoTile[16] = {2.0f / 100, 0, 0, 0, 0, 2.0f / 100, 0, 0, 0, 0, -2.0f / 999, 0,
                              0, 0, -1001.0f / 999, 1};

TEST_F(CaptureTest, StepsRunLayerFastestThenTileRowThenTileColumn) {
    PrepareCaptureState();
    SetCaptureRange(0.0f, 90.0f);
    for (int s = 0; s < 90; ++s) {
        glLoadIdentity();
        BeginCaptureStep();
        EXPECT_EQ(LayerIndex, s % 10) << "step " << s;
        EXPECT_EQ(TileRow, (s / 10) % 3) << "step " << s;
        EXPECT_EQ(TileCol, s / 30) << "step " << s;
        EXPECT_EQ(CaptureStart, 0) << "step " << s;
        EXPECT_EQ(EndCaptureStep(), s == 89) << "step " << s;
    }
    EXPECT_EQ(CaptureStart, 1);
    EXPECT_EQ(TileCol, 3);
    // The next step begins a new sequence from zero.
    glLoadIdentity();
    BeginCaptureStep();
    EXPECT_EQ(LayerIndex, 0);
    EXPECT_EQ(TileRow, 0);
    EXPECT_EQ(TileCol, 0);
    EXPECT_EQ(LayerCount, 10);
    EXPECT_EQ(TileRows, 3);
    EXPECT_EQ(TileCols, 3);
    while (!EndCaptureStep()) {
        glLoadIdentity();
        BeginCaptureStep();
    }
}

TEST_F(CaptureTest, ProjectionAndViewportAreSetOnlyAtTheStartOfASequence) {
    PrepareCaptureState();
    SetCaptureRange(0.0f, 90.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, 640, 480);

    BeginCaptureStep();
    ExpectMatrixNear(CurrentMatrix(GL_PROJECTION_MATRIX), kOrthoTile, 1e-6f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 256);
    EXPECT_EQ(viewport[3], 256);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EndCaptureStep();

    // Inside a sequence the projection is left as the caller has it.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    BeginCaptureStep();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrixNear(CurrentMatrix(GL_PROJECTION_MATRIX), identity, 0.0f);
    while (!EndCaptureStep()) {
        glLoadIdentity();
        BeginCaptureStep();
    }

    // A new sequence sets it again.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    BeginCaptureStep();
    ExpectMatrixNear(CurrentMatrix(GL_PROJECTION_MATRIX), kOrthoTile, 1e-6f);
    while (!EndCaptureStep()) {
        glLoadIdentity();
        BeginCaptureStep();
    }
}

// The camera of step s looks down from `level` above tile (r, c): in eye space a world
// point (x, y, z) lies at (y - (c - 1) 100, -x - (r - 1) 100, z - level).
TEST_F(CaptureTest, CameraOfEachStepLooksDownOnItsTile) {
    PrepareCaptureState();
    SetCaptureRange(-20.0f, 70.0f);
    const float points[][3] = {{0, 0, 0}, {120, -80, 5}, {-33, 140, -12}};
    for (int s = 0; s < 90; ++s) {
        glLoadIdentity();
        BeginCaptureStep();
        const int layer = s % 10, r = (s / 10) % 3, c = s / 30;
        const float level = -20.0f + 10.0f * layer;
        TMatrixGL mv = CurrentMatrix(GL_MODELVIEW_MATRIX);
        for (const auto& p : points) {
            const float cap[3] = {-p[0], p[2], p[1]};
            float eye[3];
            for (int row = 0; row < 3; ++row)
                eye[row] = mv.m[row] * cap[0] + mv.m[4 + row] * cap[1] + mv.m[8 + row] * cap[2] + mv.m[12 + row];
            EXPECT_NEAR(eye[0], p[1] - (c - 1) * 100.0f, 1e-3f) << "step " << s;
            EXPECT_NEAR(eye[1], -p[0] - (r - 1) * 100.0f, 1e-3f) << "step " << s;
            EXPECT_NEAR(eye[2], p[2] - level, 1e-3f) << "step " << s;
        }
        EndCaptureStep();
    }
}

struct LevelCase {
    const char* name;
    float low, high;
    float first, step;  // level of layer k is first + k step
};

class CaptureLevelTest : public CaptureTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(CaptureLevelTest, LayersAreSpreadEvenlyFromLowToHigh) {
    const LevelCase& c = GetParam();
    for (auto& layer : HeightLayers) layer.level = -12345.0f;
    EXPECT_EQ(CaptureScene(c.low, c.high, NothingToDraw), 90);
    for (int k = 0; k < kLayerCount; ++k)
        EXPECT_NEAR(HeightLayers[k].level, c.first + k * c.step, 1e-4f) << "layer " << k;
    EXPECT_EQ(HeightLayers[0].level, c.low);
    EXPECT_EQ(HeightLayers[9].level, c.high);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CaptureLevelTest,
                         testing::Values(LevelCase{"ZeroToNinety", 0, 90, 0, 10},
                                         LevelCase{"NegativeLow", -20, 70, -20, 10},
                                         LevelCase{"LowEqualsHigh", 5, 5, 5, 0},
                                         LevelCase{"HighBelowLow", 90, 0, 90, -10},
                                         LevelCase{"Fractional", 1.5f, 10.5f, 1.5f, 1}),
                         [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, EmptySceneReadsOneEverywhere) {
    for (auto& layer : HeightLayers) std::fill(std::begin(layer.depth), std::end(layer.depth), 0.25f);
    CaptureScene(0.0f, 90.0f, NothingToDraw);
    for (int k = 0; k < kLayerCount; ++k) {
        int notOne = 0;
        for (float d : HeightLayers[k].depth) notOne += d != 1.0f;
        EXPECT_EQ(notOne, 0) << "layer " << k;
    }
}

// A floor that leaves strips empty at the -x and +y edges, a block across the seam of tile
// rows 0 and 1, a high platform across two seams, and a ledge at the +x edge: any flip of
// rows, columns or tiles moves one of them.
const std::vector<TBox> kRoom = {
    {0, 700, 0, 730, 0.0f, -1.0f},
    {230, 290, 400, 500, 12.0f, 0.0f},
    {500, 600, 200, 300, 40.0f, 0.0f},
    {0, 10, 100, 130, 25.0f, 0.0f},
};

int CountMismatches(const std::vector<TBox>& boxes, int layer, int* firstRow, int* firstCol) {
    int bad = 0;
    const float level = HeightLayers[layer].level;
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            const float want = ExpectedDepth(boxes, level, r, c);
            if (std::fabs(HeightLayers[layer].depth[r * kGridSize + c] - want) > kDepthTolerance) {
                if (bad++ == 0) *firstRow = r, *firstCol = c;
            }
        }
    }
    return bad;
}

void ExpectRoomInEveryLayer(const std::vector<TBox>& boxes) {
    for (int k = 0; k < kLayerCount; ++k) {
        int row = -1, col = -1;
        const int bad = CountMismatches(boxes, k, &row, &col);
        EXPECT_EQ(bad, 0) << "layer " << k << " (level " << HeightLayers[k].level << "), first at row " << row
                          << " column " << col << ": got " << HeightLayers[k].depth[row * kGridSize + col]
                          << ", want " << ExpectedDepth(boxes, HeightLayers[k].level, row, col);
    }
}

TEST_F(CaptureTest, RoomLandsInTheGridWithItsHeights) {
    // Levels 5, 15, ..., 95: the block (12) appears from layer 1, the platform (40) from layer 4,
    // and below them the lower layers see the floor.
    CaptureScene(5.0f, 95.0f, [] { DrawBoxesForCapture(kRoom); });
    ExpectRoomInEveryLayer(kRoom);
}

TEST_F(CaptureTest, GridCornersMatchTheWorldCorners) {
    // One small box at each corner of the captured square, each at its own height.
    const std::vector<TBox> corners = {
        {0, 4, 0, 4, 10.0f, 0.0f},        // x near +150, y near -150
        {0, 4, 764, 768, 20.0f, 0.0f},    // x near +150, y near +150
        {764, 768, 0, 4, 30.0f, 0.0f},    // x near -150, y near -150
        {764, 768, 764, 768, 40.0f, 0.0f} // x near -150, y near +150
    };
    CaptureScene(50.0f, 50.0f, [&] { DrawBoxesForCapture(corners); });
    const float* layer = HeightLayers[0].depth;
    EXPECT_NEAR(layer[0], (50.0f - 10.0f - 1.0f) / 999.0f, kDepthTolerance);
    EXPECT_NEAR(layer[767], (50.0f - 20.0f - 1.0f) / 999.0f, kDepthTolerance);
    EXPECT_NEAR(layer[767 * kGridSize], (50.0f - 30.0f - 1.0f) / 999.0f, kDepthTolerance);
    EXPECT_NEAR(layer[767 * kGridSize + 767], (50.0f - 40.0f - 1.0f) / 999.0f, kDepthTolerance);
    EXPECT_EQ(layer[384 * kGridSize + 384], 1.0f);
}

TEST_F(CaptureTest, EqualLevelsGiveEqualLayers) {
    CaptureScene(20.0f, 20.0f, [] { DrawBoxesForCapture(kRoom); });
    for (int k = 1; k < kLayerCount; ++k) {
        EXPECT_EQ(HeightLayers[k].level, 20.0f);
        EXPECT_EQ(std::memcmp(HeightLayers[k].depth, HeightLayers[0].depth, sizeof(HeightLayers[0].depth)), 0)
            << "layer " << k;
    }
    ExpectRoomInEveryLayer(kRoom);
}

// The capture sets what its pictures depend on, whatever its caller left, and puts all of
// the caller's state back: the same exact pictures under states that would spoil them.
TEST_F(CaptureTest, CaptureSetsItsOwnStateAndPutsBackTheCallers) {
    const TModel room = BoxModel(kRoom);
    for (int variant : {0, 1}) {
        ScrambleCallerState(variant);
        const TCallerState before = ReadCallerState();
        CaptureScene(5.0f, 95.0f, [&] { DrawModelForCapture(room); });
        EXPECT_TRUE(ReadCallerState() == before) << "variant " << variant;
        UnscrambleCallerState();
        ExpectRoomInEveryLayer(kRoom);
    }
}

TEST_F(CaptureTest, SceneDrawnThroughTheModelLandsTheSame) {
    const TModel room = BoxModel(kRoom);
    CaptureScene(5.0f, 95.0f, [&] { DrawModelForCapture(room); });
    ExpectRoomInEveryLayer(kRoom);
}

// A step whose draw says it drew nothing takes the cleared buffer's picture, also right
// after a step that drew (whose picture the buffer still holds until the next clear).
TEST_F(CaptureTest, StepsThatDrawNothingReadAsCleared) {
    for (auto& layer : HeightLayers) std::fill(std::begin(layer.depth), std::end(layer.depth), 0.25f);
    SetCaptureRange(5.0f, 95.0f);
    CaptureSteps(
        [](const void*) {
            if (LayerIndex % 2 == 0) return false;
            DrawBoxesForCapture(kRoom);
            return true;
        },
        nullptr);
    for (int k = 0; k < kLayerCount; ++k) {
        if (k % 2 == 1) continue;
        int notOne = 0;
        for (float d : HeightLayers[k].depth) notOne += d != 1.0f;
        EXPECT_EQ(notOne, 0) << "layer " << k;
    }
    for (int k = 1; k < kLayerCount; k += 2) {
        int row = -1, col = -1;
        EXPECT_EQ(CountMismatches(kRoom, k, &row, &col), 0) << "layer " << k;
    }
}

}  // namespace
