// Text drawn from the coverage of its glyphs rather than from its outlines. Each glyph's coverage
// at an em size, a subpixel phase and a fill rule or pen is rasterised once and kept; a path's
// glyphs are then added up into one coverage that the canvas paints through in one pass.
#pragma once

#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/Pen.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gdiplus {

struct PathText;

// How glyphs are covered: filled by a fill rule, or stroked with a solid pen of a width (device
// pixels) and join, the ends flat.
struct CoverageStyle {
    bool stroke = false;
    FillMode fill = FillModeAlternate;
    REAL width = 0;
    LineJoin join = LineJoinMiter;
    REAL miterLimit = 10;
    bool operator==(const CoverageStyle& o) const
    {
        return stroke == o.stroke && fill == o.fill && width == o.width && join == o.join &&
               miterLimit == o.miterLimit;
    }
};

// One byte a pixel (0 nothing, 255 covered) over a rectangle of the picture, `stride` bytes a row.
struct Coverage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> alpha;
};

// The coverage of a path's text placed at (dx, dy) in the picture, over the part of it inside
// `clip` (picture pixels). Filled glyphs add up, so glyphs that only touch share their edge pixels
// as one path's fill shares them; the strokes of glyphs apart combine as independent coverages.
// False where coverage cannot stand for the outlines: filled glyphs whose ink overlaps (the
// even-odd fill of their path leaves the overlap empty), the strokes of glyphs whose ink meets
// (they run along each other as one stroke), and bars under or through the text.
bool textCoverage(const std::vector<PathText>& text, const CoverageStyle& style, double dx, double dy,
                  const Rect& clip, Coverage* out);

// Empties the cache of glyph coverage alone (releaseCaches empties it with the rest).
void releaseGlyphCoverage();
// The bytes of coverage the cache holds; it starts over before passing its bound.
std::size_t cachedGlyphCoverageBytes();

// The coverages a path's text was last drawn with, one per style, kept with the path: its shadow
// and its fill come from one coverage, moved by whole pixels.
struct PathCoverages {
    struct Entry {
        CoverageStyle style;
        double dx = 0; // where the text was placed when the coverage was made
        double dy = 0;
        Rect clip; // the picture's part it covers: it serves pictures of that size alone
        bool refused = false; // the outlines must draw this style
        Coverage coverage;
    };
    std::vector<Entry> entries;
};

} // namespace Gdiplus
