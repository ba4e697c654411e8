// capture: the room rendered from straight above into ten height-field layers.
//
// A sequence is 90 steps: 10 layers x 3 tile rows x 3 tile columns, layer fastest. For
// each step the caller clears colour and depth, loads the identity modelview, calls
// BeginCaptureStep, draws the scene with DrawModelForCapture, and calls EndCaptureStep,
// which reads the 256 x 256 depth tile into its layer and returns true after step 90.
// The orthographic box is 100 x 100 units with near 1 and far 1000 below the eye, so a
// sample d marks a surface 1 + 999 d below the layer's level; 1 where nothing was drawn.
//
// Grid row R runs along world x from +150 (row 0) to -150 (row 767), column C along
// world y from -150 (column 0) to +150 (column 767); one sample is 100/256 units.
// CaptureRoom(room) is the whole start-up capture: the levels from the room's least and
// greatest y, each raised by 7, then all 90 steps drawn with DrawModelForCapture, with no
// swap in between. It needs a current context with culling off and leaves the capture's
// projection and viewport set.
//
// SetViewProjection(w, h) sets the main perspective (90 degrees, near 1, far 1000).
// All storage is static; nothing is allocated.
#pragma once

#include <cstdint>

struct TModel;

constexpr int kGridSize = 768;
constexpr int kTileSize = 256;
constexpr int kLayerCount = 10;

struct THeightLayer {
    float depth[kGridSize * kGridSize];
    float level;
};

extern THeightLayer HeightLayers[kLayerCount];
extern float DepthReadback[kTileSize * kTileSize];

extern float CaptureLow, CaptureHigh;
extern int32_t LayerIndex, TileRow, TileCol;
extern int32_t LayerCount, TileRows, TileCols;
extern uint8_t CaptureStart;

void SetCaptureRange(float low, float high);
void BeginCaptureStep();
bool EndCaptureStep();
void CaptureRoom(const TModel& room);
void SetViewProjection(int32_t width, int32_t height);
