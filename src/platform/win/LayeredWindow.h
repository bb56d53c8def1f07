// Layered windows: a window whose whole picture is handed over with per-pixel alpha.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>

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
// first, for drawing the next picture in place: whoever draws sets every pixel (it holds the
// picture shown until now while the size is unchanged, and pixels of no meaning at a new size).
// The window shows it from PresentLayeredPicture on. Null for a window that is not layered or an
// empty size.
std::uint32_t* LayeredPicturePixels(HWND hwnd, int width, int height);
// Shows the picture drawn in place: the window takes the picture's size, and keeps its position.
BOOL PresentLayeredPicture(HWND hwnd);
