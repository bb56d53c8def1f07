#include "platform/win/LayeredWindow.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/win/AllocationFaults.h"
#include "platform/win/Desktop.h"
#include "platform/win/LastError.h"

#include <cstring>
#include <vector>

namespace {

// Scales all four channels alike, so a premultiplied pixel stays premultiplied. Adding 127 rounds
// to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
std::uint32_t scaleByAlpha(std::uint32_t pixel, std::uint32_t alpha)
{
    if (alpha == 255u)
        return pixel;
    auto scale = [&](std::uint32_t channel) { return (channel * alpha + 127u) / 255u; };
    return (scale(pixel >> 24) << 24) | (scale((pixel >> 16) & 0xFFu) << 16) | (scale((pixel >> 8) & 0xFFu) << 8) |
           scale(pixel & 0xFFu);
}

// COLORREF holds red in the low byte; pixels hold blue there.
std::uint32_t colorKeyAsPixel(COLORREF key)
{
    // Red and blue trade places: pure red 0x0000FF becomes 0xFF0000. The top byte comes out 0, as
    // the masked comparison with each pixel needs.
    return ((key & 0xFFu) << 16) | (key & 0xFF00u) | ((key >> 16) & 0xFFu);
}

} // namespace

BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePoint, COLORREF colorKey, const BLENDFUNCTION* blend, DWORD flags)
{
    auto* w = qvtx::win::Desktop::instance().find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(w->exStyle & WS_EX_LAYERED) || (size && (size->cx < 0 || size->cy < 0))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int width = size ? size->cx : w->rect.right - w->rect.left;
    int height = size ? size->cy : w->rect.bottom - w->rect.top;
    if (source) {
        qvtx::gdi::SurfacePixels pixels = qvtx::gdi::selectedBitmapPixels(source);
        POINT origin = sourcePoint ? *sourcePoint : POINT{0, 0};
        if (!pixels || origin.x < 0 || origin.y < 0 || origin.x + width > pixels.width ||
            origin.y + height > pixels.height) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::uint32_t constant = blend ? blend->SourceConstantAlpha : 255u;
        bool perPixel = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA);
        std::uint32_t key = colorKeyAsPixel(colorKey);
        // The window keeps its picture buffer from one update to the next.
        qvtx::win::Picture& picture = w->layered.own;
        qvtx::win::throwIfAllocationFails();
        picture.pixels.resize(static_cast<std::size_t>(width) * height);
        picture.width = width;
        picture.height = height;
        w->layered.shared = {};
        // Premultiplied source pixels at full constant alpha go over as they are.
        const bool plainCopy = perPixel && constant == 255u && !(flags & (ULW_COLORKEY | ULW_OPAQUE));
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* row = pixels.row(origin.y + y) + origin.x;
            std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * width;
            if (plainCopy) {
                std::memcpy(out, row, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
                continue;
            }
            for (int x = 0; x < width; ++x) {
                std::uint32_t pixel = row[x];
                if ((flags & ULW_COLORKEY) && (pixel & 0x00FFFFFFu) == key)
                    pixel = 0;
                else if (flags & ULW_OPAQUE)
                    pixel |= 0xFF000000u;
                else if (perPixel)
                    pixel = scaleByAlpha(pixel, constant);
                else if (flags & ULW_ALPHA)
                    pixel = scaleByAlpha(pixel | 0xFF000000u, constant);
                out[x] = pixel;
            }
        }
    }
    RECT r = w->rect;
    if (position) {
        r.left = position->x;
        r.top = position->y;
    }
    r.right = r.left + width;
    r.bottom = r.top + height;
    w->rect = r;
    qvtx::win::Desktop::instance().noteChange();
    return TRUE;
}

std::uint32_t* LayeredPicturePixels(HWND hwnd, int width, int height)
{
    auto* w = qvtx::win::Desktop::instance().find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED) || width <= 0 || height <= 0) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    qvtx::win::Picture& picture = w->layered.own;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (picture.width != width || picture.height != height || picture.pixels.size() != count) {
        if (picture.pixels.capacity() < count)
            qvtx::win::throwIfAllocationFails();
        picture.pixels.resize(count);
        picture.width = width;
        picture.height = height;
    }
    return picture.pixels.data();
}

BOOL PresentLayeredPicture(HWND hwnd)
{
    auto* w = qvtx::win::Desktop::instance().find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->layered.shared = {};
    RECT r = w->rect;
    r.right = r.left + w->layered.own.width;
    r.bottom = r.top + w->layered.own.height;
    w->rect = r;
    qvtx::win::Desktop::instance().noteChange();
    return TRUE;
}

BOOL PresentSharedPicture(HWND hwnd, int width, int height, std::shared_ptr<const std::uint32_t[]> pixels,
                          int sourceWidth, int sourceHeight, POINT at, RECT shows)
{
    auto* w = qvtx::win::Desktop::instance().find(hwnd);
    const bool inside = shows.left >= 0 && shows.top >= 0 && shows.left < shows.right && shows.top < shows.bottom &&
                        shows.right <= width && shows.bottom <= height && shows.left >= at.x && shows.top >= at.y &&
                        shows.right - at.x <= sourceWidth && shows.bottom - at.y <= sourceHeight;
    if (!w || !(w->exStyle & WS_EX_LAYERED) || width <= 0 || height <= 0 || !pixels || !inside) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->layered.shared = qvtx::win::SharedPlacement{std::move(pixels), sourceWidth, width, height, at, shows};
    w->layered.own = {};
    RECT r = w->rect;
    r.right = r.left + width;
    r.bottom = r.top + height;
    w->rect = r;
    qvtx::win::Desktop::instance().noteChange();
    return TRUE;
}
