#include "platform/win/MessageQueue.h"

#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "platform/win/KeyState.h"
#include "platform/win/LastError.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <deque>

namespace {

// A posted message, or input with what runs as it is read.
struct Entry {
    MSG msg;
    void (*taken)(const MSG& msg) = nullptr;
};

std::deque<Entry> queue;
// Kept outside the deque so that messages posted after the quit request are still read before
// WM_QUIT.
bool quitPosted = false;
int quitCode = 0;

// A null window matches every message, and a 0, 0 range means no range filter; otherwise both ends
// are inclusive.
bool matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (hwnd && msg.hwnd != hwnd)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
    GetCursorPos(&msg.pt);
    return msg;
}

// Looks for the next message without waiting: posted messages first, then WM_QUIT, then a due timer.
bool nextMessage(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove)
{
    auto it = std::find_if(queue.begin(), queue.end(),
                           [&](const Entry& e) { return matches(e.msg, hwnd, filterMin, filterMax); });
    if (it != queue.end()) {
        Entry entry = *it;
        if (remove) {
            queue.erase(it);
            if (entry.taken)
                entry.taken(entry.msg);
        }
        *out = entry.msg;
        return true;
    }
    if (quitPosted && !hwnd) {
        *out = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0);
        if (remove)
            quitPosted = false;
        return true;
    }
    MSG timerProbe{};
    timerProbe.message = WM_TIMER;
    if (!matches(timerProbe, nullptr, filterMin, filterMax))
        return false;
    if (auto timer = qvtx::win::takeDueTimer(hwnd, remove)) {
        *out = makeMessage(timer->hwnd, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc));
        return true;
    }
    return false;
}

} // namespace

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    queue.push_back(Entry{makeMessage(hwnd, msg, wParam, lParam)});
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    quitPosted = true;
    quitCode = exitCode;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    MSG found{};
    if (!nextMessage(&found, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0))
        return FALSE;
    if (msg)
        *msg = found;
    return TRUE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    MSG found{};
    while (!nextMessage(&found, hwnd, filterMin, filterMax, true)) {
        auto due = qvtx::win::nextTimerDue();
        if (!due) {
            SetLastError(ERROR_TIMEOUT);
            // This is nonzero, so a loop that tests the result for truth alone would not stop
            // here.
            return -1;
        }
        qvtx::win::waitUntil(*due);
    }
    if (msg)
        *msg = found;
    return found.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    WCHAR character = qvtx::win::keyCharacter(static_cast<UINT>(msg->wParam));
    if (!character)
        return FALSE;
    MSG charMessage = *msg;
    charMessage.message = WM_CHAR;
    charMessage.wParam = character;
    queue.push_front(Entry{charMessage});
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    // nextMessage puts the timer's callback in lParam. It is called directly, so such a timer
    // works without a window.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

namespace qvtx::win {

int pumpMessages(std::int64_t milliseconds)
{
    // A negative span counts as 0, which still dispatches whatever is ready now.
    std::int64_t end = clockNow() + std::max<std::int64_t>(milliseconds, 0);
    int dispatched = 0;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Quitting does not end the pump; the message is consumed and left out of the count.
            if (msg.message == WM_QUIT)
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            ++dispatched;
        }
        auto due = nextTimerDue();
        // The end is inclusive: from 1000 with a span of 50, a timer due at 1050 runs and one due
        // at 1051 waits for a later call.
        if (!due || *due > end)
            break;
        waitUntil(*due);
    }
    waitUntil(end);
    return dispatched;
}

void postInput(const MSG& msg, void (*taken)(const MSG& msg))
{
    queue.push_back(Entry{msg, taken});
}

std::size_t queuedMessageCount()
{
    return queue.size();
}

} // namespace qvtx::win

namespace {

// The messages of a destroyed window go with it.
void forgetMessages(HWND hwnd)
{
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const Entry& e) { return e.msg.hwnd == hwnd; }),
                queue.end());
}

void resetMessageQueue()
{
    queue.clear();
    quitPosted = false;
    quitCode = 0;
}

const bool listening = qvtx::win::Desktop::instance().listen({nullptr, nullptr, forgetMessages, resetMessageQueue});

} // namespace
