// vec2d: 2D vectors in the ground plane and the separation of two circles.
#pragma once

#include <cstdint>

struct TVec2 {
    float x, y;
};

// v scaled to length 1, or (0, 0) for the zero vector.
TVec2 Normalize2D(TVec2 v);

// Pushes overlapping circles apart, each point by half the overlap along the line through
// both; a point is written back only when its flag is -1. True when the circles overlapped.
bool SeparateCircles(TVec2& a, TVec2& b, float ra, float rb, int32_t moveA, int32_t moveB);
