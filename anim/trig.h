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
// Every form runs the one kernel below (NearValues) on one, two or four lanes: a table of
// sin and cos at sixteenths and short series for the rest, in double, with a margin that
// tells when the double surely rounds to the library's float. A lane that cannot be sure
// (rare, and every |x| > 8, NaN and infinity) asks the library. Why that is exact, and
// the test that checks every float of the range: docs/why-identical.md.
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

// The lanes the kernel runs on: a double, or two or four side by side, with their bit
// patterns, their floats and the verdict of comparing floats (all ones where equal).
typedef double Doubles2 __attribute__((vector_size(16)));
typedef int64_t Bits2 __attribute__((vector_size(16)));
typedef float Floats2 __attribute__((vector_size(8)));
typedef int32_t Verdicts2 __attribute__((vector_size(8)));

template <class D>
struct TLanes;
template <>
struct TLanes<double> {
    typedef uint64_t Bits;
    typedef float Floats;
    typedef bool Verdicts;
};
template <>
struct TLanes<Doubles2> {
    typedef Bits2 Bits;
    typedef Floats2 Floats;
    typedef Verdicts2 Verdicts;
};

// Everything moves by reference: four lanes of doubles are an AVX type, which no function
// compiled without AVX may take or give by value.
template <class D, class B>
inline void ToBits(const D& v, B& bits) { std::memcpy(&bits, &v, sizeof bits); }
template <class B, class D>
inline void FromBits(const B& bits, D& v) { std::memcpy(&v, &bits, sizeof v); }

// |v|, and v with the sign of x (v not NaN): the scalar in its own registers, lanes by
// their sign bits.
inline void Magnitude(const double& v, double& out) { out = std::fabs(v); }
template <class D>
inline void Magnitude(const D& v, D& out) {
    typename TLanes<D>::Bits bits;
    ToBits(v, bits);
    FromBits(bits & INT64_MAX, out);
}
inline void WithSignOf(const double& v, const double& x, double& out) { out = v * std::copysign(1.0, x); }
template <class D>
inline void WithSignOf(const D& v, const D& x, D& out) {
    typename TLanes<D>::Bits bits, signs;
    ToBits(v, bits);
    ToBits(x, signs);
    FromBits(bits ^ (signs & INT64_MIN), out);
}

inline void ToFloats(const double& v, float& f) { f = static_cast<float>(v); }
inline void ToFloats(const Doubles2& v, Floats2& f) { f = __builtin_convertvector(v, Floats2); }

inline void TableRows(const uint64_t& j, double& s, double& c) {
    s = kTable[j][0];
    c = kTable[j][1];
}
inline void TableRows(const Bits2& j, Doubles2& s, Doubles2& c) {
    s = Doubles2{kTable[j[0]][0], kTable[j[1]][0]};
    c = Doubles2{kTable[j[0]][1], kTable[j[1]][1]};
}

#if defined(__x86_64__) && !defined(_WIN32)
typedef double Doubles4 __attribute__((vector_size(32)));
typedef int64_t Bits4 __attribute__((vector_size(32)));
typedef float Floats4 __attribute__((vector_size(16)));
typedef int32_t Verdicts4 __attribute__((vector_size(16)));
template <>
struct TLanes<Doubles4> {
    typedef Bits4 Bits;
    typedef Floats4 Floats;
    typedef Verdicts4 Verdicts;
};
inline void ToFloats(const Doubles4& v, Floats4& f) { f = __builtin_convertvector(v, Floats4); }
inline void TableRows(const Bits4& j, Doubles4& s, Doubles4& c) {
    s = Doubles4{kTable[j[0]][0], kTable[j[1]][0], kTable[j[2]][0], kTable[j[3]][0]};
    c = Doubles4{kTable[j[0]][1], kTable[j[1]][1], kTable[j[2]][1], kTable[j[3]][1]};
}
#endif

// What the kernel gives for each lane: the float of its sine and of its cosine, and whether
// each is surely the library's.
template <class D>
struct TNear {
    typename TLanes<D>::Floats sine, cosine;
    typename TLanes<D>::Verdicts sinSure, cosSure;
};

// The float of v, and whether every double within the margin of v (2^-40 of it plus
// `margin`) rounds to that float too.
template <class D>
__attribute__((always_inline)) inline void RoundSurely(const D& v, const D& margin, typename TLanes<D>::Floats& out,
                                                       typename TLanes<D>::Verdicts& sure) {
    D magnitude;
    Magnitude(v, magnitude);
    const D d = magnitude * 0x1p-40 + margin;
    typename TLanes<D>::Floats low, high;
    ToFloats(v, out);
    ToFloats(v - d, low);
    ToFloats(v + d, high);
    sure = low == high;
}

// The kernel. |x| = j / 16 + h with |h| <= 1/32, h exact; sin(a + h) = sin a + (sin a (cos h
// - 1) + cos a sin h) and its cosine twin, with sin h and cos h - 1 by their series to h^7
// and h^8. The margin's absolute part is needed only where the table is used (j > 0); a
// lane past the range, or NaN, finds its row from 8 (to stay in the table) and gets a
// margin of NaN, which is never sure.
template <class D>
__attribute__((always_inline)) inline void NearValues(const D& x, TNear<D>& out) {
    const D none = D{} + 0.0;
    D ax;
    Magnitude(x, ax);
    const auto inRange = ax <= kFastRange;
    const D at = inRange ? ax : none + kFastRange;

    const D biased = at * 16.0 + kRoundingBias;
    typename TLanes<D>::Bits biasedBits;
    ToBits(biased, biasedBits);
    const auto j = biasedBits & 0xFF;
    const D rounded = biased - kRoundingBias;  // j, as a double
    const D h = at - rounded * 0.0625;
    const D u = h * h;
    const D sinH = h + h * u * (-0x1.5555555555555p-3 + u * (0x1.1111111111111p-7 + u * -0x1.a01a01a01a01ap-13));
    const D cosH1 =
        u * (-0.5 + u * (0x1.5555555555555p-5 + u * (-0x1.6c16c16c16c17p-10 + u * 0x1.a01a01a01a01ap-16)));
    D s, c;
    TableRows(j, s, c);
    D sine;
    WithSignOf(s + (s * cosH1 + c * sinH), x, sine);  // sin(-x) = -sin(x), -0 included
    const D cosine = c + (c * cosH1 - s * sinH);

    const D margin = inRange ? (rounded != 0.0 ? none + 0x1p-54 : none) : none + NAN;
    RoundSurely(sine, margin, out.sine, out.sinSure);
    RoundSurely(cosine, margin, out.cosine, out.cosSure);
}

}  // namespace trig_detail

inline float TrigSin(float x) {
    trig_detail::TNear<double> at;
    trig_detail::NearValues(static_cast<double>(x), at);
    return at.sinSure ? at.sine : trig_detail::LibrarySin(x);
}

inline float TrigCos(float x) {
    trig_detail::TNear<double> at;
    trig_detail::NearValues(static_cast<double>(x), at);
    return at.cosSure ? at.cosine : trig_detail::LibraryCos(x);
}

inline void TrigSinCos(float x, float& sine, float& cosine) {
    trig_detail::TNear<double> at;
    trig_detail::NearValues(static_cast<double>(x), at);
    if (at.sinSure && at.cosSure) {
        sine = at.sine;
        cosine = at.cosine;
        return;
    }
    sine = trig_detail::LibrarySin(x);
    cosine = trig_detail::LibraryCos(x);
}

inline void TrigSin2(float a, float b, float& sinA, float& sinB) {
    trig_detail::TNear<trig_detail::Doubles2> at;
    trig_detail::NearValues(trig_detail::Doubles2{a, b}, at);
    sinA = at.sinSure[0] ? at.sine[0] : TrigSin(a);
    sinB = at.sinSure[1] ? at.sine[1] : TrigSin(b);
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
