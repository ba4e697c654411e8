// mmtime: the frame timer over the multimedia timer's millisecond reading.
//
// TimerStart() raises the timer resolution to its minimum period (for the whole run).
// TimerDelta() returns the milliseconds since its previous call: 0 at the first call, and
// the previous call's difference when no time seems to have passed or the reading went
// backwards as a signed number.
#pragma once

#include <cstdint>

struct TTimerCaps {
    uint32_t periodMin;
    uint32_t periodMax;
};

extern TTimerCaps timerCaps;
extern int32_t lastTime, prevTime, lastDelta;

void TimerStart();
int32_t TimerDelta();
