/*
 * Time stands still until a test changes the shared counter, so both clock functions agree within
 * a frame.
 */
#include "tests/game/fake_clock.h"

#include "platform/winapi.h"

uint32_t fakeClockMs = 100000;

DWORD timeGetTime() { return fakeClockMs; }
DWORD GetTickCount() { return fakeClockMs; }

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT) {
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 1000;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
