// The tick count and the multimedia timer on a monotonic clock.
#include "platform/linux/winbase.h"

#include <ctime>

// Windows counts from system start; CLOCK_MONOTONIC counts from boot, which is the same
// idea. Truncating to 32 bits gives the same wrap at 2^32 milliseconds.
static DWORD MonotonicMilliseconds() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

DWORD GetTickCount() { return MonotonicMilliseconds(); }

DWORD timeGetTime() { return MonotonicMilliseconds(); }

// The clock already counts whole milliseconds at any resolution asked for.
static const UINT kPeriodMin = 1;
static const UINT kPeriodMax = 1000000;
static const MMRESULT kTimerNoCanDo = 97;

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size) {
    if (caps == nullptr || size < sizeof(TIMECAPS)) return kTimerNoCanDo;
    caps->wPeriodMin = kPeriodMin;
    caps->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
}

// Nothing to raise here; the call keeps its place so the shell's code stays the same.
MMRESULT timeBeginPeriod(UINT period) {
    return (period >= kPeriodMin && period <= kPeriodMax) ? TIMERR_NOERROR : kTimerNoCanDo;
}
