// heightfield: ground following and wall push-out against the captured layers.
//
// CollideHeightField(kernel, x, groundZ, z, y, probeHeight) eases the drawn height z toward
// the ground, then runs passes (at most 100): pick the layer just above groundZ +
// probeHeight, read the ground under (x, y), and let every kernel cell whose sample lies
// more than 5 height units above or below the point's own push the point away. A pass that
// pushed is followed by another. When the point's own cell is off the grid it keeps its
// ground height and no pass is made.
//
// BuildPushKernel(kernel, diameter) fills the 32 x 32 kernel of directions and weights;
// PickLayer(height) gives the layer with the lowest level strictly above height (9 if none).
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

void BuildPushKernel(TPushKernel& kernel, int32_t diameter);
int32_t PickLayer(float height);
void CollideHeightField(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y, float probeHeight);
