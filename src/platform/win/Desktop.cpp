#include "platform/win/Desktop.h"

#include "platform/win/AllocationFaults.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursors.h"
#include "platform/win/Hooks.h"
#include "platform/win/LastError.h"
#include "platform/win/Limits.h"

#include <algorithm>

namespace qvtx::win {

Picture LayeredPicture::copy() const
{
    if (!sharing())
        return own;
    const SharedPlacement& s = shared;
    Picture out;
    out.width = s.width;
    out.height = s.height;
    // Every pixel written once, row by row: transparent, then the shared row where it shows.
    std::vector<std::uint32_t>& p = out.pixels;
    p.reserve(static_cast<std::size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y) {
        if (y < s.shows.top || y >= s.shows.bottom) {
            p.insert(p.end(), s.width, 0u);
            continue;
        }
        const std::uint32_t* row =
            s.pixels.get() + static_cast<std::size_t>(y - s.at.y) * s.stride + (s.shows.left - s.at.x);
        p.insert(p.end(), s.shows.left, 0u);
        p.insert(p.end(), row, row + (s.shows.right - s.shows.left));
        p.insert(p.end(), s.width - s.shows.right, 0u);
    }
    return out;
}

Desktop& Desktop::instance()
{
    static Desktop desktop;
    return desktop;
}

HWND Desktop::create(WindowKind kind, const RECT& rect, DWORD style, DWORD exStyle, HWND owner, WNDPROC proc)
{
    // Comes before anything is stored, so a throw here leaves the handle counter, the table and
    // the z-order as they were.
    throwIfAllocationFails();
    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(nextHandle_);
    nextHandle_ += 0x10;
    window->kind = kind;
    window->rect = rect;
    window->style = style;
    window->exStyle = exStyle;
    window->visible = (style & WS_VISIBLE) != 0;
    window->enabled = (style & WS_DISABLED) == 0;
    window->owner = owner;
    window->proc = proc;
    HWND hwnd = window->handle;
    // The window must be in the table before keepInBand runs, because its band is read from
    // exStyle through find; a handle missing there counts as not top-most.
    windows_.emplace(reinterpret_cast<std::uintptr_t>(hwnd), std::move(window));
    zOrder_.insert(zOrder_.begin(), hwnd);
    // The window starts at the very front; without WS_EX_TOPMOST it then drops to just below the
    // top-most band.
    keepInBand(hwnd);
    noteChange();
    return hwnd;
}

bool Desktop::destroy(HWND hwnd)
{
    auto it = windows_.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it == windows_.end())
        return false;
    windows_.erase(it);
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), hwnd), zOrder_.end());
    noteChange();
    return true;
}

// The pointer survives the creation and removal of other windows, since the table holds each
// Window in its own allocation. It dies with destroy of that window or with reset.
Window* Desktop::find(HWND hwnd)
{
    auto it = windows_.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == windows_.end() ? nullptr : it->second.get();
}

bool Desktop::isTopmost(HWND hwnd)
{
    Window* w = find(hwnd);
    return w && (w->exStyle & WS_EX_TOPMOST);
}

std::ptrdiff_t Desktop::placeOf(HWND hwnd) const
{
    return std::find(zOrder_.begin(), zOrder_.end(), hwnd) - zOrder_.begin();
}

// Counts a restacking as a change only when the window really changed its place.
void Desktop::placeAt(HWND hwnd, std::ptrdiff_t before)
{
    // The band correction has to come before the comparison. With top-most A above B, raising B
    // puts it at 0, keepInBand returns it to 1, and no change is counted.
    keepInBand(hwnd);
    if (placeOf(hwnd) != before)
        noteChange();
}

void Desktop::bringToTop(HWND hwnd)
{
    auto it = std::find(zOrder_.begin(), zOrder_.end(), hwnd);
    if (it == zOrder_.end())
        return;
    std::ptrdiff_t before = it - zOrder_.begin();
    zOrder_.erase(it);
    zOrder_.insert(zOrder_.begin(), hwnd);
    placeAt(hwnd, before);
}

void Desktop::moveBelow(HWND hwnd, HWND after)
{
    auto it = std::find(zOrder_.begin(), zOrder_.end(), hwnd);
    if (it == zOrder_.end() || hwnd == after)
        return;
    std::ptrdiff_t before = it - zOrder_.begin();
    zOrder_.erase(it);
    // Looked up after the erase, which shifts the places behind it: in A, B, C, moving A below B
    // leaves B, C and then gives B, A, C. An `after` that is not in the list sends the window to
    // the end.
    auto pos = std::find(zOrder_.begin(), zOrder_.end(), after);
    zOrder_.insert(pos == zOrder_.end() ? zOrder_.end() : pos + 1, hwnd);
    placeAt(hwnd, before);
}

void Desktop::setScreenSize(int width, int height)
{
    screen_ = SIZE{width, height};
    noteChange();
}

// For a window whose top-most bit may have changed: one already in its own band stays put and
// counts no change.
void Desktop::restack(HWND hwnd)
{
    placeAt(hwnd, placeOf(hwnd));
}

// Keeps the top-most band above the other windows: a window that entered the wrong band is moved to
// the nearest place in its own band.
void Desktop::keepInBand(HWND hwnd)
{
    auto it = std::find(zOrder_.begin(), zOrder_.end(), hwnd);
    if (it == zOrder_.end())
        return;
    std::ptrdiff_t index = it - zOrder_.begin();
    zOrder_.erase(it);
    // The window itself is out of the list here, so `band` is the number of other top-most windows
    // and also the first place below them.
    std::ptrdiff_t band = std::find_if(zOrder_.begin(), zOrder_.end(), [&](HWND h) { return !isTopmost(h); }) -
                          zOrder_.begin();
    // With two other top-most windows, a normal window at 0 moves to 2, and a top-most one at 5
    // moves up to 2.
    index = isTopmost(hwnd) ? std::min(index, band) : std::max(index, band);
    zOrder_.insert(zOrder_.begin() + index, hwnd);
}

void Desktop::reset()
{
    windows_.clear();
    zOrder_.clear();
    screen_ = SIZE{1920, 1080};
    noteChange();
    for (const WindowListener& l : listeners_)
        if (l.reset)
            l.reset();
    resetCursor();
}

bool Desktop::listen(const WindowListener& listener)
{
    listeners_.push_back(listener);
    return true;
}

void Desktop::tellLeavesInput(HWND hwnd)
{
    for (const WindowListener& l : listeners_)
        if (l.leavesInput)
            l.leavesInput(hwnd);
}

void Desktop::tellActivated(HWND hwnd, Raise raise)
{
    for (const WindowListener& l : listeners_)
        if (l.activated)
            l.activated(hwnd, raise);
}

void Desktop::tellDestroyed(HWND hwnd)
{
    for (const WindowListener& l : listeners_)
        if (l.destroyed)
            l.destroyed(hwnd);
}

// A negative size becomes 0 and gives an empty rectangle. Clamping before the sums keeps the far
// edges within twice kMaxCoordinate.
RECT windowRect(int x, int y, int width, int height)
{
    x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
    y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    width = std::clamp(width, 0, kMaxCoordinate);
    height = std::clamp(height, 0, kMaxCoordinate);
    return RECT{x, y, x + width, y + height};
}

void resetPlatform()
{
    Desktop::instance().reset();
    resetHooks();
    resetAllocationFaults();
    resetClipboard();
    useRealClock();
}

} // namespace qvtx::win

using qvtx::win::Desktop;

namespace {
bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace

BOOL IsWindow(HWND hwnd)
{
    return Desktop::instance().find(hwnd) != nullptr;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    auto* w = Desktop::instance().find(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = w->rect;
    return TRUE;
}

// Windows here have no frame: the client area is the whole window.
BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    auto* w = Desktop::instance().find(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL)
{
    auto* w = Desktop::instance().find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT r = qvtx::win::windowRect(x, y, width, height);
    // Compared after clamping, so a request cut back to the current rectangle counts no change.
    if (!sameRect(r, w->rect))
        Desktop::instance().noteChange();
    w->rect = r;
    return TRUE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    auto* w = Desktop::instance().find(hwnd);
    return w && w->visible;
}

int GetSystemMetrics(int index)
{
    SIZE s = Desktop::instance().screenSize();
    switch (index) {
    case SM_CXSCREEN:
        return s.cx;
    case SM_CYSCREEN:
        return s.cy;
    default:
        return 0;
    }
}

BOOL PtInRect(const RECT* rect, POINT pt)
{
    // The left and top edges are inside, the right and bottom ones are not: a span from 0 to 10
    // holds 0 and 9 but not 10, so windows side by side share no point.
    return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

// SW_SHOW and SW_SHOWNORMAL activate the window; SW_SHOWNA and SW_SHOWNOACTIVATE only show it. A
// hidden window loses focus and capture.
BOOL ShowWindow(HWND hwnd, int command)
{
    auto* w = Desktop::instance().find(hwnd);
    if (!w)
        return FALSE;
    BOOL wasVisible = w->visible;
    w->visible = command != SW_HIDE;
    if (w->visible != static_cast<bool>(wasVisible))
        Desktop::instance().noteChange();
    if (!w->visible) {
        Desktop::instance().tellLeavesInput(hwnd);
        return wasVisible;
    }
    if (!wasVisible)
        w->invalid = true;
    if (command == SW_SHOW || command == SW_SHOWNORMAL)
        Desktop::instance().tellActivated(hwnd, qvtx::win::Raise::Yes);
    return wasVisible;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    auto& desktop = Desktop::instance();
    auto* w = desktop.find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const RECT& old = w->rect;
    RECT r = qvtx::win::windowRect(flags & SWP_NOMOVE ? old.left : x, flags & SWP_NOMOVE ? old.top : y,
                                   flags & SWP_NOSIZE ? old.right - old.left : width,
                                   flags & SWP_NOSIZE ? old.bottom - old.top : height);
    bool wasVisible = w->visible;
    if (!sameRect(r, w->rect))
        desktop.noteChange();
    w->rect = r;
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST) {
            w->exStyle |= WS_EX_TOPMOST;
            desktop.bringToTop(hwnd);
        } else if (insertAfter == HWND_NOTOPMOST) {
            w->exStyle &= ~WS_EX_TOPMOST;
            desktop.restack(hwnd);
        } else if (insertAfter == HWND_TOP) {
            desktop.bringToTop(hwnd);
        } else if (insertAfter == HWND_BOTTOM) {
            desktop.moveBelow(hwnd, desktop.zOrder().empty() ? nullptr : desktop.zOrder().back());
        } else if (desktop.find(insertAfter)) {
            desktop.moveBelow(hwnd, insertAfter);
        }
    }
    if (flags & SWP_SHOWWINDOW)
        w->visible = true;
    if (flags & SWP_HIDEWINDOW) {
        w->visible = false;
        desktop.tellLeavesInput(hwnd);
    }
    if (w->visible != wasVisible)
        desktop.noteChange();
    // Without SWP_NOACTIVATE the window is activated, which also brings it to the top of its band
    // unless SWP_NOZORDER keeps its place.
    if (!(flags & SWP_NOACTIVATE) && w->visible && w->enabled && !(w->exStyle & WS_EX_NOACTIVATE)) {
        desktop.tellActivated(hwnd, (flags & SWP_NOZORDER) ? qvtx::win::Raise::No : qvtx::win::Raise::Yes);
    }
    return TRUE;
}
