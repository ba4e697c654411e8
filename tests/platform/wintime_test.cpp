// The platform's millisecond clock: monotonic, in milliseconds, truncated to 32 bits.
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

namespace {

// Seconds are widened to 64 bits before the multiplication, and only the finished sum is cut to 32
// bits, so the result wraps just as a 32-bit millisecond counter does.
uint32_t MonotonicMs() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

TEST(WinTimeTest, ReadingsAreTheMonotonicClockInMillisecondsModulo2To32) {
    // The two outer readings enclose the calls under test. Across a wrap, before = 4294967295,
    // timer = 1 and after = 2 give differences of 2 and 3, so the comparison still holds.
    const uint32_t before = MonotonicMs();
    const uint32_t timer = timeGetTime();
    const uint32_t ticks = GetTickCount();
    const uint32_t after = MonotonicMs();
    // Modular comparisons, so the test holds across the 2^32 wrap too.
    EXPECT_LE(timer - before, after - before);
    EXPECT_LE(ticks - before, after - before);
    // Had ticks come out earlier than timer, the unsigned difference would be huge and fail.
    EXPECT_LE(ticks - timer, after - before);
}

TEST(WinTimeTest, AdvancesByAtLeastTheTimeSlept) {
    const uint32_t start = timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(timeGetTime() - start, 30u);
}

TEST(WinTimeTest, NeverRunsBackwards) {
    uint32_t previous = timeGetTime();
    for (int i = 0; i < 100000; ++i) {
        const uint32_t now = timeGetTime();
        // A step back by 1 becomes 4294967295 in unsigned arithmetic, so one upper bound catches
        // it.
        ASSERT_LT(now - previous, 1000u) << "reading " << now << " after " << previous;
        previous = now;
    }
}

TEST(WinTimeTest, DevCapsReportsMillisecondPeriods) {
    TIMECAPS caps = {0, 0};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof(caps)), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_GE(caps.wPeriodMax, 1000u);
    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
}

TEST(WinTimeTest, DevCapsRefusesARecordTooSmall) {
    // Filled with 7 so that a refused call which still wrote to the record would show.
    TIMECAPS caps = {7, 7};
    EXPECT_NE(timeGetDevCaps(&caps, sizeof(caps) - 1), TIMERR_NOERROR);
    EXPECT_NE(timeGetDevCaps(nullptr, sizeof(caps)), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 7u);
    // 0 lies below the reported minimum period of 1.
    EXPECT_NE(timeBeginPeriod(0), TIMERR_NOERROR);
}

}  // namespace
