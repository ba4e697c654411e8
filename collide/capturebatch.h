// capturebatch: the room compiled once for the capture, tile by tile, depth only: each of
// the 9 tiles keeps the faces whose bounds meet its view, as indexed triangles in capture
// space (one vertex array, one draw), ordered by their lowest height so that a layer draws
// only the faces that reach below its near plane. Why its layers are the plain draw's bit
// for bit: docs/why-identical.md.
#pragma once

#include <cstdint>
#include <vector>

struct TModel;

constexpr int kCaptureTiles = 3;  // tile rows and tile columns

// One tile's faces. A face of corners 0..n-1 becomes the triangles (1, 2, 0), (2, 3, 0), ...:
// those Mesa draws a GL_POLYGON of it as, corners in the same order.
struct TCaptureTileBatch {
    std::vector<float> positions;      // capture-space corners, x y z each
    std::vector<uint32_t> indices;     // three per triangle
    std::vector<float> faceLow;        // lowest capture y of each face, ascending
    std::vector<uint32_t> indicesEnd;  // indices taken by faces 0..i
};

struct TCaptureBatches {
    TCaptureTileBatch tiles[kCaptureTiles][kCaptureTiles];
};

// Sorts the room's faces into the tiles. The room must not change until the capture ends.
void BuildCaptureBatches(const TModel& room, TCaptureBatches& batches);

// Draws the faces of tile (tileRow, tileCol) that a layer at `level` can see, through the
// vertex array; false when there are none and nothing was drawn. Needs the capture's
// camera set and GL_VERTEX_ARRAY enabled.
bool DrawCaptureBatch(const TCaptureBatches& batches, int32_t tileRow, int32_t tileCol, float level);
