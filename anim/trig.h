// trig: the sine and cosine of a float, as the C library's double functions give them
// rounded once to float, in a fraction of their time.
//
//   TrigSin(x)            == static_cast<float>(std::sin(static_cast<double>(x)))
//   TrigCos(x)            == static_cast<float>(std::cos(static_cast<double>(x)))
//   TrigSinCos(x, s, c)   both at once, from one table entry
//   TrigSin2(a, b, sa, sb)   the sines of two arguments side by side in two lanes
//   TrigSin4Avx(x, s)        four at once in AVX lanes, where TRIG_HAS_SIN4_AVX is defined
//                            (x86-64 Linux builds), for a caller that has checked for AVX
//   TrigSinCos4Avx(x, s, c)  the same with the cosines
//   TrigSinCosMany(x, s, c, n)   n of each, four lanes at a time where it can, on any build
//
// Why not simply call std::sin: the skeleton turns every node by two sines a frame and
// the reader makes twelve of them for every node of every key frame; the library call is
// most of that time. Why double rounded to float at all: the float functions of glibc and
// msvcrt differ in the last bit; the double results rounded to float do not.
//
// How it stays exact: for |x| <= 8 the value is made in double from a table of sin and
// cos at sixteenths (correctly rounded) and short series for the rest h, which is exact
// (|h| <= 1/32): sin(a + h) = sin a + (sin a (cos h - 1) + cos a sin h). That is within
// 2^-52 |value| + 2^-55 of the true sine; the library's double is within one unit of its
// last place of it. So when everything within 2^-40 |value| + 2^-54 of our double rounds
// to one float, the library's double rounds to that float as well. The rare value too
// near the middle between two floats, and every |x| > 8, NaN and infinity, goes to the
// library itself. Every float of the fast range is checked against the library in the
// tests.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace trig_detail {

// The library's answer, for the few arguments the fast path leaves to it.
float LibrarySin(float x);
float LibraryCos(float x);

// sin(j / 16) and cos(j / 16) for j = 0 to 128, correctly rounded.
extern const double kTable[129][2];

constexpr double kFastRange = 8.0;
// Adding it to a double of 0 to 2^51 leaves the nearest integer in the low bits.
constexpr double kRoundingBias = 0x1.8p52;

inline uint64_t BitsOf(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The sine and cosine of |x| <= 8 in double, from |x| = j / 16 + h, |h| <= 1/32, where h
// is exact (x is a float of at most 24 bits below 8): sin a + (sin a (cos h - 1) + cos a
// sin h) and its cosine twin, with sin h and cos h - 1 by their series to h^7 and h^8 (the
// first term left out is below 2^-63 of the value).
struct TNear {
    double sinAbs, cosAbs;
    bool tableUsed;  // j > 0: the margin needs its absolute part
};

inline TNear NearValues(double ax)
{
    const double biased = ax * 16.0 + kRoundingBias;
    const int j = static_cast<int>(BitsOf(biased) & 0xFF);
    const double h = ax - (biased - kRoundingBias) * 0.0625;
    const double u = h * h;
    const double sinH = h + h * u * (-0x1.5555555555555p-3 + u * (0x1.1111111111111p-7 + u * -0x1.a01a01a01a01ap-13));
    const double cosH1 =
        u * (-0.5 + u * (0x1.5555555555555p-5 + u * (-0x1.6c16c16c16c17p-10 + u * 0x1.a01a01a01a01ap-16)));
    const double s = kTable[j][0], c = kTable[j][1];
    return TNear{s + (s * cosH1 + c * sinH), c + (c * cosH1 - s * sinH), j != 0};
}

// The float of v when every double within the margin of it gives that float; false otherwise.
// The absolute part of the margin is needed only where the table is used: at j = 0 the
// value is h's own series, exact to its last bits.
inline bool RoundsSurely(double v, bool tableUsed, float& out)
{
    const double d = std::fabs(v) * 0x1p-40 + (tableUsed ? 0x1p-54 : 0.0);
    out = static_cast<float>(v);
    return static_cast<float>(v - d) == static_cast<float>(v + d);
}

inline bool InFastRange(float x) { return x >= -kFastRange && x <= kFastRange; }

inline double AbsOf(float x) { return std::fabs(static_cast<double>(x)); }

// v negated when x is negative, -0 included: sin(-x) = -sin(x).
inline double WithSignOf(double v, float x) { return v * std::copysign(1.0, static_cast<double>(x)); }

}  // namespace trig_detail

inline float TrigSin(float x)
{
    using namespace trig_detail;
    float out;
    if (InFastRange(x)) {
        const TNear at = NearValues(AbsOf(x));
        if (RoundsSurely(WithSignOf(at.sinAbs, x), at.tableUsed, out)) return out;
    }
    return LibrarySin(x);
}

inline float TrigCos(float x)
{
    using namespace trig_detail;
    float out;
    if (InFastRange(x)) {
        const TNear at = NearValues(AbsOf(x));
        if (RoundsSurely(at.cosAbs, at.tableUsed, out)) return out;
    }
    return LibraryCos(x);
}

inline void TrigSinCos(float x, float& sine, float& cosine)
{
    using namespace trig_detail;
    if (InFastRange(x)) {
        const TNear at = NearValues(AbsOf(x));
        const bool sinSure = RoundsSurely(WithSignOf(at.sinAbs, x), at.tableUsed, sine);
        const bool cosSure = RoundsSurely(at.cosAbs, at.tableUsed, cosine);
        if (sinSure && cosSure) return;
    }
    sine = LibrarySin(x);
    cosine = LibraryCos(x);
}

namespace trig_detail {

typedef double Doubles2 __attribute__((vector_size(16)));
typedef int64_t Masks2 __attribute__((vector_size(16)));
typedef float Floats2 __attribute__((vector_size(8)));

inline Doubles2 LanesFromBits(Masks2 b)
{
    Doubles2 v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

inline Masks2 LaneBits(Doubles2 v)
{
    Masks2 b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace trig_detail

// NearValues, RoundsSurely and WithSignOf of the scalar path, lane by lane: the same
// double operations, so the same floats; a lane that cannot be sure goes the scalar way.
inline void TrigSin2(float a, float b, float& sinA, float& sinB)
{
    using namespace trig_detail;
    const Masks2 absMask = {0x7FFFFFFFFFFFFFFFll, 0x7FFFFFFFFFFFFFFFll};
    const Doubles2 x = {a, b};
    const Masks2 signs = LaneBits(x) & ~absMask;
    const Doubles2 ax = LanesFromBits(LaneBits(x) & absMask);
    const Doubles2 biased = ax * 16.0 + kRoundingBias;
    const Masks2 j = LaneBits(biased) & 0xFF;
    const Doubles2 h = ax - (biased - kRoundingBias) * 0.0625;
    const Doubles2 u = h * h;
    const Doubles2 sinH = h + h * u * (-0x1.5555555555555p-3 + u * (0x1.1111111111111p-7 + u * -0x1.a01a01a01a01ap-13));
    const Doubles2 cosH1 =
        u * (-0.5 + u * (0x1.5555555555555p-5 + u * (-0x1.6c16c16c16c17p-10 + u * 0x1.a01a01a01a01ap-16)));
    // A lane out of range (its j may be anything) reads entry 0 and goes the scalar way.
    const int64_t j0 = j[0] <= 128 ? j[0] : 0, j1 = j[1] <= 128 ? j[1] : 0;
    const Doubles2 s = {kTable[j0][0], kTable[j1][0]};
    const Doubles2 c = {kTable[j0][1], kTable[j1][1]};
    const Doubles2 v = LanesFromBits(LaneBits(s + (s * cosH1 + c * sinH)) ^ signs);
    const Masks2 tableUsed = j != 0;
    const Doubles2 d = LanesFromBits(LaneBits(v) & absMask) * 0x1p-40 + LanesFromBits(tableUsed & LaneBits(Doubles2{0x1p-54, 0x1p-54}));
    const Floats2 out = __builtin_convertvector(v, Floats2);
    const Floats2 low = __builtin_convertvector(v - d, Floats2), high = __builtin_convertvector(v + d, Floats2);
    const bool inRange = ax[0] <= kFastRange && ax[1] <= kFastRange;
    sinA = inRange && low[0] == high[0] ? out[0] : TrigSin(a);
    sinB = inRange && low[1] == high[1] ? out[1] : TrigSin(b);
}

#if defined(__x86_64__) && !defined(_WIN32)
#define TRIG_HAS_SIN4_AVX 1
// TrigSin2's double operations in four AVX lanes; for callers that have checked the
// processor has AVX.
__attribute__((target("avx"))) void TrigSin4Avx(const float* x, float* sines);
// And the cosines beside them, as TrigSinCos gives them.
__attribute__((target("avx"))) void TrigSinCos4Avx(const float* x, float* sines, float* cosines);
#endif

// TrigSinCos of each of count arguments: four at a time where the build and the processor
// have AVX, one at a time elsewhere, the same floats either way.
void TrigSinCosMany(const float* x, float* sines, float* cosines, size_t count);
