// Window classes, creation, default processing and the per-window queries and settings.
#pragma once

#include "platform/win/WinTypes.h"

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    HINSTANCE hInstance;
    HCURSOR hCursor;
    const WCHAR* lpszClassName;
};

// What WM_CREATE carries in lParam.
struct CREATESTRUCTW {
    void* lpCreateParams;
    HWND hwndParent;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    DWORD dwExStyle;
};

// Registers a class by name; returns a non-zero atom, or 0 when the name is taken.
WORD RegisterClassW(const WNDCLASSW* windowClass);

// Creates a top-level window of a registered class at (x, y) in screen coordinates. `parent` becomes
// the owner of a popup. WM_CREATE is sent before the call returns; a window procedure that answers
// it with -1 refuses the window, which is then destroyed. A window created with WS_VISIBLE is shown
// without being activated; WS_DISABLED creates it disabled.
HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, void* param);

// Owned windows go first. The window is hidden and loses focus and capture before WM_DESTROY; its
// timers, hot keys and queued messages die with it after WM_NCDESTROY.
BOOL DestroyWindow(HWND hwnd);

// Calls the window's procedure with the message at once; 0 for a window that is not there.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Default processing: WM_SETCURSOR shows the class cursor (the arrow when the class has none),
// WM_PAINT validates the window, WM_CLOSE destroys it; everything else answers 0.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// GWL_STYLE reflects visibility (WS_VISIBLE) and enabled state (WS_DISABLED); setting it changes
// them. Setting GWL_EXSTYLE moves a window into or out of the top-most band.
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);

// Returns whether the window was disabled before. A window that is disabled loses focus and capture.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// GW_HWNDPREV is the window just above in the z-order, GW_HWNDNEXT the one below.
HWND GetWindow(HWND hwnd, UINT command);
// The owner of a popup (windows here are all top-level), null otherwise.
HWND GetParent(HWND hwnd);

// Windows have no frame: client coordinates are measured from the window's top-left corner.
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
