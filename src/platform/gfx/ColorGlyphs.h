// The colour glyphs (emoji) of a path's text. They have no outlines: they are drawn as their
// fonts' pictures, stretched over the glyphs' boxes.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvtx::gfx {
class CairoCanvas;
}

namespace Gdiplus {

struct PathText;

// How filling text paints its colour glyphs: as their pictures at the opacity of the fill's
// colour, or as the fill's colour through the pictures' alpha (a shadow).
enum class ColorGlyphPaint { OwnColors, FillColor };

// Paints every colour glyph of the text as `paint` says, through the world transform `world`
// (m11, m12, m21, m22, dx, dy) that the canvas has.
Status paintColorGlyphs(qvtx::gfx::CairoCanvas& canvas, const double* world, const std::vector<PathText>& text,
                        ARGB color, ColorGlyphPaint paint);
// Strokes `color` around every colour glyph: a band `width` wide centred on the edge of its
// picture's alpha, as a pen strokes an outline.
Status strokeColorGlyphs(qvtx::gfx::CairoCanvas& canvas, const double* world, const std::vector<PathText>& text,
                         ARGB color, REAL width);

// The band `radius` pixels either side of the half-covered edge of a `width` x `height` coverage
// (one byte a pixel, rows packed): its dilation by a disc less its erosion by the same disc.
std::vector<std::uint8_t> edgeBand(const std::vector<std::uint8_t>& alpha, int width, int height, double radius);

// Empties the caches of decoded pictures and of pictures at the sizes drawn (releaseCaches empties
// them with the rest).
void releaseColorPictures();

} // namespace Gdiplus
