// lanes: four float lanes, lowered to SSE by GCC and Clang, for the matrix columns of the
// pose and the skinning. A lane operation is the same IEEE float operation as its scalar
// form, so code that keeps the scalar order of products and sums gets the scalar bits
// (docs/why-identical.md).
// Alignment 4 so that spills need no aligned stack (the 32-bit Windows build cannot count
// on one).
#pragma once

#include <cstring>

typedef float Lanes4 __attribute__((vector_size(16), aligned(4)));

inline Lanes4 LoadLanes(const float* p) {
    Lanes4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreLanes(float* p, const Lanes4& v) { std::memcpy(p, &v, sizeof v); }

inline Lanes4 Splat(float f) { return Lanes4{f, f, f, f}; }

// Lanes 0 to 2 of v with lane 3 set to w: a move of bits, so -0 stays -0.
inline Lanes4 WithLane3(const Lanes4& v, float w) { return __builtin_shufflevector(v, Splat(w), 0, 1, 2, 7); }
