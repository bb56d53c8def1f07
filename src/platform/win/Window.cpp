#include "platform/win/Window.h"

#include "platform/win/Cursors.h"
#include "platform/win/Desktop.h"
#include "platform/win/LastError.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

using qvtx::win::Desktop;
using qvtx::win::Window;

// Its values are handed to each window at creation, so unregistering a class leaves the existing
// windows working.
struct WindowClass {
    UINT style;
    WNDPROC proc;
    HCURSOR cursor;
    WORD atom;
};

// Classes stay registered for the life of the process, as the modules that registered them do.
std::map<std::u16string, WindowClass>& classes()
{
    // Built on first use, so a class can be registered from another file's static initialiser
    // whatever the order.
    static std::map<std::u16string, WindowClass> table;
    return table;
}
WORD nextAtom = 0xC000;

// For calls that report a bad handle. DefWindowProcW and IsWindowEnabled use Desktop's find
// directly and leave the last error alone.
Window* findOrFail(HWND hwnd)
{
    Window* w = Desktop::instance().find(hwnd);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

DWORD composedStyle(const Window& w)
{
    // The live state of these two bits is in visible and enabled, not in style, so they are
    // rebuilt on each read.
    DWORD style = w.style & ~(WS_VISIBLE | WS_DISABLED);
    if (w.visible)
        style |= WS_VISIBLE;
    if (!w.enabled)
        style |= WS_DISABLED;
    return style;
}

} // namespace

WORD RegisterClassW(const WNDCLASSW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string name(windowClass->lpszClassName);
    if (classes().count(name)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WORD atom = nextAtom++;
    classes().emplace(name, WindowClass{windowClass->style, windowClass->lpfnWndProc, windowClass->hCursor, atom});
    return atom;
}

HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR*, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* param)
{
    auto cls = className ? classes().find(std::u16string(className)) : classes().end();
    if (cls == classes().end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (parent && !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Desktop& desktop = Desktop::instance();
    RECT rect = qvtx::win::windowRect(x, y, width, height);
    // The window is shown only once WM_CREATE accepted it.
    HWND hwnd = desktop.create(qvtx::win::WindowKind::Popup, rect, style & ~WS_VISIBLE, exStyle, parent,
                               cls->second.proc);
    Window* w = desktop.find(hwnd);
    w->classStyle = cls->second.style;
    w->classCursor = cls->second.cursor;
    // Lives on this stack frame, so a handler must copy what it wants to keep. The style is the
    // caller's, WS_VISIBLE included, though the window is still hidden.
    CREATESTRUCTW create{param, parent, x, y, width, height, style, exStyle};
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed its own window, which would leave the earlier
    // pointer dangling.
    w = desktop.find(hwnd);
    if (!w)
        return nullptr;
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOWNA);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    auto& desktop = Desktop::instance();
    auto* w = desktop.find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::vector<HWND> owned;
    for (HWND other : desktop.zOrder()) {
        auto* candidate = desktop.find(other);
        if (candidate && candidate->owner == hwnd)
            owned.push_back(other);
    }
    for (HWND other : owned)
        DestroyWindow(other);
    if (!(w = desktop.find(hwnd)))
        return TRUE;
    w->visible = false;
    desktop.tellLeavesInput(hwnd);
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    desktop.tellDestroyed(hwnd);
    desktop.destroy(hwnd);
    return TRUE;
}

// A window without a procedure of its own (a host window made through the host-side API) gets
// default processing.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* w = Desktop::instance().find(hwnd);
    if (!w)
        return 0;
    if (!w->proc)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    return w->proc(hwnd, msg, wParam, lParam);
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM, LPARAM lParam)
{
    Window* w = Desktop::instance().find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_SETCURSOR:
        // The low word of lParam is the hit-test code; outside the client area the cursor is left
        // alone.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT) {
            SetCursor(w->classCursor ? w->classCursor : LoadCursorW(nullptr, IDC_ARROW));
            return TRUE;
        }
        return FALSE;
    case WM_PAINT:
        w->invalid = false;
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    default:
        return 0;
    }
}

LONG GetWindowLongW(HWND hwnd, int index)
{
    // Keeps the low 32 bits, so a 64-bit pointer has to be read with GetWindowLongPtrW.
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
    // Styles are bit sets and widen without a sign: 0x80000000 does not become 0xFFFFFFFF80000000.
    // Other values keep theirs, so -1 stays -1.
    LONG_PTR wide = index == GWL_STYLE || index == GWL_EXSTYLE ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                                : static_cast<LONG_PTR>(value);
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, wide));
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    // A result of 0 can also be a real value, such as user data of 0; only the last error tells
    // the two apart.
    Window* w = findOrFail(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(composedStyle(*w));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
        return w->userData;
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = findOrFail(hwnd);
    if (!w)
        return 0;
    LONG_PTR previous = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWL_STYLE: {
        DWORD style = static_cast<DWORD>(value);
        // Visibility and enabling go through ShowWindow and EnableWindow below, and only when they
        // differ, so an unrelated style change sends no WM_ENABLE.
        w->style = style & ~(WS_VISIBLE | WS_DISABLED);
        bool visible = (style & WS_VISIBLE) != 0;
        bool enabled = (style & WS_DISABLED) == 0;
        if (visible != w->visible)
            ShowWindow(hwnd, visible ? SW_SHOWNA : SW_HIDE);
        if (enabled != w->enabled)
            EnableWindow(hwnd, enabled);
        break;
    }
    case GWL_EXSTYLE: {
        bool wasTopmost = (w->exStyle & WS_EX_TOPMOST) != 0;
        w->exStyle = static_cast<DWORD>(value);
        bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
        // Entering the band puts the window at its top, as leaving it puts it at the top of the rest.
        if (topmost != wasTopmost)
            Desktop::instance().bringToTop(hwnd);
        break;
    }
    case GWL_USERDATA:
        w->userData = value;
        break;
    case GWL_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return previous;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = !w->enabled;
    if (w->enabled == (enable != FALSE))
        return wasDisabled;
    w->enabled = enable != FALSE;
    if (!w->enabled)
        Desktop::instance().tellLeavesInput(hwnd);
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = Desktop::instance().find(hwnd);
    return w && w->enabled;
}

HWND GetWindow(HWND hwnd, UINT command)
{
    Desktop& desktop = Desktop::instance();
    Window* w = findOrFail(hwnd);
    if (!w)
        return nullptr;
    const auto& order = desktop.zOrder();
    // The order runs from the top down, so the next window is the one below. Past either end the
    // answer is null.
    auto it = std::find(order.begin(), order.end(), hwnd);
    switch (command) {
    case GW_HWNDFIRST:
        return order.empty() ? nullptr : order.front();
    case GW_HWNDLAST:
        return order.empty() ? nullptr : order.back();
    case GW_HWNDNEXT:
        return it == order.end() || it + 1 == order.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == order.end() || it == order.begin() ? nullptr : *(it - 1);
    case GW_OWNER:
        return w->owner;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetParent(HWND hwnd)
{
    Window* w = findOrFail(hwnd);
    // A window with neither style bit gives null even when it has an owner; GW_OWNER still returns
    // that one.
    return w && (w->style & (WS_POPUP | WS_CHILD)) ? w->owner : nullptr;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    Window* w = findOrFail(hwnd);
    if (!w || !point)
        return FALSE;
    // A window at (100, 50) turns client (10, 5) into screen (110, 55); ScreenToClient undoes it.
    point->x += w->rect.left;
    point->y += w->rect.top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    Window* w = findOrFail(hwnd);
    if (!w || !point)
        return FALSE;
    point->x -= w->rect.left;
    point->y -= w->rect.top;
    return TRUE;
}
