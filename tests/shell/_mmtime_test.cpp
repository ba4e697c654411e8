// The frame timer over a fake multimedia timer: each case feeds a sequence of readings.
#include "shell/_mmtime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/winapi.h"

namespace {
std::vector<uint32_t> readings;
size_t nextReading = 0;
int readingsTaken = 0;
TIMECAPS fakeCaps = {0, 0};
std::vector<UINT> periodsRaised;
std::vector<UINT> capsSizesAsked;
}  // namespace

DWORD timeGetTime() {
    ++readingsTaken;
    return nextReading < readings.size() ? readings[nextReading++] : 0;
}

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size) {
    capsSizesAsked.push_back(size);
    *caps = fakeCaps;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
    periodsRaised.push_back(period);
    return TIMERR_NOERROR;
}

namespace {

// The module's state as the program starts: everything zero.
void ResetTimer() {
    timerCaps = {0, 0};
    lastTime = prevTime = lastDelta = 0;
    readings.clear();
    nextReading = 0;
    readingsTaken = 0;
    periodsRaised.clear();
    capsSizesAsked.clear();
}

struct DeltaCase {
    const char* name;
    std::vector<uint32_t> readings;
    std::vector<int32_t> deltas;
};

void PrintTo(const DeltaCase& c, std::ostream* os) { *os << c.name; }

const DeltaCase kDeltaCases[] = {
    // A call that finds no time passed repeats the difference before; twice in a row gives 0.
    {"RepeatedReadings", {1000, 1016, 1016, 1016, 1030}, {0, 16, 16, 0, 14}},
    {"FirstCallIsZero", {5000}, {0}},
    // The first call leaves the raw reading as its difference.
    {"SecondCallInSameMillisecond", {5000, 5000, 5020}, {0, 5000, 20}},
    // 2147483647 -> 2147483648 fails the signed comparison once.
    {"SignedWrapAt2To31", {2147483600u, 2147483647u, 2147483648u, 2147483660u}, {0, 47, 47, 12}},
    // 4294967295 -> small readings: wrap-around subtraction gives the right difference.
    {"WrapAt2To32", {4294967280u, 4294967290u, 4u, 20u}, {0, 10, 10, 16}},
    // A reading of exactly 0 at the wrap: that call and the next repeat the difference before them.
    {"ZeroReadingAtWrap", {4294967280u, 4294967290u, 0u, 7u, 20u}, {0, 10, 10, 6, 13}},
    {"ReadingGoesBackwards", {1000, 1016, 1010, 1020}, {0, 16, 16, 10}},
};

class TimerDeltaTest : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(TimerDeltaTest, GivesTheDifferencesOfTheReadings) {
    const DeltaCase& c = GetParam();
    ResetTimer();
    readings = c.readings;
    for (size_t i = 0; i < c.deltas.size(); ++i) {
        EXPECT_EQ(TimerDelta(), c.deltas[i]) << "call " << i + 1 << ", reading " << c.readings[i];
        EXPECT_EQ(static_cast<uint32_t>(lastTime), c.readings[i]) << "call " << i + 1;
    }
    EXPECT_EQ(readingsTaken, static_cast<int>(c.readings.size())) << "one reading per call";
}

INSTANTIATE_TEST_SUITE_P(Readings, TimerDeltaTest, ::testing::ValuesIn(kDeltaCases),
                         [](const ::testing::TestParamInfo<DeltaCase>& info) { return info.param.name; });

TEST(TimerDeltaTest, FirstCallKeepsTheRawReadingAsItsDifference) {
    ResetTimer();
    readings = {123456};
    TimerDelta();
    EXPECT_EQ(prevTime, 0);
    EXPECT_EQ(lastDelta, 123456);
}

TEST(TimerStartTest, RaisesTheResolutionToTheMinimumPeriod) {
    ResetTimer();
    fakeCaps = {3, 700};
    lastTime = 4000;
    prevTime = 3990;
    lastDelta = 10;
    TimerStart();
    EXPECT_EQ(timerCaps.periodMin, 3u);
    EXPECT_EQ(timerCaps.periodMax, 700u);
    ASSERT_EQ(capsSizesAsked.size(), 1u);
    EXPECT_EQ(capsSizesAsked[0], 8u);
    ASSERT_EQ(periodsRaised.size(), 1u);
    EXPECT_EQ(periodsRaised[0], 3u);
    // The readings are left alone and no reading is taken.
    EXPECT_EQ(readingsTaken, 0);
    EXPECT_EQ(lastTime, 4000);
    EXPECT_EQ(prevTime, 3990);
    EXPECT_EQ(lastDelta, 10);
}

}  // namespace
