// Mouse and keyboard input: the cursor, the buttons and keys held, capture and focus, and the
// injection of input by hosts and tests.
//
// An injected event goes the way real input goes. The low-level hook chain sees it first and may
// swallow it (a swallowed event changes no button or key state and no cursor position). Mouse
// input then goes to the capture window or else to the top-most visible, enabled window under the
// cursor, with client coordinates; a second press within 500 ms and a 4 x 4 pixel square on the
// same window becomes WM_LBUTTONDBLCLK when the window's class asks for double clicks. A key that
// completes a registered hot key becomes WM_HOTKEY for the hot key's window; other keys go to the
// focus window. The thread-type hooks see each event with its final message and target just
// before it is posted.
#pragma once

#include "platform/win/KeyState.h"
#include "platform/win/WinTypes.h"

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Gives the keyboard focus to `hwnd` (null: to no window), activating it: the window comes to the
// top of its band. WM_KILLFOCUS goes to the window losing the focus with the new one in wParam, then
// WM_SETFOCUS to the new one with the old one. A disabled or dead window cannot take the focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

namespace qvtx::win {

enum class InputFate { Delivered, Swallowed, NoTarget };

InputFate injectMouseMove(int x, int y);
InputFate injectMouseDown();
InputFate injectMouseUp();
InputFate injectKeyDown(UINT key);
InputFate injectKeyUp(UINT key);
// A character typed without a key of its own (VK_PACKET): WM_CHAR for the focus window.
InputFate injectChar(WCHAR character);

} // namespace qvtx::win
