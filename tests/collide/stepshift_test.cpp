#include "collide/stepshift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

float Pass(float v, const std::vector<double>& s) {
    for (double step : s) v = static_cast<float>(v + step);
    return v;
}

struct TRandom {
    uint64_t state;
    double Next() {  // 0 <= r < 1
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

// Wherever a shift is claimed, k passes taken one by one land exactly where k shifts do, for
// every k up to 100 whose passes start inside the claimed range. The values and steps are
// of the kind the push-out makes (a kernel cell's push / 40, of either sign, a few to a
// dozen a pass), from many power-of-two ranges, with some right at the ranges' edges and
// some steps that fall exactly halfway between two floats.
TEST(StepShiftTest, ClaimedShiftsEqualPassesTakenOneByOne) {
    TRandom rnd{42};
    int claimed = 0, tried = 0, passesCompared = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const int e = static_cast<int>(rnd.Next() * 16) - 8;
        float v = static_cast<float>(std::ldexp(1.0 + rnd.Next(), e)) * (rnd.Next() < 0.5 ? -1.0f : 1.0f);
        if (trial % 7 == 0) v = static_cast<float>(std::ldexp(1.0, e)) + (trial % 14 == 0 ? 1e-4f : -1e-4f);
        const double ulp = std::ldexp(1.0, std::ilogb(v) - 23);
        std::vector<double> s(1 + static_cast<int>(rnd.Next() * 12));
        for (double& step : s) {
            step = static_cast<double>(static_cast<float>((rnd.Next() * 4.2 - 2.1))) / 40;
            if (trial % 5 == 0) step = (std::floor(rnd.Next() * 8) + 0.5) * ulp * (rnd.Next() < 0.5 ? -1 : 1);
        }
        if (trial % 11 == 0) s.push_back(-s[0]);  // some passes nearly or wholly cancel
        ++tried;
        TStepShift shift{};
        if (!FindStepShift(v, s.data(), static_cast<int32_t>(s.size()), shift)) continue;
        ++claimed;
        float stepwise = v;
        for (int k = 1; k <= 100; ++k) {
            const double start = v + (k - 1) * shift.perPass;
            if (!(start >= shift.low && start <= shift.high)) break;
            stepwise = Pass(stepwise, s);
            const float shifted = static_cast<float>(v + k * shift.perPass);
            ++passesCompared;
            ASSERT_TRUE(SameBits(stepwise, shifted)) << "v " << v << ", pass " << k << ": " << stepwise << " one by one, "
                                                     << shifted << " shifted";
        }
    }
    // Both answers come up often enough for the comparison to mean something.
    EXPECT_GT(claimed, tried / 4);
    EXPECT_LT(claimed, tried);
    EXPECT_GT(passesCompared, 100000);
}

struct TShiftCase {
    const char* name;
    float v;
    std::vector<double> steps;
    bool found;
    double perPass;
};

void PrintTo(const TShiftCase& c, std::ostream* os) { *os << c.name; }

class StepShiftCaseTest : public testing::TestWithParam<TShiftCase> {};

TEST_P(StepShiftCaseTest, FindsTheShiftOrDeclines) {
    const TShiftCase& c = GetParam();
    TStepShift shift{};
    ASSERT_EQ(FindStepShift(c.v, c.steps.data(), static_cast<int32_t>(c.steps.size()), shift), c.found);
    if (!c.found) return;
    EXPECT_EQ(shift.perPass, c.perPass);
    EXPECT_LE(shift.low, c.v);
    EXPECT_GE(shift.high, c.v);
}

const double kUlpAt1 = 1.0 / 8388608.0;  // float step in [1, 2)

INSTANTIATE_TEST_SUITE_P(
    Cases, StepShiftCaseTest,
    testing::Values(
        TShiftCase{"WholeFloatSteps", 1.5f, {3 * kUlpAt1, -kUlpAt1}, true, 2 * kUlpAt1},
        TShiftCase{"StepRoundsToNearest", 1.5f, {0.3 * kUlpAt1, 0.7 * kUlpAt1, 0.7 * kUlpAt1}, true, 2 * kUlpAt1},
        TShiftCase{"NegativeValue", -1.5f, {3 * kUlpAt1}, true, 3 * kUlpAt1},
        // Halfway between two floats the sum rounds to the even one: which one that is
        // depends on v's last bit. From an even v that is v itself, at every pass.
        TShiftCase{"HalfwayStepFromOddDeclines", 1.5f + static_cast<float>(kUlpAt1), {0.5 * kUlpAt1}, false, 0},
        TShiftCase{"HalfwayStepFromEvenStays", 1.5f, {0.5 * kUlpAt1}, true, 0},
        // Too near 2, where the float step doubles.
        TShiftCase{"NearTheTopOfItsRangeDeclines", 2.0f - static_cast<float>(kUlpAt1), {kUlpAt1}, false, 0},
        TShiftCase{"NearTheBottomOfItsRangeDeclines", 1.0f, {-kUlpAt1}, false, 0},
        // A pass that brings v back leaves it at every pass, even where steps cross ranges.
        TShiftCase{"PassThatComesBackStays", 1.0f, {0.25, -0.25}, true, 0},
        TShiftCase{"ZeroThatComesBackStays", 0.0f, {0.25, -0.25}, true, 0},
        TShiftCase{"NegativeZeroComingBackPositiveDeclines", -0.0f, {0.25, -0.25}, false, 0},
        TShiftCase{"NearlyCancellingStepsAtZeroDecline", 0.0f, {1e-3, -1e-3}, false, 0},
        TShiftCase{"NotANumberDeclines", NAN, {kUlpAt1}, false, 0},
        TShiftCase{"InfinityDeclines", INFINITY, {kUlpAt1}, false, 0}),
    [](const testing::TestParamInfo<TShiftCase>& info) { return std::string(info.param.name); });

}  // namespace
