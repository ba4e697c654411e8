#include "shell/_mmtime.h"

#include "platform/winapi.h"

TTimerCaps timerCaps = {0, 0};
int32_t lastTime = 0;
int32_t prevTime = 0;
int32_t lastDelta = 0;

static_assert(sizeof(TIMECAPS) == 8, "the timer's capability record is two 32-bit periods");

void TimerStart() {
    TIMECAPS caps = {0, 0};
    timeGetDevCaps(&caps, sizeof(caps));
    timerCaps.periodMin = caps.wPeriodMin;
    timerCaps.periodMax = caps.wPeriodMax;
    // Raised once for the whole run; the readings themselves are left alone.
    timeBeginPeriod(timerCaps.periodMin);
}

// Differences go through unsigned arithmetic: the reading wraps at 2^32, and a signed
// subtraction of two far-apart readings would overflow.
static int32_t WrapDiff(int32_t later, int32_t earlier) {
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

int32_t TimerDelta() {
    prevTime = lastTime;
    lastTime = static_cast<int32_t>(timeGetTime());
    // A zero reading means "no reading yet" (or the instant of the 2^32 wrap); when no time
    // seems to have passed, the frame before is the best guess for this one.
    int32_t result = lastDelta;
    if (lastTime != 0 && prevTime != 0 && lastTime > prevTime) result = WrapDiff(lastTime, prevTime);
    lastDelta = WrapDiff(lastTime, prevTime);
    return result;
}
