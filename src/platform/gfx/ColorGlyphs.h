// The colour glyphs (emoji) of a path's text. They have no outlines: they are drawn as their
// fonts' pictures, stretched over the glyphs' boxes.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstddef>
#include <vector>

namespace qvtx::gfx {
class CairoCanvas;
}

namespace Gdiplus {

struct PathText;

// How filling text paints its colour glyphs: as their pictures at the opacity of the fill's
// colour, or as the fill's colour through the pictures' alpha (a shadow).
enum class ColorGlyphPaint { OwnColors, FillColor };

// Paints every colour glyph of the text as `paint` says, through the canvas' transform.
Status paintColorGlyphs(qvtx::gfx::CairoCanvas& canvas, const std::vector<PathText>& text, ARGB color,
                        ColorGlyphPaint paint);
// Strokes `color` around every colour glyph: a band `width` wide centred on the edge of its
// picture's alpha, as a pen strokes an outline.
Status strokeColorGlyphs(qvtx::gfx::CairoCanvas& canvas, const std::vector<PathText>& text, ARGB color, REAL width);

// Empties the cache of decoded pictures alone (releaseCaches empties it with the rest).
void releaseColorPictures();
// The bytes of pictures the cache holds; it starts over before passing its bound.
std::size_t cachedColorPictureBytes();

} // namespace Gdiplus
