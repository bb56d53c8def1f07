/*
 * Checks how simulated mouse and keyboard input reaches windows: which window gets it, in what
 * coordinates and order, and what hooks, capture, focus and hot keys change on the way. An inject
 * call runs the low-level hooks and returns the event's fate at once, while window messages are
 * read back after pumpMessages(0) has dispatched them. Windows and hooks write to one shared log,
 * which received filters by message without emptying it, so a test calls clearReceived where
 * earlier entries would spoil a count.
 */
#include "platform/PlatformFixture.h"

#include "platform/win/Cursors.h"
#include "platform/win/Hooks.h"
#include "platform/win/HotKeys.h"
#include "platform/win/Input.h"
#include "platform/win/LastError.h"
#include "platform/win/MessageQueue.h"

using namespace qvtx;
using qvtx::test::PlatformTest;

namespace {

using Input = PlatformTest;

HWND lastTarget(const std::vector<test::Received>& messages)
{
    return messages.empty() ? nullptr : messages.back().hwnd;
}

// Press and release carry no coordinates and act at the place the move set, so the move comes
// first. Pumping with a span of 0 dispatches the queued messages without moving the virtual clock,
// which keeps two calls in a row at the same instant.
void clickAt(int x, int y)
{
    win::injectMouseMove(x, y);
    win::injectMouseDown();
    win::injectMouseUp();
    win::pumpMessages(0);
}

TEST_F(Input, MouseGoesToTheTopVisibleEnabledWindowUnderTheCursor)
{
    HWND host = popup(0, 0, 400, 300);
    HWND box = popup(100, 100, 50, 50, WS_EX_TOPMOST);
    HWND other = popup(120, 120, 50, 50);

    // Both small windows contain (130, 125), and the message carries client coordinates: 130 - 100
    // = 30 and 125 - 100 = 25 within box.
    win::injectMouseMove(130, 125);
    win::pumpMessages(0);
    auto moves = received({WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, box);  // the top-most band wins over the later window
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 25);

    ShowWindow(box, SW_HIDE);
    win::injectMouseMove(131, 125);
    win::pumpMessages(0);
    EXPECT_EQ(lastTarget(received({WM_MOUSEMOVE})), other);

    EnableWindow(other, FALSE);
    win::injectMouseMove(132, 125);
    win::pumpMessages(0);
    EXPECT_EQ(lastTarget(received({WM_MOUSEMOVE})), host);

    // Outside every window there is no target; the cursor still moves, clamped to the screen.
    EXPECT_EQ(win::injectMouseMove(5000, -10), win::InputFate::NoTarget);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 1919);
    EXPECT_EQ(p.y, 0);
}

TEST_F(Input, CaptureTakesAllMouseInputInItsOwnCoordinates)
{
    HWND host = popup(0, 0, 400, 300);
    HWND box = popup(100, 100, 50, 50, WS_EX_TOPMOST);
    EXPECT_EQ(SetCapture(box), nullptr);
    EXPECT_EQ(GetCapture(), box);
    clearReceived();
    // The point lies outside box, so its client coordinates go negative: 10 - 100 = -90 and 20 -
    // 100 = -80. GET_X_LPARAM keeps the sign, which LOWORD would lose.
    win::injectMouseMove(10, 20);
    win::pumpMessages(0);
    auto moves = received({WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, box);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -90);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), -80);
    EXPECT_TRUE(received({WM_SETCURSOR}).empty());  // no cursor negotiation while captured

    ReleaseCapture();
    // This is checked before the next pump, so the notice has to be sent during ReleaseCapture and
    // not queued.
    EXPECT_EQ(received({WM_CAPTURECHANGED}).size(), 1u);
    win::injectMouseMove(11, 20);
    win::pumpMessages(0);
    EXPECT_EQ(lastTarget(received({WM_MOUSEMOVE})), host);
}

TEST_F(Input, SetCursorComesBeforeEachMouseMessageAndDefaultsToTheArrow)
{
    HWND w = popup(0, 0, 100, 100);
    // Starting from another cursor gives the last check its meaning: the arrow found there has to
    // come from handling the move.
    SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
    win::injectMouseMove(10, 10);
    win::pumpMessages(0);
    auto seen = received({WM_SETCURSOR, WM_MOUSEMOVE});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_SETCURSOR);
    EXPECT_EQ(reinterpret_cast<HWND>(seen[0].wParam), w);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(seen[0].lParam)), HTCLIENT);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(seen[0].lParam)), WM_MOUSEMOVE);
    EXPECT_EQ(win::cursorId(GetCursor()), OCR_ARROW);
}

TEST_F(Input, SystemCursorsAreLoadedByTheirIds)
{
    const std::pair<const WCHAR*, int> ids[] = {{IDC_ARROW, 32512}, {IDC_SIZENWSE, 32642}, {IDC_SIZENESW, 32643},
                                                {IDC_SIZEWE, 32644}, {IDC_SIZENS, 32645}, {IDC_SIZEALL, 32646}};
    for (auto [name, id] : ids) {
        HCURSOR cursor = LoadCursorW(nullptr, name);
        ASSERT_NE(cursor, nullptr) << id;
        EXPECT_EQ(cursor, LoadCursorW(nullptr, name));
        EXPECT_EQ(win::cursorId(cursor), id);
        SetCursor(cursor);
        EXPECT_EQ(GetCursor(), cursor);
    }
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32513)), nullptr);
}

// Logs each event with a null window, which is how the test tells the hook's entries from those of
// a window. A non-zero return swallows the event, here for left presses and releases; moves go on
// through CallNextHookEx.
LRESULT swallowButtons(int code, WPARAM wParam, LPARAM lParam)
{
    static POINT seen;
    auto* data = reinterpret_cast<MSLLHOOKSTRUCT*>(lParam);
    GetCursorPos(&seen);
    PlatformTest::log.push_back(test::Received{nullptr, static_cast<UINT>(wParam), 0,
                                               MAKELPARAM(data->pt.x, data->pt.y)});
    if (seen.x != data->pt.x || seen.y != data->pt.y)
        ADD_FAILURE() << "the hook's cursor differs from its event";
    if (wParam == WM_LBUTTONDOWN || wParam == WM_LBUTTONUP)
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Input, ALowLevelHookSeesInputFirstAndCanSwallowIt)
{
    HWND w = popup(0, 0, 100, 100);
    HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, swallowButtons, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(win::injectMouseMove(40, 30), win::InputFate::Delivered);
    EXPECT_EQ(win::injectMouseDown(), win::InputFate::Swallowed);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);  // the system never saw the press
    win::injectMouseMove(41, 30);
    EXPECT_EQ(win::injectMouseUp(), win::InputFate::Swallowed);
    win::pumpMessages(0);

    auto hooked = received({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    std::vector<UINT> seenByHook;
    std::vector<UINT> seenByWindow;
    for (const auto& r : hooked)
        (r.hwnd ? seenByWindow : seenByHook).push_back(r.message);
    EXPECT_EQ(seenByHook, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
    EXPECT_EQ(seenByWindow, (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEMOVE}));
    auto moves = received({WM_MOUSEMOVE});
    EXPECT_EQ(moves.back().hwnd, w);
    EXPECT_EQ(moves.back().wParam, 0u);  // no MK_LBUTTON: the press was swallowed

    // A hook the system dropped no longer sees anything.
    win::dropHookSilently(hook);
    clearReceived();
    clickAt(50, 50);
    // swallowButtons would log a press of its own and block the window's, so a single entry with w
    // as its window rules out both.
    EXPECT_EQ(received({WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_EQ(received({WM_LBUTTONDOWN}).front().hwnd, w);
}

// Passes each event on and logs just the double click, as a WM_NULL entry with the real message in
// wParam. That marker keeps the hook's entry apart from the window's own WM_LBUTTONDBLCLK.
LRESULT swallowKeysAndRecordMouse(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && lParam) {
        if (wParam == WM_LBUTTONDBLCLK)
            PlatformTest::log.push_back(test::Received{nullptr, WM_NULL, wParam, 0});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The four arrow codes are consecutive, VK_LEFT 0x25 to VK_DOWN 0x28, so one range test covers
// them; 'K' is 0x4B and falls outside. Key releases are passed on.
LRESULT swallowArrowKeys(int code, WPARAM wParam, LPARAM lParam)
{
    auto* key = reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam);
    if (wParam == WM_KEYDOWN && key->vkCode >= VK_LEFT && key->vkCode <= VK_DOWN)
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Input, ThreadHooksSeeTheFinalMessageAndKeyboardHooksFilterKeys)
{
    popup(0, 0, 100, 100, 0, CS_DBLCLKS);
    HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1000);
    ASSERT_NE(SetWindowsHookExW(WH_MOUSE, swallowKeysAndRecordMouse, module, 0), nullptr);
    clickAt(10, 10);
    clickAt(10, 10);
    // The thread hook saw the double click the low-level hooks never see.
    EXPECT_EQ(received({WM_NULL}).size(), 1u);

    HWND w = popup(200, 0, 10, 10);
    SetFocus(w);
    ASSERT_NE(SetWindowsHookExW(WH_KEYBOARD_LL, swallowArrowKeys, nullptr, 0), nullptr);
    clearReceived();
    EXPECT_EQ(win::injectKeyDown(VK_LEFT), win::InputFate::Swallowed);
    EXPECT_EQ(win::injectKeyDown('K'), win::InputFate::Delivered);
    win::pumpMessages(0);
    auto keys = received({WM_KEYDOWN});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>('K'));
    EXPECT_EQ(keys[0].hwnd, w);
}

// One second press: how many milliseconds and pixels it lies from the first, the style of the
// window's class, and the message expected for it.
struct DoubleClickCase {
    std::int64_t delay;
    int dx;
    int dy;
    UINT classStyle;
    UINT second;
};

TEST_F(Input, ASecondPressWithin500MsAndFourPixelsIsADoubleClick)
{
    // The time limit is inclusive: 500 still pairs and 501 does not. The offsets show a box that
    // is open at its far edge: after a press at 50, a second at 48 pairs and one at 52 does not,
    // which leaves the four positions 48 to 51.
    const DoubleClickCase cases[] = {
        {0, 0, 0, CS_DBLCLKS, WM_LBUTTONDBLCLK},
        {500, 1, 1, CS_DBLCLKS, WM_LBUTTONDBLCLK},
        {501, 0, 0, CS_DBLCLKS, WM_LBUTTONDOWN},
        {100, -2, -2, CS_DBLCLKS, WM_LBUTTONDBLCLK},
        {100, 2, 0, CS_DBLCLKS, WM_LBUTTONDOWN},
        {100, 0, 2, CS_DBLCLKS, WM_LBUTTONDOWN},
        {100, 0, 0, 0, WM_LBUTTONDOWN},  // the class does not ask for double clicks
    };
    for (const DoubleClickCase& c : cases) {
        // Each case starts from a fresh platform so that the last press of one case cannot pair
        // with the first of the next. The virtual clock is chosen again after the reset, which
        // lets advanceClock set the delay exactly.
        win::resetPlatform();
        win::useVirtualClock();
        clearReceived();
        popup(0, 0, 100, 100, 0, c.classStyle);
        clickAt(50, 50);
        win::advanceClock(c.delay);
        clickAt(50 + c.dx, 50 + c.dy);
        auto presses = received({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
        ASSERT_EQ(presses.size(), 2u);
        EXPECT_EQ(presses[0].message, WM_LBUTTONDOWN);
        EXPECT_EQ(presses[1].message, c.second) << "delay " << c.delay << " offset " << c.dx << "," << c.dy;
    }

    // A third quick press starts over.
    clearReceived();
    win::resetPlatform();
    win::useVirtualClock();
    popup(0, 0, 100, 100, 0, CS_DBLCLKS);
    clickAt(50, 50);
    clickAt(50, 50);
    clickAt(50, 50);
    auto presses = received({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    ASSERT_EQ(presses.size(), 3u);
    // The double click uses up the first two presses, so the sequence is down, double click, down
    // and not two double clicks.
    EXPECT_EQ(presses[2].message, WM_LBUTTONDOWN);
}

TEST_F(Input, AClickMovesTheFocusBeforeThePressArrives)
{
    HWND a = popup(0, 0, 100, 100);
    HWND b = popup(200, 0, 100, 100);
    clickAt(10, 10);
    EXPECT_EQ(GetFocus(), a);
    clearReceived();
    clickAt(210, 10);
    EXPECT_EQ(GetFocus(), b);
    auto seen = received({WM_KILLFOCUS, WM_SETFOCUS, WM_LBUTTONDOWN});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WM_KILLFOCUS);
    EXPECT_EQ(seen[0].hwnd, a);
    // Each focus message names the other window in wParam: the one gaining focus in WM_KILLFOCUS,
    // the one losing it in WM_SETFOCUS.
    EXPECT_EQ(reinterpret_cast<HWND>(seen[0].wParam), b);
    EXPECT_EQ(seen[1].message, WM_SETFOCUS);
    EXPECT_EQ(seen[1].hwnd, b);
    EXPECT_EQ(reinterpret_cast<HWND>(seen[1].wParam), a);
    EXPECT_EQ(seen[2].message, WM_LBUTTONDOWN);

    // Keys go to the focus window wherever the mouse is.
    win::injectMouseMove(10, 10);
    clearReceived();
    win::injectKeyDown('Z');
    win::pumpMessages(0);
    EXPECT_EQ(lastTarget(received({WM_KEYDOWN})), b);
    EXPECT_EQ(lastTarget(received({WM_CHAR})), b);

    // Hiding the focus window takes the focus away; keys then go nowhere.
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(win::injectKeyDown('Z'), win::InputFate::NoTarget);
}

TEST_F(Input, HotKeysBelongToTheFirstRegistrationAndDieWithTheirWindow)
{
    HWND first = popup(0, 0, 10, 10);
    HWND second = popup(20, 0, 10, 10);
    EXPECT_TRUE(RegisterHotKey(first, 1001, MOD_CONTROL, 'A'));
    EXPECT_TRUE(RegisterHotKey(first, 1002, MOD_CONTROL, VK_NUMPAD1));
    SetLastError(0);
    // The combination is what counts: another window with the same id still cannot claim Ctrl+A
    // while first holds it.
    EXPECT_FALSE(RegisterHotKey(second, 1001, MOD_CONTROL, 'A'));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
    // With the focus on second, a key press that is not turned into a hot key shows up there,
    // apart from the WM_HOTKEY that goes to first.
    SetFocus(second);
    clearReceived();

    win::injectKeyDown(VK_CONTROL);
    win::injectKeyDown('A');
    win::injectKeyUp('A');
    win::injectKeyDown(VK_SHIFT);
    win::injectKeyDown('A');  // Ctrl+Shift+A is another combination
    win::injectKeyUp('A');
    win::injectKeyUp(VK_SHIFT);
    win::injectKeyUp(VK_CONTROL);
    win::pumpMessages(0);
    auto hotKeys = received({WM_HOTKEY});
    ASSERT_EQ(hotKeys.size(), 1u);
    EXPECT_EQ(hotKeys[0].hwnd, first);
    EXPECT_EQ(hotKeys[0].wParam, 1001u);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(hotKeys[0].lParam)), MOD_CONTROL);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(hotKeys[0].lParam)), 'A');
    int aPressesAtFocus = 0;
    for (const auto& r : received({WM_KEYDOWN}))
        aPressesAtFocus += r.hwnd == second && r.wParam == 'A';
    EXPECT_EQ(aPressesAtFocus, 1);  // only the Ctrl+Shift+A press

    DestroyWindow(first);
    EXPECT_FALSE(win::findHotKey(MOD_CONTROL, 'A'));
    EXPECT_FALSE(win::findHotKey(MOD_CONTROL, VK_NUMPAD1));
    // Destroying first freed both of its registrations, so the combination refused before is now
    // available.
    EXPECT_TRUE(RegisterHotKey(second, 1001, MOD_CONTROL, 'A'));
    EXPECT_TRUE(UnregisterHotKey(second, 1001));
    EXPECT_FALSE(UnregisterHotKey(second, 1001));
}

} // namespace
