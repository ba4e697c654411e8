// trig: every fast sine and cosine is the library's double rounded once to float, bit for
// bit: on the arguments where the fast path is most likely to go wrong, and on every float
// of the range it serves.
#include "anim/trig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Under the sanitizers (an unoptimised build, twenty times slower) the sweep takes every
// 61st float: enough for the memory checks, while the proof is the optimised build's.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kSweepStride = 61;
#else
constexpr uint32_t kSweepStride = 1;
#endif

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float FromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

float LibSin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float LibCos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

// Bits compared, so that -0 against 0 and one NaN against another both count; NaN is
// taken as NaN whatever its payload.
bool Same(float a, float b) { return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)); }

#ifdef TRIG_HAS_SIN4_AVX
const bool hasAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
#endif

// TrigSin4Avx and TrigSinCos4Avx, where this build and processor have them, against the
// library in every lane.
bool FourLanesMatch(const float (&x)[4]) {
#ifdef TRIG_HAS_SIN4_AVX
    if (hasAvx) {
        float sines[4], pairedSines[4], cosines[4];
        TrigSin4Avx(x, sines);
        TrigSinCos4Avx(x, pairedSines, cosines);
        auto same = [&](float got, float want, int i) { return Bits(got) == Bits(want) || (std::isnan(got) && std::isnan(x[i])); };
        for (int i = 0; i < 4; ++i)
            if (!same(sines[i], LibSin(x[i]), i) || !same(pairedSines[i], LibSin(x[i]), i) ||
                !same(cosines[i], LibCos(x[i]), i))
                return false;
    }
#endif
    (void)x;
    return true;
}

// All the ways of asking, against the library; the pair is asked with x in either lane.
::testing::AssertionResult AllMatch(float x) {
    const float s = LibSin(x), c = LibCos(x);
    float sinCosS = 0, sinCosC = 0, pairA = 0, pairB = 0, pairC = 0, pairD = 0;
    TrigSinCos(x, sinCosS, sinCosC);
    const float partner = 0.75f;
    TrigSin2(x, partner, pairA, pairB);
    TrigSin2(partner, x, pairC, pairD);
    if (Same(TrigSin(x), s) && Same(TrigCos(x), c) && Same(sinCosS, s) && Same(sinCosC, c) && Same(pairA, s) &&
        Same(pairD, s) && Same(pairB, LibSin(partner)) && Same(pairC, LibSin(partner)) &&
        FourLanesMatch({x, partner, -x, 2.5f}) && FourLanesMatch({partner, x, 1e30f, x}))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "x = " << std::hexfloat << x << ": sin " << TrigSin(x) << " / " << s
                                         << ", cos " << TrigCos(x) << " / " << c << ", sincos " << sinCosS << " "
                                         << sinCosC << ", pair " << pairA << " " << pairD;
}

TEST(Trig, ArgumentsAtTheEdgesOfEveryStep) {
    std::vector<float> cases = {0.0f,
                                -0.0f,
                                std::numeric_limits<float>::denorm_min(),
                                -std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::min(),
                                1e-20f,
                                -3e-8f,
                                8.0f,
                                -8.0f,
                                std::nextafter(8.0f, 9.0f),
                                std::nextafter(-8.0f, -9.0f),
                                100.0f,
                                -12345.678f,
                                1e30f,
                                std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN()};
    // The table's steps (j / 16) and the rounding points between them ((j + 1/2) / 16), a
    // few floats either side.
    for (int j = 0; j <= 128; ++j) {
        for (float at : {j / 16.0f, (j + 0.5f) / 16.0f}) {
            float below = at, above = at;
            for (int k = 0; k < 3; ++k) {
                below = std::nextafter(below, -1.0f);
                above = std::nextafter(above, 9.0f);
                cases.push_back(below);
                cases.push_back(above);
            }
            cases.push_back(at);
            cases.push_back(-at);
        }
    }
    // Where the sine or the cosine is nearly 0: the floats around every multiple of pi/2.
    for (int k = 1; k <= 5; ++k) {
        float x = static_cast<float>(k * 1.5707963267948966);
        for (int i = 0; i < 64; ++i) x = std::nextafter(x, 0.0f);
        for (int i = 0; i < 128; ++i, x = std::nextafter(x, 9.0f)) {
            cases.push_back(x);
            cases.push_back(-x);
        }
    }
    for (float x : cases) EXPECT_TRUE(AllMatch(x));
    // The batch, over a count that leaves a tail of single arguments, starting at every offset.
    for (size_t first = 0; first < 4; ++first) {
        const size_t count = cases.size() - first;
        std::vector<float> sines(count), cosines(count);
        TrigSinCosMany(cases.data() + first, sines.data(), cosines.data(), count);
        for (size_t i = 0; i < count; ++i) {
            const float x = cases[first + i];
            EXPECT_TRUE(Same(sines[i], LibSin(x)) && Same(cosines[i], LibCos(x))) << std::hexfloat << x;
        }
    }
}

// The proof of the fast path on this system: every float from -8 to 8, in as many threads
// as the machine has, on every path.
TEST(Trig, EveryFloatOfTheFastRange) {
    const uint32_t positiveEnd = Bits(8.0f) + 1;  // the floats 0 to 8 are the bit patterns below
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<uint64_t> mismatches{0};
    std::atomic<uint32_t> firstBad{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            uint64_t bad = 0;
            for (uint32_t b = t * kSweepStride; b < positiveEnd; b += threads * kSweepStride) {
                for (uint32_t sign : {0u, 0x80000000u}) {
                    const float x = FromBits(b | sign);
                    const float s = LibSin(x), c = LibCos(x);
                    float pa, pb, sc, cc;
                    TrigSin2(x, x, pa, pb);
                    TrigSinCos(x, sc, cc);
                    if (Bits(TrigSin(x)) != Bits(s) || Bits(TrigCos(x)) != Bits(c) || Bits(pa) != Bits(s) ||
                        Bits(pb) != Bits(s) || Bits(sc) != Bits(s) || Bits(cc) != Bits(c) ||
                        !FourLanesMatch({x, FromBits(b ^ 1), -x, FromBits((b + 7) | sign)})) {
                        if (bad++ == 0) firstBad = b | sign;
                    }
                }
            }
            mismatches += bad;
        });
    }
    for (std::thread& th : pool) th.join();
    EXPECT_EQ(mismatches.load(), 0u) << "first at x = " << std::hexfloat << FromBits(firstBad.load());
}

}  // namespace
