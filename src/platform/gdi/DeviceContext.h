// Device contexts: window contexts (handles only) and memory contexts holding a selected bitmap.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>

// A device context for a window (null: the screen). It carries no pixels of its own.
HDC GetDC(HWND window);
// Releases a context from GetDC of the same window; returns 1 when released, 0 otherwise.
int ReleaseDC(HWND window, HDC dc);

// A memory context with the 1 × 1 stock bitmap selected. `dc` may be null (the screen) or a live
// context; any other value fails with null.
HDC CreateCompatibleDC(HDC dc);
// Deletes a memory context; its bitmap is deselected and stays alive.
BOOL DeleteDC(HDC dc);

// Selects a bitmap into a memory context and returns the bitmap selected before, or null when the
// context or the bitmap is unknown, the context is not a memory context, or the bitmap is already
// selected into another context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

namespace qvtx::gdi {

// The pixels of the bitmap selected into a memory context: premultiplied ARGB, one 32-bit value a
// pixel, addressed by image row (0 = top) whatever the order of the rows in memory.
struct SurfacePixels {
    std::shared_ptr<std::uint32_t[]> owner; // keeps the bits alive while the value is held
    std::uint32_t* bits = nullptr;          // the bits as laid out in memory
    int width = 0;
    int height = 0;
    bool bottomUp = false;

    explicit operator bool() const { return bits != nullptr; }
    std::uint32_t* row(int y) const
    {
        return bits + static_cast<std::size_t>(bottomUp ? height - 1 - y : y) * static_cast<std::size_t>(width);
    }
};

// Empty when `dc` is not a live memory context.
SurfacePixels selectedBitmapPixels(HDC dc);

// True for a live context from GetDC or CreateCompatibleDC.
bool isDeviceContext(HDC dc);

} // namespace qvtx::gdi
