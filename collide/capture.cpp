#include "collide/capture.h"

#include "collide/capturebatch.h"
#include "model/meshreader.h"
#include "model/opengl.h"
#include "model/render.h"

// Static storage: 23.6 MB of layers that can never fail to allocate at capture time.
THeightLayer HeightLayers[kLayerCount];
float DepthReadback[kTileSize * kTileSize];

float CaptureLow = 0.0f, CaptureHigh = 0.0f;
int32_t LayerIndex = 0, TileRow = 0, TileCol = 0;
int32_t LayerCount = 0, TileRows = 0, TileCols = 0;
uint8_t CaptureStart = 1;

// The orthographic box of one tile: 100 x 100 units, from 1 to 1000 units below the eye.
static const double kTileHalfWidth = 50.0;
static const double kNear = 1.0;
static const double kFar = 1000.0;
static const double kTileSpacing = 100.0;

void SetCaptureRange(float low, float high) {
    CaptureLow = low;
    CaptureHigh = high;
}

static float LayerLevel(int32_t k) {
    if (LayerCount < 2) return CaptureLow;
    double range = static_cast<double>(CaptureHigh) - CaptureLow;
    return static_cast<float>(CaptureLow + static_cast<double>(k) / (LayerCount - 1) * range);
}

// Centre of tile index i of n in capture space: -100, 0, 100 for three tiles.
static float TileCentre(int32_t i, int32_t n) {
    return static_cast<float>((i - (n - 1) / 2.0) * kTileSpacing);
}

void BeginCaptureStep() {
    if (CaptureStart) {
        LayerIndex = 0;
        TileRow = 0;
        TileCol = 0;
        TileRows = 3;
        TileCols = 3;
        LayerCount = kLayerCount;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kTileHalfWidth, kTileHalfWidth, -kTileHalfWidth, kTileHalfWidth, kNear, kFar);
        glMatrixMode(GL_MODELVIEW);
        glViewport(0, 0, kTileSize, kTileSize);
        CaptureStart = 0;
    }
    float level = LayerLevel(LayerIndex);
    HeightLayers[LayerIndex].level = level;
    float x = TileCentre(TileRow, TileRows);
    float z = TileCentre(TileCol, TileCols);
    // Straight down capture -Y with capture +X (world -x) at the top of the picture.
    gluLookAt(x, level, z, x, level - 10.0, z, 1.0, 0.0, 0.0);
}

// The picture of the current step, in DepthReadback, into its layer; then the next step,
// layer fastest, then tile row, then tile column.
static bool StoreAndAdvance() {
    float* layer = HeightLayers[LayerIndex].depth;
    for (int i = 0; i < kTileSize; ++i) {
        const float* src = DepthReadback + i * kTileSize;
        float* dst = layer + (TileRow * kTileSize + i) * kGridSize + TileCol * kTileSize;
        for (int j = 0; j < kTileSize; ++j) dst[j] = src[j];
    }
    if (++LayerIndex <= LayerCount - 1) return false;
    LayerIndex = 0;
    if (++TileRow <= TileRows - 1) return false;
    TileRow = 0;
    if (++TileCol <= TileCols - 1) return false;
    CaptureStart = 1;
    return true;
}

bool EndCaptureStep() {
    glReadPixels(0, 0, kTileSize, kTileSize, GL_DEPTH_COMPONENT, GL_FLOAT, DepthReadback);
    return StoreAndAdvance();
}

// The picture of a step that drew nothing is the cleared buffer's, the same at every such
// step of a sequence: it is read once, and later such steps take it without waiting for
// the renderer.
static float clearedPicture[kTileSize * kTileSize];
static bool clearedPictureRead = false;

static bool EndEmptyCaptureStep() {
    if (!clearedPictureRead) {
        glReadPixels(0, 0, kTileSize, kTileSize, GL_DEPTH_COMPONENT, GL_FLOAT, clearedPicture);
        clearedPictureRead = true;
    }
    for (int i = 0; i < kTileSize * kTileSize; ++i) DepthReadback[i] = clearedPicture[i];
    return StoreAndAdvance();
}

// What the depth pictures depend on, set whatever the caller left: every face reaches the
// depth buffer (no culling, no scissor, filled polygons), nearer or equal wins, and depth is
// cleared to 1. The caller's state, both matrices and the viewport are saved first and put
// back by LeaveCaptureState.
static void EnterCaptureState() {
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT | GL_POLYGON_BIT |
                 GL_TEXTURE_BIT | GL_LIGHTING_BIT | GL_TRANSFORM_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

static void LeaveCaptureState() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

void CaptureSteps(TCaptureDraw draw, const void* context) {
    EnterCaptureState();
    clearedPictureRead = false;  // the buffer or its clear value may have changed since
    bool done;
    do {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        BeginCaptureStep();
        done = draw(context) ? EndCaptureStep() : EndEmptyCaptureStep();
    } while (!done);
    LeaveCaptureState();
}

// The levels run from the room's least to its greatest world y, each raised by 7. y is a
// horizontal axis, not the height: the top layer looks down on the highest point only in a
// room that reaches further along +y than it rises (the café: y to 108, ceiling at 46).
static const float kLevelRaise = 7.0f;

void SetCaptureRangeOf(const TModel& room) {
    SetCaptureRange(ModelBound(room, 1, 0) + kLevelRaise, ModelBound(room, 1, 1) + kLevelRaise);
}

// Built for one capture and dropped after it; the room does not change in between.
static TCaptureBatches captureBatches;

// Only depth is read back: the batches go as bare vertex arrays, with no colour written and
// neither texture nor light, all of which CaptureSteps puts back.
static bool DrawStepBatch(const void*) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    return DrawCaptureBatch(captureBatches, TileRow, TileCol, HeightLayers[LayerIndex].level);
}

void CaptureRoom(const TModel& room) {
    SetCaptureRangeOf(room);
    BuildCaptureBatches(room, captureBatches);
    CaptureSteps(DrawStepBatch, nullptr);
    captureBatches = TCaptureBatches{};
}
