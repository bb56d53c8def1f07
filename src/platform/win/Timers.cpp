#include "platform/win/Timers.h"

#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "platform/win/LastError.h"

#include <algorithm>
#include <vector>

namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    std::int64_t period;
    std::int64_t due;
    // Breaks ties between equal due times; restarting a timer keeps its old place.
    std::uint64_t order;
    TIMERPROC proc;
};

std::vector<Timer> timers;
std::uint64_t nextOrder = 0;
// Ids handed out for timers without a window.
UINT_PTR nextThreadTimerId = 0x7F00;

// A zero period would make a timer due on every read of the queue.
constexpr std::int64_t kMinimumPeriod = 1;

std::vector<Timer>::iterator findTimer(HWND hwnd, UINT_PTR id)
{
    return std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Without a window the caller's id is ignored, so the call starts a new timer instead of
    // restarting one.
    if (!hwnd)
        id = nextThreadTimerId++;
    std::int64_t period = std::max<std::int64_t>(elapse, kMinimumPeriod);
    std::int64_t due = qvtx::win::clockNow() + period;
    auto it = findTimer(hwnd, id);
    if (it != timers.end()) {
        it->period = period;
        it->due = due;
        it->proc = proc;
    } else {
        timers.push_back(Timer{hwnd, id, period, due, nextOrder++, proc});
    }
    // Zero means failure, so a window timer with id 0 reports 1 but is still stored, and killed,
    // under 0.
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto it = findTimer(hwnd, id);
    if (it == timers.end())
        return FALSE;
    timers.erase(it);
    return TRUE;
}

namespace qvtx::win {

std::optional<DueTimer> takeDueTimer(HWND hwnd, bool remove)
{
    std::int64_t now = clockNow();
    Timer* first = nullptr;
    for (Timer& t : timers) {
        if (t.due > now || (hwnd && t.hwnd != hwnd))
            continue;
        if (!first || t.due < first->due || (t.due == first->due && t.order < first->order))
            first = &t;
    }
    if (!first)
        return std::nullopt;
    DueTimer fired{first->hwnd, first->id, first->proc};
    // Counted from now, not from the missed time: period 10, due at 100, read at 135 gives 145.
    if (remove)
        first->due = now + first->period;
    return fired;
}

std::optional<std::int64_t> nextTimerDue()
{
    if (timers.empty())
        return std::nullopt;
    return std::min_element(timers.begin(), timers.end(),
                            [](const Timer& a, const Timer& b) { return a.due < b.due; })
        ->due;
}

bool hasTimer(HWND hwnd, UINT_PTR id)
{
    return findTimer(hwnd, id) != timers.end();
}

} // namespace qvtx::win

namespace {

// The timers of a destroyed window go with it.
void forgetTimers(HWND hwnd)
{
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

void resetTimers()
{
    // The id counter runs on, so ids handed out earlier do not come back at once.
    timers.clear();
}

const bool listening = qvtx::win::Desktop::instance().listen({nullptr, nullptr, forgetTimers, resetTimers});

} // namespace
