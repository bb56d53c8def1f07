// The clock behind timers, message times, double clicks and local time. It is the system clock by
// default; tests and hosts can switch to a virtual clock that only moves when they advance it.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

void GetLocalTime(SYSTEMTIME* time);
// Milliseconds since the clock started, wrapping as a 32-bit count.
DWORD GetTickCount();

namespace qvtx::win {

// Milliseconds since the clock started.
std::int64_t clockNow();

// Switches to the virtual clock. It starts at 2026-01-05 09:00:00.000 local time and moves only
// through advanceClock and message pumping.
void useVirtualClock();
void useRealClock();

// Moves the virtual clock forward without dispatching anything; timers that fall due meanwhile fire
// once at the next pump, as overdue timers do. Ignored on the real clock.
void advanceClock(std::int64_t milliseconds);

// Brings the clock to the given time: sets the virtual clock, waits for the real one.
void waitUntil(std::int64_t time);

} // namespace qvtx::win
