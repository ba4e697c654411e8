// capture: the room rendered from straight above into ten height-field layers.
//
// Grid row R runs along world x from +150 (row 0) to -150 (row 767), column C along
// world y from -150 (column 0) to +150 (column 767); one sample is 100/256 units.
// The layers and the step counters are static storage.
#pragma once

#include <cstdint>

struct TModel;

constexpr int kGridSize = 768;
constexpr int kTileSize = 256;
constexpr int kLayerCount = 10;

// One layer: a sample d marks a surface 1 + 999 d below `level` (the orthographic box
// runs from 1 to 1000 units below the eye); 1 where nothing was drawn.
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

// Levels of layer 0 and layer 9; the others lie evenly between.
void SetCaptureRange(float low, float high);

// The range of a room's capture: its least and greatest world y, each raised by 7.
void SetCaptureRangeOf(const TModel& room);

// One step of a sequence of 90 (10 layers x 3 tile rows x 3 tile columns, layer fastest):
// with colour and depth cleared and the identity modelview loaded, BeginCaptureStep sets
// the camera over the step's tile (and the projection and viewport at a sequence's
// start); the caller draws the scene; EndCaptureStep reads the 256 x 256 depth tile into
// its layer, advances, and returns true after the 90th step.
void BeginCaptureStep();
bool EndCaptureStep();

// The 90 steps of one sequence between the levels last set: each clears depth, loads the
// identity, sets its camera, calls draw(context) and reads its tile back. A draw that returns
// false has drawn nothing at all: its step takes the picture of the cleared buffer, read at
// the first such step only. Needs only a current context: it sets the state the pictures
// depend on (depth test less-or-equal, depth written and cleared to 1, no culling, filled
// polygons, no scissor) and puts back the caller's enables, depth, colour, texture, lighting
// and polygon state, vertex arrays, both matrices, the matrix mode and the viewport
// afterwards, whatever draw changed among them.
using TCaptureDraw = bool (*)(const void* context);
void CaptureSteps(TCaptureDraw draw, const void* context);

// The whole start-up capture of a room, levels from its least and greatest y, each raised
// by 7, as CaptureSteps runs it.
void CaptureRoom(const TModel& room);
