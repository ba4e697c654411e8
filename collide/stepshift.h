// stepshift: many passes of the same push steps on one coordinate at once, exactly.
//
// A pass moves a coordinate by steps taken one at a time, each sum rounded to a float:
// v = float(v + s[0]), then v = float(v + s[1]), and so on. Near v, away from the edges of
// its power-of-two range, such a pass often shifts v by a fixed number of float steps, and
// k passes by k times that (docs/why-identical.md).
#pragma once

#include <cstdint>

struct TStepShift {
    double perPass;   // what one pass adds, a whole number of float steps at v
    double low, high; // the values a pass may start from and still add exactly that
};

// Finds the shift of one pass of steps s[0..n) started from v (0, from v only, for a pass
// that leaves v as it was). False when it cannot be shown to hold (v not finite, too small
// or too near the edge of its range, or a step whose rounding depends on v's last bit);
// the pass must then be taken step by step.
bool FindStepShift(float v, const double* s, int32_t n, TStepShift& shift);
