#include "collide/_vec2d.h"

#include <cmath>

// Squares and sums are taken in double so that tiny vectors do not underflow to a zero
// length; every value kept is rounded to a float.
static float Length2D(float x, float y) {
    double sum = static_cast<double>(x) * x + static_cast<double>(y) * y;
    return static_cast<float>(std::sqrt(sum));
}

TVec2 Normalize2D(TVec2 v) {
    float length = Length2D(v.x, v.y);
    // The zero vector has no direction: coinciding points stay where they are.
    if (length == 0.0f) return TVec2{0.0f, 0.0f};
    return TVec2{static_cast<float>(static_cast<double>(v.x) / length),
                 static_cast<float>(static_cast<double>(v.y) / length)};
}

bool SeparateCircles(TVec2& a, TVec2& b, float ra, float rb, int32_t moveA, int32_t moveB) {
    TVec2 newA = a;
    TVec2 newB = b;
    TVec2 d{a.x - b.x, a.y - b.y};
    float dist = Length2D(d.x, d.y);
    TVec2 n = Normalize2D(d);  // from b toward a
    double reach = static_cast<double>(ra) + rb;
    bool overlapped = reach > dist;
    if (overlapped) {
        float overlap = static_cast<float>(reach - dist);
        double half = static_cast<double>(overlap) / 2;
        newA.x = static_cast<float>(newA.x + n.x * half);
        newA.y = static_cast<float>(newA.y + n.y * half);
        newB.x = static_cast<float>(newB.x - n.x * half);
        newB.y = static_cast<float>(newB.y - n.y * half);
    }
    // Only a flag of exactly -1 writes a point back, whether or not the circles met.
    if (moveA == -1) a = newA;
    if (moveB == -1) b = newB;
    return overlapped;
}
