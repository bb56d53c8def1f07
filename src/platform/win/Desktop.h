// The virtual desktop: one process-wide screen with top-level windows in z-order.
//
// Windows live in a handle table. Handles are never reused, so a stale or made-up handle is simply
// not found, and every call that takes one answers it as "no such window".
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qvtx::win {

// A picture kept by the desktop: premultiplied ARGB, one 32-bit value per pixel, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Pixels a layered window shows without owning them: a part of someone else's picture, which the
// window keeps alive while it shows it.
struct SharedPlacement {
    std::shared_ptr<const std::uint32_t[]> pixels; // the shared picture, `stride` values a row
    int stride = 0;
    int width = 0; // the size of the picture the window shows
    int height = 0;
    POINT at{};   // where the shared picture's top-left pixel stands in it
    RECT shows{}; // where its pixels show; transparent everywhere else
};

// What a layered window shows: its own picture, or while `shared` holds pixels, those.
struct LayeredPicture {
    Picture own;
    SharedPlacement shared;

    bool sharing() const { return shared.pixels != nullptr; }
    int width() const { return sharing() ? shared.width : own.width; }
    int height() const { return sharing() ? shared.height : own.height; }
    // The pixel at x, y, which must be inside the picture.
    std::uint32_t pixel(int x, int y) const
    {
        if (!sharing())
            return own.pixels[static_cast<std::size_t>(y) * own.width + x];
        const SharedPlacement& s = shared;
        if (x < s.shows.left || x >= s.shows.right || y < s.shows.top || y >= s.shows.bottom)
            return 0;
        return s.pixels[static_cast<std::size_t>(y - s.at.y) * s.stride + (x - s.at.x)];
    }
    // The whole picture as one, as its own pixels would hold it.
    Picture copy() const;
};

enum class WindowKind { Host, Popup };

// Whether an activated window comes to the top of its band or keeps its place.
enum class Raise { Yes, No };

// What the parts of the platform that keep something per window (focus and capture, timers, hot
// keys, queued messages) must hear of a window's life. Each part adds its listener to the desktop,
// which they all call and which calls none of them; a field left null is not listened to.
struct WindowListener {
    // The window was hidden or disabled, or is about to be destroyed: it can hold neither the focus
    // nor the capture.
    void (*leavesInput)(HWND hwnd) = nullptr;
    // The window was shown or placed in a way that activates it.
    void (*activated)(HWND hwnd, Raise raise) = nullptr;
    // The window is gone, after its last message.
    void (*destroyed)(HWND hwnd) = nullptr;
    // The desktop was reset: every window is gone.
    void (*reset)() = nullptr;
};

struct Window {
    HWND handle = nullptr;
    WindowKind kind = WindowKind::Popup;
    RECT rect{};
    DWORD style = 0;
    DWORD exStyle = 0;
    bool visible = false;
    bool enabled = true;
    HWND owner = nullptr;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    // From the window's class: CS_DBLCLKS asks for double clicks; the cursor default processing shows.
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    // Needs painting: set by InvalidateRect, cleared by BeginPaint.
    bool invalid = false;
    // What the host showed in its window (host windows only); empty means black.
    Picture content;
    // The picture the window shows (layered windows only): the last one given to
    // UpdateLayeredWindow, PresentLayeredPicture or PresentSharedPicture.
    LayeredPicture layered;
};

class Desktop {
public:
    static Desktop& instance();

    HWND create(WindowKind kind, const RECT& rect, DWORD style, DWORD exStyle, HWND owner, WNDPROC proc);
    // Removes the window from the table; its handle is dead from then on.
    bool destroy(HWND hwnd);
    Window* find(HWND hwnd);

    // Top-level windows, topmost first: the top-most band, then the others.
    const std::vector<HWND>& zOrder() const { return zOrder_; }
    void bringToTop(HWND hwnd);
    void moveBelow(HWND hwnd, HWND after);
    void restack(HWND hwnd);

    SIZE screenSize() const { return screen_; }
    void setScreenSize(int width, int height);

    // Counts the changes to what the screen shows: windows made, destroyed, moved, resized, shown,
    // hidden or restacked, and new pictures. A presenter compares it with the count it showed.
    std::uint64_t changeCount() const { return changes_; }
    void noteChange() { ++changes_; }

    // Drops every window without any message, with their timers, hot keys and queued messages,
    // the focus and the capture; restores the default screen, cursor position and cursor.
    void reset();

    // Adds a listener of every window's life; each part of the platform adds its own as it loads.
    // Returns true, so that a part can hold its listening in a constant.
    bool listen(const WindowListener& listener);
    // Tell the listeners.
    void tellLeavesInput(HWND hwnd);
    void tellActivated(HWND hwnd, Raise raise);
    void tellDestroyed(HWND hwnd);

private:
    Desktop() = default;
    bool isTopmost(HWND hwnd);
    void keepInBand(HWND hwnd);
    std::ptrdiff_t placeOf(HWND hwnd) const;
    void placeAt(HWND hwnd, std::ptrdiff_t before);

    std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows_;
    std::vector<HWND> zOrder_;
    std::uintptr_t nextHandle_ = 0x10010;
    SIZE screen_{1920, 1080};
    std::uint64_t changes_ = 0;
    std::vector<WindowListener> listeners_;
};

// A window rectangle from a position and a size as callers give them: the position is pulled into
// +-kMaxCoordinate and the size into 0 ... kMaxCoordinate, so that no edge overflows.
RECT windowRect(int x, int y, int width, int height);

// Returns the whole platform to its state at load: the desktop reset, no hooks, an empty
// clipboard, the real clock. For test isolation.
void resetPlatform();

} // namespace qvtx::win

// Window operations with the platform's names and semantics (the subset the system uses).
BOOL IsWindow(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL IsWindowVisible(HWND hwnd);
int GetSystemMetrics(int index);
BOOL PtInRect(const RECT* rect, POINT pt);
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL ShowWindow(HWND hwnd, int command);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
