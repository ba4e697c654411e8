#include "collide/stepshift.h"

#include <cmath>
#include <cstring>

// Below this the float steps get too fine to be worth it, and denormals are excluded.
static const float kSmallest = 1.0f / 1048576.0f;

// A pass that brings v back to itself bit for bit does so at every pass after it, since
// what a pass does depends on nothing but v: the shift is 0 from v alone.
static bool StaysPut(float v, const double* s, int32_t n, TStepShift& shift) {
    float w = v;
    for (int32_t i = 0; i < n; ++i) w = static_cast<float>(w + s[i]);
    if (std::memcmp(&w, &v, sizeof v) != 0) return false;
    shift = TStepShift{0.0, v, v};
    return true;
}

static bool ShiftsAlike(float v, const double* s, int32_t n, TStepShift& shift) {
    if (std::fabs(v) < kSmallest || n <= 0) return false;
    const int e = std::ilogb(v);
    const double bottom = std::ldexp(1.0, e), top = 2.0 * bottom;  // |v| lies in [bottom, top)
    const double ulp = std::ldexp(1.0, e - 23);
    // Every value a pass passes through lies within `reach` of where it started: the steps
    // rounded to floats add up to at most their size plus half a float step each, and the
    // unrounded sum lies within half a step of its float.
    double reach = (n + 2) * ulp;
    for (int32_t i = 0; i < n; ++i) reach += std::fabs(s[i]);
    const double low = bottom + reach, high = top - reach;  // for |v|
    const double a = std::fabs(static_cast<double>(v));
    if (!(low <= high && a >= low && a <= high)) return false;
    // A neighbour of v with the other last bit, inside the range too.
    const double neighbour = a + ulp <= high ? static_cast<double>(v) + std::copysign(ulp, v)
                                             : static_cast<double>(v) - std::copysign(ulp, v);
    const float w = static_cast<float>(neighbour);
    if (!(std::fabs(neighbour) >= low && std::fabs(neighbour) <= high)) return false;
    double total = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        // Within one range a rounded step moves every value of the same last bit alike; if
        // both last bits agree, it moves every value alike.
        const double step = static_cast<double>(static_cast<float>(v + s[i])) - v;
        const double other = static_cast<double>(static_cast<float>(w + s[i])) - w;
        if (step != other) return false;
        total += step;
    }
    shift.perPass = total;
    shift.low = v > 0 ? low : -high;
    shift.high = v > 0 ? high : -low;
    return true;
}

bool FindStepShift(float v, const double* s, int32_t n, TStepShift& shift) {
    if (!std::isfinite(v)) return false;
    return ShiftsAlike(v, s, n, shift) || StaysPut(v, s, n, shift);
}
