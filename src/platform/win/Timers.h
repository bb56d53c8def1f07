// Window timers. A due timer produces one WM_TIMER when its window's queue is read and nothing else
// is waiting; a timer that is overdue by several periods still fires once, then runs on from then.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <optional>

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace qvtx::win {

struct DueTimer {
    HWND hwnd;
    UINT_PTR id;
    TIMERPROC proc;
};

// The due timer that fell due first (ties in the order the timers were set) among those of `hwnd`
// (any window when null), rescheduled as fired when `remove` is set.
std::optional<DueTimer> takeDueTimer(HWND hwnd, bool remove);
// When the next timer falls due, if any timer runs.
std::optional<std::int64_t> nextTimerDue();
bool hasTimer(HWND hwnd, UINT_PTR id);


} // namespace qvtx::win
