// heightfield: ground following and wall push-out against the captured layers.
//
// CollideHeightField(kernel, x, groundZ, z, y, probeHeight) first eases the drawn height z
// toward the ground height it was given (by CollisionFrameTime / 100: unchanged at 0 ms,
// landed at 100 ms), then runs passes, at most 100. A pass finds the point's grid cell
// (row from world x, +150 -> 0 .. -150 -> 767; column from world y, -150 -> 0 .. +150 ->
// 767; rounded to nearest, halves to even), picks the layer just above groundZ +
// probeHeight, sets groundZ to that layer's level - 999 x the point's sample, and lets
// every active kernel cell whose sample differs from the point's own by more than 5/999
// (5 height units: a wall, a step, a drop or empty space) push the point away from it.
// A pass that pushed is followed by another. Neighbour cells off the grid are skipped.
// When the point's own cell is off the grid nothing is read: groundZ keeps its value and
// no (further) pass is made. The kernel is only read; the call behaves as if it copied it.
//
// CollidePasses holds the number of passes the last call made (0 when it started off the
// grid, 100 when it gave up); tests and the benchmark read it.
//
// BuildPushKernel(kernel, diameter) fills the 32 x 32 kernel of weights and directions of
// a circle of that diameter in grid cells (16: radius 8, 208 active cells); cells outside
// the circle only get active = 0. PickLayer(height) gives the layer with the lowest level
// strictly above height, the lowest index among equal levels, and 9 if no level is above.
//
// LayerSample(layer, x, y, depth) reads the sample of that layer in the grid cell the
// resolver takes for world (x, y): 1 where nothing was drawn below the layer's level.
// False, with depth untouched, when the cell is off the grid or there is no such layer.
#pragma once

#include <cstdint>

struct TPushCell {
    float dist;
    float dx;
    float dy;
    uint8_t active;
};

constexpr int kKernelSize = 32;
using TPushKernel = TPushCell[kKernelSize][kKernelSize];

extern TPushKernel PushKernel;
extern float CollisionFrameTime;
extern int32_t CollidePasses;

void BuildPushKernel(TPushKernel& kernel, int32_t diameter);
int32_t PickLayer(float height);
bool LayerSample(int32_t layer, float x, float y, float& depth);
void CollideHeightField(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y, float probeHeight);
