// What both renderers share: the picture a window lends them, its fresh drawing surface and the
// colour rules.
#pragma once

#include "platform/gfx/GdiplusTypes.h"
#include "platform/win/WinTypes.h"

#include <functional>

namespace Gdiplus {
class Bitmap;
class Graphics;
} // namespace Gdiplus

// The picture a window keeps: the bitmap of its last render and the drawing surface on it, which
// exists once a render has drawn. The window lends it to a renderer, which replaces or reuses the
// two and touches nothing else of the window.
struct BoxPicture {
    Gdiplus::Bitmap*& bitmap;
    Gdiplus::Graphics*& graphics;
};

// Whether the window may keep a picture of width x height pixels besides the one it has: the window
// answers from its control's picture budget.
using PictureGate = std::function<bool(int width, int height)>;

// A picture drawn at `scale` times the window's box: each side times the scale in single precision,
// truncated toward zero.
int ScaledSide(int side, float scale);

// The alpha byte of an opacity: the low 8 bits of opacity x 255 truncated toward zero. Values a
// template cannot hold (not finite, or far outside 0 to 1) give 0 instead of an undefined conversion.
BYTE AlphaByte(double opacity);

// ARGB from an alpha byte and a colour with red in its low byte.
Gdiplus::ARGB ArgbOf(BYTE alpha, COLORREF color);

// The outline's width and the shadow's offset (2 pixels on screen) at the render scale. An export
// draws the text larger by its scale; they grow with it, so that the picture looks like the preview.
// A render at scale 1 (or an unset scale of 0) draws them as they are.
Gdiplus::REAL StrokeWidthAt(int strokeWidth, float renderScale);
Gdiplus::REAL ShadowOffsetAt(float renderScale);

// What the pixels NewSurface hands out hold: cleared, or left as they are (as the last render left
// them, or whatever new memory held), for a caller that sets every pixel itself.
enum class KeptPixels { Cleared, AsLeft };

// A width x height bitmap and a fresh surface on it in the picture, in place of the previous ones;
// false when the surface refuses its smoothing or interpolation mode (a zero-sized bitmap does). A
// previous bitmap of the same size is kept, which saves the allocator handing out and the system
// faulting in a new picture on every render. Its pixels are cleared unless `kept` says otherwise.
bool NewSurface(BoxPicture picture, int width, int height, KeptPixels kept = KeptPixels::Cleared);

// Whether area `index` may have a picture of width x height: not empty, within the surface limits
// (a log line from `renderer` otherwise) and let through by the gate. Checked before the present
// picture is touched, so that a refused render leaves the window as it was.
bool SurfaceAllowed(int width, int height, int index, const char* renderer, const PictureGate& gate);
