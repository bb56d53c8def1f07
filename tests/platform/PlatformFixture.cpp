/*
 * Runs tests against a virtual desktop and gathers what its windows are told. Two window classes
 * share one procedure that appends each message to a static log before default handling, so a test
 * creates popups, acts on them and then filters the log by message kind. Set-up and tear-down both
 * reset the platform and empty the log.
 */
#include "platform/PlatformFixture.h"

#include "platform/win/Hooks.h"

#include <algorithm>

namespace qvtx::test {

std::vector<Received> PlatformTest::log;

namespace {

LRESULT recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    PlatformTest::log.push_back(Received{hwnd, msg, wParam, lParam});
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The classes are registered once, on the first popup. Only the CS_DBLCLKS bit chooses between
// them; other style bits have no effect.
const WCHAR* classFor(UINT classStyle)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW plain{0, recordingProc, nullptr, nullptr, u"RecordingWindow"};
        WNDCLASSW doubleClicks{CS_DBLCLKS, recordingProc, nullptr, nullptr, u"RecordingWindowDblClk"};
        RegisterClassW(&plain);
        RegisterClassW(&doubleClicks);
        registered = true;
    }
    return (classStyle & CS_DBLCLKS) ? u"RecordingWindowDblClk" : u"RecordingWindow";
}

} // namespace

void PlatformTest::SetUp()
{
    win::resetPlatform();
    win::useVirtualClock();
    log.clear();
}

void PlatformTest::TearDown()
{
    win::resetPlatform();
    // Cleared after the reset, so that anything logged during it is dropped too.
    log.clear();
}

HWND PlatformTest::popup(int x, int y, int width, int height, DWORD exStyle, UINT classStyle)
{
    return CreateWindowExW(exStyle, classFor(classStyle), u"", WS_POPUP | WS_VISIBLE, x, y, width, height,
                           nullptr, nullptr);
}

std::vector<Received> PlatformTest::received(std::initializer_list<UINT> kinds) const
{
    std::vector<Received> out;
    for (const Received& r : log)
        if (std::find(kinds.begin(), kinds.end(), r.message) != kinds.end())
            out.push_back(r);
    return out;
}

void PlatformTest::clearReceived()
{
    log.clear();
}

} // namespace qvtx::test
