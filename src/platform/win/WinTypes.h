// Basic types, handles and constants of the window platform, with the values the system's design uses.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;
using WCHAR = char16_t;

// BOOL is a plain int, so a caller may pass some other non-zero value for true; test against
// FALSE, not TRUE, as EnableWindow does.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are opaque values handed out by the platform's handle tables; any value may be passed
// back, and a stale or made-up one is answered as "no such object".
struct HWND__;
// These types stay incomplete. They make the pointer types differ, so the compiler rejects an HDC
// where an HWND is wanted; bitmaps and regions share HGDIOBJ and are not told apart.
struct HHOOK__;
struct HINSTANCE__;
struct HCURSOR__;
struct HDC__;
struct HGDIOBJ__;
using HWND = HWND__*;
using HHOOK = HHOOK__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE__*;
using HCURSOR = HCURSOR__*;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HGDIOBJ__*;
using HRGN = HGDIOBJ__*;

// Holds client or screen coordinates alike. Nothing in the value says which, so convert exactly
// once with ClientToScreen or ScreenToClient.
struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // A 32-bit count that wraps around, so compare two times by unsigned subtraction rather than
    // with <.
    DWORD time;
    POINT pt;
};

// Integer resource names, as LoadCursorW takes the system cursor ids.
inline const WCHAR* MAKEINTRESOURCEW(int id)
{
    // Going through WORD keeps the value at or below 0xFFFF, which is how a number is told from a
    // real string address; the result must not be read as text. The id 32512 becomes the pointer
    // value 0x7F00.
    return reinterpret_cast<const WCHAR*>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_HOTKEY = 0x0312;
// Numbers from here on are free for a window class's own messages; the system's window messages
// sit below.
constexpr UINT WM_USER = 0x0400;

// Mouse-message key flags (wParam of mouse messages).
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Window classes.
constexpr UINT CS_DBLCLKS = 0x0008;

// GetWindowLongW / SetWindowLongW.
constexpr int GWL_WNDPROC = -4;
// Negative indexes name the system's own fields. GetWindowLongPtrW answers these four and reports
// another index as ERROR_INVALID_PARAMETER.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;

// GetWindow.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;

// System cursors.
constexpr int OCR_ARROW = 32512;
constexpr int OCR_SIZENWSE = 32642;
constexpr int OCR_SIZENESW = 32643;
constexpr int OCR_SIZEWE = 32644;
constexpr int OCR_SIZENS = 32645;
constexpr int OCR_SIZEALL = 32646;
// The OCR_ numbers again, in the pointer form LoadCursorW takes, so the two lists must agree. They
// are macros because a cast from integer to pointer cannot initialise a constexpr value.
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)

// Hooks.
constexpr int WH_KEYBOARD = 2;
constexpr int WH_MOUSE = 7;
constexpr int WH_KEYBOARD_LL = 13;
constexpr int WH_MOUSE_LL = 14;
constexpr int HC_ACTION = 0;

// On a 64-bit build four bytes of padding follow time, which puts dwExtraInfo at offset 24 and
// makes the size 32.
struct MSLLHOOKSTRUCT {
    POINT pt;
    DWORD mouseData;
    DWORD flags;
    DWORD time;
    UINT_PTR dwExtraInfo;
};

// What a thread-type mouse hook receives.
struct MOUSEHOOKSTRUCT {
    POINT pt;
    // Only pt lines up with MSLLHOOKSTRUCT; read through the wrong type, the bytes of this handle
    // would pass for mouseData.
    HWND hwnd;
    UINT wHitTestCode;
    UINT_PTR dwExtraInfo;
};

struct KBDLLHOOKSTRUCT {
    DWORD vkCode;
    DWORD scanCode;
    DWORD flags;
    DWORD time;
    UINT_PTR dwExtraInfo;
};

// Error codes reported through GetLastError.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
constexpr DWORD ERROR_INVALID_FILTER_PROC = 1427;
constexpr DWORD ERROR_HOOK_NEEDS_HMOD = 1428;
constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_HOTKEY_ALREADY_REGISTERED = 1409;
constexpr DWORD ERROR_HOTKEY_NOT_REGISTERED = 1419;
constexpr DWORD ERROR_TIMEOUT = 1460;

// Screen metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u;
// WS_POPUP, just above, is the sign bit of a LONG, so GetWindowLongW gives a negative number for a
// popup.
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD DS_SETFONT = 0x00000040u;
constexpr DWORD DS_FIXEDSYS = 0x00000008u;
// Extended styles are a separate word and reuse the same bits: 0x00080000 is WS_SYSMENU in one and
// WS_EX_LAYERED in the other, so the two must not be mixed.
constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080u;
constexpr DWORD WS_EX_LAYERED = 0x00080000u;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000u;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;

// SetWindowPos.
#define HWND_TOP (reinterpret_cast<HWND>(0))
// Like HWND_TOP, which equals a null handle, these are markers in a handle's place and have to be
// compared before any lookup.
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
// The NO flags switch parts of the call off, so passing 0 asks for size, position and z-order all
// to be set.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Hit-test codes.
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
// The eight sizing codes run without a gap from 10 to 17, so a range test covers them.
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;

// Virtual keys and hot-key modifiers.
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD1 = 0x61;
constexpr UINT VK_NUMPAD9 = 0x69;
// A character typed without a key of its own; the character travels in the scan code.
constexpr UINT VK_PACKET = 0xE7;
constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;
constexpr UINT MOD_NOREPEAT = 0x4000;

// Low-level hook flags.
constexpr DWORD LLKHF_UP = 0x80;


// Message-parameter helpers.
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Each half is cut to 16 bits first; otherwise the sign of a negative low value would flood the
// high half. MAKELPARAM(-5, 10) gives 0x000AFFFB.
constexpr LPARAM MAKELPARAM(int lo, int hi)
{
    return static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(lo))) |
                               (static_cast<DWORD>(static_cast<WORD>(hi)) << 16));
}
// The cast to short brings the sign back: 0xFFFB becomes -5, where LOWORD alone would give 65531
// for a point left of the origin.
constexpr int GET_X_LPARAM(LPARAM v) { return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(v))); }
constexpr int GET_Y_LPARAM(LPARAM v) { return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(v))); }
