#include "platform/win/Input.h"

#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "platform/win/Hooks.h"
#include "platform/win/KeyState.h"
#include "platform/win/HotKeys.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using qvtx::win::Desktop;
using qvtx::win::InputFate;
using qvtx::win::holdKey;
using qvtx::win::placeCursor;

constexpr std::int64_t kDoubleClickTime = 500;
// The square around the first press, centred on it, in which the second press must land.
constexpr int kDoubleClickSize = 4;

struct State {
    HWND capture = nullptr;
    HWND focus = nullptr;
    // The last press that could start a double click.
    HWND lastDownWindow = nullptr;
    std::int64_t lastDownTime = 0;
    POINT lastDownPoint{0, 0};
    bool lastDownValid = false;
};

State state;

void mouseTaken(const MSG& msg);
void keyTaken(const MSG& msg);

UINT mouseKeyFlags()
{
    UINT flags = 0;
    if (qvtx::win::keyHeld(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (qvtx::win::keyHeld(VK_SHIFT))
        flags |= MK_SHIFT;
    if (qvtx::win::keyHeld(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

UINT heldModifiers()
{
    UINT modifiers = 0;
    if (qvtx::win::keyHeld(VK_CONTROL))
        modifiers |= MOD_CONTROL;
    if (qvtx::win::keyHeld(VK_SHIFT))
        modifiers |= MOD_SHIFT;
    if (qvtx::win::keyHeld(VK_MENU))
        modifiers |= MOD_ALT;
    return modifiers;
}

// The top-most visible, enabled window whose rectangle holds the point.
HWND inputWindowAt(POINT p)
{
    // A hidden or disabled window does not block the point; the search goes on to the window
    // beneath it.
    Desktop& desktop = Desktop::instance();
    for (HWND hwnd : desktop.zOrder()) {
        qvtx::win::Window* w = desktop.find(hwnd);
        if (w && w->visible && w->enabled && PtInRect(&w->rect, p))
            return hwnd;
    }
    return nullptr;
}

LRESULT runLowLevelMouse(UINT msg)
{
    MSLLHOOKSTRUCT data{qvtx::win::cursorPosition(), 0, 0, GetTickCount(), 0};
    return qvtx::win::runHookChain(WH_MOUSE_LL, HC_ACTION, msg, reinterpret_cast<LPARAM>(&data));
}

LRESULT runLowLevelKeyboard(UINT msg, UINT key, UINT scanCode)
{
    DWORD flags = msg == WM_KEYUP ? LLKHF_UP : 0;
    KBDLLHOOKSTRUCT data{key, scanCode, flags, GetTickCount(), 0};
    return qvtx::win::runHookChain(WH_KEYBOARD_LL, HC_ACTION, msg, reinterpret_cast<LPARAM>(&data));
}

bool isDoubleClick(HWND target, std::int64_t now)
{
    qvtx::win::Window* w = Desktop::instance().find(target);
    if (!w || !(w->classStyle & CS_DBLCLKS) || !state.lastDownValid || state.lastDownWindow != target)
        return false;
    if (now - state.lastDownTime > kDoubleClickTime)
        return false;
    RECT square{state.lastDownPoint.x - kDoubleClickSize / 2, state.lastDownPoint.y - kDoubleClickSize / 2,
                state.lastDownPoint.x + kDoubleClickSize / 2, state.lastDownPoint.y + kDoubleClickSize / 2};
    return PtInRect(&square, qvtx::win::cursorPosition());
}

// Routes a mouse event that the low-level hooks let through.
InputFate routeMouse(UINT msg)
{
    HWND target = state.capture ? state.capture : inputWindowAt(qvtx::win::cursorPosition());
    if (!target)
        return InputFate::NoTarget;
    if (msg == WM_LBUTTONDOWN) {
        std::int64_t now = qvtx::win::clockNow();
        if (isDoubleClick(target, now)) {
            msg = WM_LBUTTONDBLCLK;
            state.lastDownValid = false;
        } else {
            state.lastDownWindow = target;
            state.lastDownTime = now;
            state.lastDownPoint = qvtx::win::cursorPosition();
            state.lastDownValid = true;
        }
    }
    MOUSEHOOKSTRUCT data{qvtx::win::cursorPosition(), target, HTCLIENT, 0};
    if (qvtx::win::runHookChain(WH_MOUSE, HC_ACTION, msg, reinterpret_cast<LPARAM>(&data)) != 0)
        return InputFate::Swallowed;
    POINT client = qvtx::win::cursorPosition();
    ScreenToClient(target, &client);
    MSG m{target, msg, mouseKeyFlags(), MAKELPARAM(client.x, client.y), GetTickCount(), qvtx::win::cursorPosition()};
    qvtx::win::postInput(m, mouseTaken);
    return InputFate::Delivered;
}

InputFate injectButton(bool down)
{
    UINT msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (runLowLevelMouse(msg) != 0)
        return InputFate::Swallowed;
    holdKey(VK_LBUTTON, down);
    return routeMouse(msg);
}

// Key-message lParam: repeat count 1, the scan code, the previous-state and transition bits.
LPARAM keyParam(UINT scanCode, bool wasDown, bool up)
{
    // For scan code 0x41 a first press gives 0x00410001, a repeat 0x40410001 and a release
    // 0xC0410001. The value is built unsigned so that bit 31 is not spread into a wider LPARAM.
    std::uint32_t value = 1u | ((scanCode & 0xFFu) << 16);
    if (wasDown)
        value |= 1u << 30;
    if (up)
        value |= 1u << 31;
    return static_cast<LPARAM>(value);
}

InputFate routeKey(UINT msg, UINT key, LPARAM param)
{
    if (!state.focus)
        return InputFate::NoTarget;
    if (qvtx::win::runHookChain(WH_KEYBOARD, HC_ACTION, key, param) != 0)
        return InputFate::Swallowed;
    MSG m{state.focus, msg, key, param, GetTickCount(), qvtx::win::cursorPosition()};
    qvtx::win::postInput(m, keyTaken);
    return InputFate::Delivered;
}

// Moves the focus, raising the window that takes it when asked.
HWND changeFocus(HWND hwnd, qvtx::win::Raise raise)
{
    HWND previous = state.focus;
    if (hwnd) {
        qvtx::win::Window* w = Desktop::instance().find(hwnd);
        // A refused window leaves the focus where it was. Visibility is not checked here but in
        // activateWindow.
        if (!w || !w->enabled)
            return nullptr;
    }
    if (hwnd == previous)
        return previous;
    // Stored before the messages go out, so a handler that calls GetFocus sees the new owner.
    state.focus = hwnd;
    if (hwnd && raise == qvtx::win::Raise::Yes)
        Desktop::instance().bringToTop(hwnd);
    if (previous && IsWindow(previous))
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus again; then the nested call has told the
    // new owner, and this window must not be told it has the focus.
    if (hwnd && state.focus == hwnd)
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

} // namespace

HWND SetCapture(HWND hwnd)
{
    HWND previous = state.capture;
    // An unknown or null handle changes nothing; giving the capture up takes ReleaseCapture.
    if (!IsWindow(hwnd))
        return previous;
    state.capture = hwnd;
    if (previous && previous != hwnd)
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous = state.capture;
    // Cleared before the message, so a handler that releases again finds no owner and does not
    // recurse.
    state.capture = nullptr;
    if (previous)
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    return state.capture;
}

HWND SetFocus(HWND hwnd)
{
    return changeFocus(hwnd, qvtx::win::Raise::Yes);
}

HWND GetFocus()
{
    return state.focus;
}

namespace qvtx::win {

InputFate injectMouseMove(int x, int y)
{
    SIZE screen = Desktop::instance().screenSize();
    POINT previous = cursorPosition();
    // The hooks already see the new position, so a hook that reads the cursor follows the mouse.
    placeCursor(POINT{std::clamp(x, 0, std::max(screen.cx - 1, 0)), std::clamp(y, 0, std::max(screen.cy - 1, 0))});
    if (runLowLevelMouse(WM_MOUSEMOVE) != 0) {
        placeCursor(previous);
        return InputFate::Swallowed;
    }
    return routeMouse(WM_MOUSEMOVE);
}

InputFate injectMouseDown()
{
    return injectButton(true);
}

InputFate injectMouseUp()
{
    return injectButton(false);
}

InputFate injectKeyDown(UINT key)
{
    UINT scanCode = key & 0xFF;
    if (runLowLevelKeyboard(WM_KEYDOWN, key, scanCode) != 0)
        return InputFate::Swallowed;
    bool wasDown = qvtx::win::keyHeld(key);
    if (key < 256)
        holdKey(key, true);
    if (auto hotKey = findHotKey(heldModifiers(), key)) {
        PostMessageW(hotKey->hwnd, WM_HOTKEY, static_cast<WPARAM>(hotKey->id),
                     MAKELPARAM(static_cast<int>(hotKey->modifiers), static_cast<int>(key)));
        return InputFate::Delivered;
    }
    return routeKey(WM_KEYDOWN, key, keyParam(scanCode, wasDown, false));
}

InputFate injectKeyUp(UINT key)
{
    UINT scanCode = key & 0xFF;
    if (runLowLevelKeyboard(WM_KEYUP, key, scanCode) != 0)
        return InputFate::Swallowed;
    if (key < 256)
        holdKey(key, false);
    return routeKey(WM_KEYUP, key, keyParam(scanCode, true, true));
}

InputFate injectChar(WCHAR character)
{
    if (runLowLevelKeyboard(WM_KEYDOWN, VK_PACKET, character) != 0)
        return InputFate::Swallowed;
    if (!state.focus)
        return InputFate::NoTarget;
    MSG m{state.focus, WM_CHAR, character, 1, GetTickCount(), qvtx::win::cursorPosition()};
    postInput(m, keyTaken);
    return InputFate::Delivered;
}

} // namespace qvtx::win

namespace {

// Activates a window as a click or an activating show does: it takes the focus when it is visible,
// enabled and activatable, and comes to the top of its band unless told otherwise.
void activateWindow(HWND hwnd, qvtx::win::Raise raise)
{
    qvtx::win::Window* w = Desktop::instance().find(hwnd);
    if (!w || !w->visible || !w->enabled || (w->exStyle & WS_EX_NOACTIVATE))
        return;
    if (state.focus == hwnd)
        return;
    changeFocus(hwnd, raise);
}

// Mouse input is prepared as it is read: WM_SETCURSOR unless a window holds the capture, then
// activation of the window for a press.
void prepareMouseMessage(const MSG& msg)
{
    if (!state.capture)
        SendMessageW(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd), MAKELPARAM(HTCLIENT, static_cast<int>(msg.message)));
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK)
        activateWindow(msg.hwnd, qvtx::win::Raise::Yes);
}

void mouseTaken(const MSG& msg)
{
    qvtx::win::noteInputMessage(msg);
    if (IsWindow(msg.hwnd))
        prepareMouseMessage(msg);
}

void keyTaken(const MSG& msg)
{
    qvtx::win::noteInputMessage(msg);
}

// A window that goes away, or is hidden or disabled, loses focus and capture.
void forgetInputWindow(HWND hwnd)
{
    // Needs the window to be still in the table, because both calls below send it a message.
    if (state.capture == hwnd)
        ReleaseCapture();
    if (state.focus == hwnd)
        SetFocus(nullptr);
    // Without this, a press before hiding and one soon after showing the window again could pair
    // up as a double click.
    if (state.lastDownWindow == hwnd)
        state.lastDownValid = false;
}

void resetInput()
{
    state = State{};
    qvtx::win::resetKeyState();
}

const bool listening = Desktop::instance().listen({forgetInputWindow, activateWindow, nullptr, resetInput});

} // namespace
