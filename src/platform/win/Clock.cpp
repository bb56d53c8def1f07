#include "platform/win/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

const SteadyClock::time_point realStart = SteadyClock::now();
bool isVirtual = false;
std::int64_t virtualNow = 0;

// Seconds since 1970 of the virtual clock's start, taken as local time.
std::time_t virtualEpoch()
{
    std::tm start{};
    start.tm_year = 2026 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 5;
    start.tm_hour = 9;
    // A negative value leaves it to mktime to work out whether daylight saving applies.
    start.tm_isdst = -1;
    return std::mktime(&start);
}

} // namespace

namespace qvtx::win {

std::int64_t clockNow()
{
    if (isVirtual)
        return virtualNow;
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - realStart).count();
}

void useVirtualClock()
{
    isVirtual = true;
    virtualNow = 0;
}

void useRealClock()
{
    // clockNow goes back to counting from realStart, so its value can jump either way here.
    isVirtual = false;
}

void advanceClock(std::int64_t milliseconds)
{
    if (isVirtual && milliseconds > 0)
        virtualNow += milliseconds;
}

void waitUntil(std::int64_t time)
{
    if (isVirtual) {
        // An earlier time is ignored, so the counter falls only when useVirtualClock restarts it.
        if (time > virtualNow)
            virtualNow = time;
        return;
    }
    std::this_thread::sleep_until(realStart + std::chrono::milliseconds(time));
}

} // namespace qvtx::win

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    std::time_t seconds;
    int milliseconds;
    if (isVirtual) {
        // The counter is never negative, so the remainder stays within 0 to 999: 61250 gives
        // 09:01:01 and 250 ms.
        seconds = virtualEpoch() + static_cast<std::time_t>(virtualNow / 1000);
        milliseconds = static_cast<int>(virtualNow % 1000);
    } else {
        auto now = std::chrono::system_clock::now();
        auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        seconds = static_cast<std::time_t>(sinceEpoch / 1000);
        milliseconds = static_cast<int>(sinceEpoch % 1000);
    }
    std::tm local{};
    localtime_r(&seconds, &local);
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(milliseconds);
}

DWORD GetTickCount()
{
    return static_cast<DWORD>(qvtx::win::clockNow());
}
