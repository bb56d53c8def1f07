/*
 * Checks the message queue on a virtual clock: when timers fire, how GetMessageW waits, how local
 * time follows the clock and how key presses become characters. Time moves through pumpMessages,
 * advanceClock or a waiting GetMessageW, so the expected times are exact. Injected keys stay
 * queued until a pump reads them; that reading updates GetKeyState and produces WM_CHAR, which the
 * tests then find in the log.
 */
#include "platform/PlatformFixture.h"

#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"

#include <string>

using namespace qvtx;
using qvtx::test::PlatformTest;

namespace {

using MessageLoop = PlatformTest;

// "id@time" for every WM_TIMER received, in order.
std::string timerTrace(const std::vector<test::Received>& timers, const std::vector<std::int64_t>& times)
{
    // Entry i of both lists must describe the same message, so the log and timerTimes are cleared
    // together.
    std::string out;
    for (std::size_t i = 0; i < timers.size(); ++i)
        out += std::to_string(timers[i].wParam) + "@" + std::to_string(times[i]) + " ";
    return out;
}

std::vector<std::int64_t> timerTimes;

// The log entry made here carries no time, so the clock is stored beside it in timerTimes.
LRESULT timeRecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER) {
        timerTimes.push_back(win::clockNow());
        PlatformTest::log.push_back(test::Received{hwnd, msg, wParam, lParam});
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(MessageLoop, PumpingFiresDueTimersInTheOrderTheyFallDue)
{
    WNDCLASSW cls{0, timeRecordingProc, nullptr, nullptr, u"TimerClock"};
    RegisterClassW(&cls);
    HWND w = CreateWindowExW(0, u"TimerClock", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
    timerTimes.clear();
    SetTimer(w, 1025, 5, nullptr);
    SetTimer(w, 1026, 12, nullptr);
    SetTimer(w, 1027, 5, nullptr);

    // The span includes its end, so 1026 fires at 24. Timers due at the same moment fire in the
    // order they were set, as 1025 and 1027 do at 5.
    win::pumpMessages(24);
    EXPECT_EQ(timerTrace(received({WM_TIMER}), timerTimes),
              "1025@5 1027@5 1025@10 1027@10 1026@12 1025@15 1027@15 1025@20 1027@20 1026@24 ");
    EXPECT_EQ(win::clockNow(), 24);

    // Overdue by many periods, a timer still fires once and then runs on from the moment it fired.
    KillTimer(w, 1026);
    KillTimer(w, 1027);
    clearReceived();
    timerTimes.clear();
    win::advanceClock(100);
    // 1025 was due at 25. The jump to 124 brings one message, and the next is counted from there,
    // 124 + 5 = 129, within the span that ends at 130.
    win::pumpMessages(6);
    EXPECT_EQ(timerTrace(received({WM_TIMER}), timerTimes), "1025@124 1025@129 ");
}

TEST_F(MessageLoop, KilledTimersAndTimersOfDestroyedWindowsStop)
{
    HWND a = popup(0, 0, 1, 1);
    HWND b = popup(0, 0, 1, 1);
    SetTimer(a, 1, 10, nullptr);
    SetTimer(b, 2, 10, nullptr);
    EXPECT_TRUE(KillTimer(a, 1));
    EXPECT_FALSE(KillTimer(a, 1));
    DestroyWindow(b);
    // With no timer left the pump still moves the clock through the whole span.
    win::pumpMessages(50);
    EXPECT_TRUE(received({WM_TIMER}).empty());
    EXPECT_EQ(win::clockNow(), 50);
}

TEST_F(MessageLoop, GetMessageWaitsOnTheVirtualClockForTheNextTimer)
{
    HWND w = popup(0, 0, 1, 1);
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);  // nothing could ever arrive

    SetTimer(w, 9, 40, nullptr);
    PostMessageW(w, WM_USER + 1, 3, 4);
    // The posted message is ready, so this call does not wait; the next one finds the queue empty
    // and moves the clock to the timer at 40.
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER + 1);  // posted messages before timers
    EXPECT_EQ(win::clockNow(), 0);
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 9u);
    EXPECT_EQ(win::clockNow(), 40);

    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    PostQuitMessage(3);
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageLoop, VirtualLocalTimeStartsAtAFixedMomentAndFollowsTheClock)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2026);
    EXPECT_EQ(t.wMonth, 1);
    EXPECT_EQ(t.wDay, 5);
    EXPECT_EQ(t.wDayOfWeek, 1);
    EXPECT_EQ(t.wHour, 9);
    EXPECT_EQ(t.wMinute, 0);
    win::advanceClock(61500);
    GetLocalTime(&t);
    EXPECT_EQ(t.wMinute, 1);
    EXPECT_EQ(t.wSecond, 1);
    EXPECT_EQ(t.wMilliseconds, 500);
    EXPECT_EQ(GetTickCount(), 61500u);
}

struct CharCase {
    std::vector<UINT> held;
    UINT key;
    WCHAR expected;  // 0: no WM_CHAR
};

TEST_F(MessageLoop, TranslateMessageTurnsKeysIntoCharacters)
{
    const CharCase cases[] = {
        {{}, 'A', u'a'},
        {{VK_SHIFT}, 'A', u'A'},
        {{VK_CONTROL}, 'A', 1},  // control characters for Ctrl+letter
        {{}, '5', u'5'},
        {{VK_SHIFT}, '5', u'%'},
        {{}, VK_NUMPAD1, u'1'},
        {{}, VK_RETURN, u'\r'},
        {{}, VK_BACK, 8},
        {{}, 0xBE, u'.'},
        {{}, VK_LEFT, 0},
        {{}, VK_CONTROL, 0},
    };
    HWND w = popup(0, 0, 10, 10);
    SetFocus(w);
    for (const CharCase& c : cases) {
        clearReceived();
        for (UINT k : c.held)
            win::injectKeyDown(k);
        win::injectKeyDown(c.key);
        win::pumpMessages(0);
        // The held keys are released before the next case, or a Shift or Ctrl would change its
        // character.
        for (UINT k : c.held)
            win::injectKeyUp(k);
        win::injectKeyUp(c.key);
        win::pumpMessages(0);
        auto chars = received({WM_CHAR});
        SCOPED_TRACE(c.key);
        if (c.expected == 0) {
            EXPECT_TRUE(chars.empty());
        } else {
            ASSERT_EQ(chars.size(), 1u);
            EXPECT_EQ(chars[0].wParam, c.expected);
        }
    }
}

TEST_F(MessageLoop, KeysAreTranslatedWithTheModifiersHeldWhenTheyWerePressed)
{
    HWND w = popup(0, 0, 10, 10);
    SetFocus(w);
    clearReceived();
    win::injectKeyDown(VK_SHIFT);
    win::injectKeyDown('H');
    win::injectKeyUp('H');
    win::injectKeyUp(VK_SHIFT);
    win::injectKeyDown('I');
    // GetKeyState follows the messages read so far, while GetAsyncKeyState follows the injected
    // keys at once; a key that is down makes the value negative.
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);  // no key message read yet
    EXPECT_LT(GetAsyncKeyState('I'), 0);
    win::pumpMessages(0);
    // All five events were queued before the pump, with Shift already up again, yet 'H' stays
    // upper case because each press is translated with the key state of its own place in the
    // queue.
    auto chars = received({WM_CHAR});
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, u'H');
    EXPECT_EQ(chars[1].wParam, u'i');
    EXPECT_LT(GetKeyState('I'), 0);
}

TEST_F(MessageLoop, TheCharacterFollowsItsKeyBeforeLaterInput)
{
    HWND w = popup(0, 0, 10, 10);
    SetFocus(w);
    clearReceived();
    win::injectKeyDown('X');
    win::injectKeyUp('X');
    // The release is already queued when the press is translated, so WM_CHAR has to go in front of
    // it.
    win::pumpMessages(0);
    auto keys = received({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].message, WM_KEYDOWN);
    EXPECT_EQ(keys[1].message, WM_CHAR);
    EXPECT_EQ(keys[1].wParam, u'x');
    EXPECT_EQ(keys[2].message, WM_KEYUP);
}

} // namespace
