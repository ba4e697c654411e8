// fake_clock: the multimedia timer and tick count under the test's control.
//
// Linked into a test in place of kd_platform_time: timeGetTime and GetTickCount return
// fakeClockMs, timeGetDevCaps reports {1, 1000}, timeBeginPeriod does nothing.
#pragma once

#include <cstdint>

extern uint32_t fakeClockMs;
