// Layered windows: a window whose whole picture is handed over with per-pixel alpha.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <memory>

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
constexpr DWORD ULW_COLORKEY = 0x01;
constexpr DWORD ULW_ALPHA = 0x02;
constexpr DWORD ULW_OPAQUE = 0x04;

// Gives a layered window its picture: `size` pixels (the window's size when null) of the bitmap
// selected into the memory context `source`, from `sourcePoint` (the origin when null), kept as a
// premultiplied ARGB copy. With ULW_ALPHA and AC_SRC_ALPHA the pixels keep their own alpha, scaled
// by the constant alpha; without AC_SRC_ALPHA they are opaque at the constant alpha; ULW_OPAQUE
// ignores alpha and ULW_COLORKEY makes pixels of the key colour transparent. A new `size` resizes
// the window, a `position` moves it, a null position leaves it where it is. Fails for a window
// that is not layered, a source that is not a memory context or a source rectangle outside its
// bitmap.
BOOL UpdateLayeredWindow(HWND hwnd, HDC screen, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePoint, COLORREF colorKey, const BLENDFUNCTION* blend, DWORD flags);

// A layered window's own picture, `width` x `height` premultiplied ARGB pixels with the top row
// first, for drawing the next picture in place: whoever draws sets every pixel (it holds the own
// picture shown until now while the size is unchanged and the window shows it, and pixels of no
// meaning otherwise). The window shows it from PresentLayeredPicture on. Null for a window that is
// not layered or an empty size.
std::uint32_t* LayeredPicturePixels(HWND hwnd, int width, int height);
// Shows the picture drawn in place: the window takes the picture's size, and keeps its position.
BOOL PresentLayeredPicture(HWND hwnd);

// Shows a `width` x `height` picture that is transparent but inside `shows`, where it has the
// pixels of someone else's picture of `sourceWidth` x `sourceHeight` (`sourceWidth` values a row)
// placed with their top-left corner at `at`, without a copy: the window keeps `pixels` alive while
// it shows them and lets its own picture go. The window takes the size and keeps its position.
// Whoever holds the pixels must not change them while the window shows them. Fails for a window
// that is not layered, an empty size, or a `shows` outside either picture.
BOOL PresentSharedPicture(HWND hwnd, int width, int height, std::shared_ptr<const std::uint32_t[]> pixels,
                          int sourceWidth, int sourceHeight, POINT at, RECT shows);

