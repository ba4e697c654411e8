// vec2d: 2D vectors in the ground plane and the separation of two circles.
//
// Normalize2D(v) returns v scaled to length 1, or (0, 0) for the zero vector.
// SeparateCircles(a, b, ra, rb, moveA, moveB) pushes overlapping circles apart, each
// point by half the overlap along the line through both; a point is written back only
// when its flag is -1. Returns true when the circles overlapped.
#pragma once

#include <cstdint>

struct TVec2 {
    float x, y;
};

TVec2 Normalize2D(TVec2 v);
bool SeparateCircles(TVec2& a, TVec2& b, float ra, float rb, int32_t moveA, int32_t moveB);
