// heightfield: ground following and wall push-out against the captured layers.
#pragma once

#include <cstdint>

// One cell of the push kernel: its distance from the kernel's centre in grid cells, its
// push along the grid-row and grid-column axes (world units before the per-pass 1/40),
// and whether it lies inside the circle.
struct TPushCell {
    float dist;
    float dx;
    float dy;
    uint8_t active;
};

constexpr int kKernelSize = 32;

// A run of active cells along one kernel row, inclusive.
struct TActiveRun {
    int32_t kernelRow;
    int32_t colFirst, colLast;
};

// The 32 x 32 cells, and the active ones among them as runs along the rows in the order a
// pass visits them (kernel row outer, column inner): at most every other cell starts one.
// The runs are BuildPushKernel's alone, made from the cells as it leaves them.
struct TPushKernel {
    TPushCell cells[kKernelSize][kKernelSize];
    TActiveRun runs[kKernelSize * kKernelSize / 2];
    int32_t runCount;
    int32_t activeCells;
};

extern TPushKernel PushKernel;

// The frame time in milliseconds that eases the drawn height; set before each call.
extern float CollisionFrameTime;

// The passes the last call made: 0 when it started off the grid, 100 when it gave up.
// Tests and the benchmark read it.
extern int32_t CollidePasses;

// Fills the kernel's cells of a circle of `diameter` grid cells (16: radius 8, 208 active
// cells; cells outside the circle only get active = 0), then its runs.
void BuildPushKernel(TPushKernel& kernel, int32_t diameter);

// The runs of the kernel's cells as they stand: for a kernel whose cells were set or
// changed by hand. The resolver finds the active cells by the runs, so a kernel changed in
// place is read as changed once it is built again.
void BuildPushKernel(TPushKernel& kernel);

// The layer with the lowest level strictly above `height`, the lowest index among equal
// levels, and 9 when no level is above.
int32_t PickLayer(float height);

// Reads the sample of that layer in the grid cell the resolver takes for world (x, y): 1
// where nothing was drawn below the layer's level. False, with depth untouched, when the
// cell is off the grid or there is no such layer.
bool LayerSample(int32_t layer, float x, float y, float& depth);

// Eases the drawn height z toward the ground height it was given (by CollisionFrameTime /
// 100: unchanged at 0 ms, landed at 100 ms), then runs passes, at most 100. A pass finds
// the point's grid cell (row from world x, +150 -> 0 .. -150 -> 767; column from world y,
// -150 -> 0 .. +150 -> 767; rounded to nearest, halves to even), picks the layer just
// above groundZ + probeHeight, sets groundZ to that layer's level - 999 x the point's
// sample, and lets every active kernel cell whose sample differs from the point's own by
// more than 5/999 (5 height units: a wall, a step, a drop or empty space) push the point
// away from it. A pass that pushed is followed by another. Neighbour cells off the grid
// are skipped; when the point's own cell is off the grid nothing is read: groundZ keeps
// its value and no (further) pass is made.
// A pass at a grid cell and layer the call has searched before finds the same walls in the
// same order, so it repeats that pass's steps instead of searching again; a run of such
// passes in one cell whose steps shift x and y by a fixed amount is taken in one go, with
// the same result (stepshift.h; docs/why-identical.md).
void CollideHeightField(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y, float probeHeight);
