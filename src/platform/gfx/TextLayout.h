// Text laid out in em units: lines shaped once per face and text (cached), then placed at any em
// size and point by scaling, since unhinted outlines scale exactly.
#pragma once

#include "platform/gfx/FontFace.h"
#include "platform/gfx/StringFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {

class FontFamily;

// A glyph of a shaped line. Its outline point (px, py) lands at (x + px, y - py) from the line's
// origin, or at (x + py, y + px) when `rotated` (turned 90° clockwise in vertical text); y points down.
struct PlacedGlyph {
    const GlyphOutline* outline;
    REAL x;
    REAL y;
    REAL penAfter; // along the line, after this glyph's advance
    std::uint32_t cluster;
    std::uint16_t face; // index into ShapedLine::faces
    bool rotated;
    bool safeBefore; // the line may be cut before this glyph without shaping either side again
    // Along the line: the advance and offset shaping gave the glyph (horizontal text).
    REAL advance = 0;
    REAL offset = 0;
};

// Blanks: they take no part in a line's length, and a wrapped line may end after them.
bool isLayoutBlank(char32_t c);

// The ink box (minX, minY, maxX, maxY) of a glyph from its line's origin in em units, y down;
// false for a glyph without ink.
bool glyphInkBox(const PlacedGlyph& glyph, REAL box[4]);

// Grows `box` (minX, minY, maxX, maxY) to hold `other`. While `*any` is false the box holds nothing
// yet: it becomes `other`, and `*any` true.
void uniteBox(REAL box[4], bool* any, const REAL other[4]);

// The direction of a line's units: their embedding levels by the bidirectional algorithm (empty:
// every unit runs left to right at level 0) and the level of the paragraph the line belongs to.
struct LineDirection {
    std::vector<std::uint8_t> levels;
    std::uint8_t paragraphLevel = 0;
};

// One line in em units. Its origin is the start of the baseline (horizontal), or the top of the
// column's centre line (vertical). A line with right-to-left text holds its glyphs in the order
// they are drawn, left to right, its runs of each direction shaped in that direction.
struct ShapedLine {
    const FontFace* primary = nullptr;
    int style = 0;
    bool vertical = false;
    std::u16string text;
    LineDirection direction; // vertical lines: always left to right
    bool ownParagraph = false; // the direction was resolved from the line's own text

    std::vector<PlacedGlyph> glyphs;               // blanks included
    std::vector<std::shared_ptr<FontFace>> faces;  // the primary face first; keep the outlines alive
    // Ink bounds from the origin (minX, minY, maxX, maxY); meaningless while `hasInk` is false.
    REAL ink[4] = {0, 0, 0, 0};
    bool hasInk = false;
    // Along the line, up to the end of its last character that is not a blank.
    REAL alignAdvance = 0;
    // Along the line, the advance of the clusters before each UTF-16 unit that starts a cluster
    // (else -1), in logical order, and of the whole text (index text.size()). Left to right, that is
    // the pen position before the unit.
    std::vector<REAL> boundaries;
    // One face, left to right (clusters never fall): a piece of the line is its glyphs.
    bool simple = false;
    // Some glyphs are colour pictures (emoji).
    bool hasColor = false;
};

// What a line adds to the bounds of a layout, in em units (as ShapedLine holds it).
struct LineMetrics {
    REAL ink[4] = {0, 0, 0, 0};
    bool hasInk = false;
    REAL alignAdvance = 0;
};
LineMetrics metricsOf(const ShapedLine& line);
// A line measured piece by piece: the metrics text[start, end) of a simple horizontal line would
// have shaped on its own, from the line's glyphs, when both cuts fall between clusters where shaping
// may be cut; false otherwise (the caller shapes the piece). The glyphs are read once into what the
// pieces need. Where no sum of the line's advances, offsets and ink edges rounds, a piece's pen and
// ink edges are the line's less its pen at the piece's start, and its extents the extremes of the
// line's over the piece; otherwise a piece walks its glyphs with the steps of shaping it alone.
class LinePieces {
public:
    explicit LinePieces(const ShapedLine& line);
    bool metrics(std::size_t start, std::size_t end, LineMetrics* out) const;

private:
    void walk(std::size_t first, std::size_t aligned, std::size_t last, LineMetrics* m) const;
    void take(std::size_t first, std::size_t aligned, std::size_t last, LineMetrics* m) const;

    bool simple_ = false;
    bool exact_ = false;
    // Per glyph: its advance and offset, and its ink box across from the pen plus offset and down
    // from the baseline; a glyph without ink has inward infinities. Where no sum rounds, the pen
    // before each glyph (and after the last), and the ink box from the line's start as four edges
    // to take the least of: left, top, right and bottom negated.
    std::vector<REAL> advance_, offset_, left_, top_, right_, bottom_, pen_, edges_;
    // Per unit u (and the end of the text): the first glyph of a cluster at u or later, whether a
    // piece may be cut at u, and where the text before u ends without its trailing blanks.
    std::vector<std::uint32_t> firstGlyph_;
    std::vector<bool> cut_;
    std::vector<std::uint32_t> inkedEnd_;
};

// Text laid out for a family, style and format, in em units.
struct TextLayout {
    std::vector<std::shared_ptr<const ShapedLine>> lines;
    bool vertical = false;
    bool underline = false;
    bool strikeout = false;
    StringAlignment alignment = StringAlignmentNear;
    StringAlignment lineAlignment = StringAlignmentNear;
    REAL ascent = 0;
    REAL lineSpacing = 0;
    REAL centreShift = 0; // vertical: how far the centre line of a column is from its left side
    // Bars under and through each line: their top edge from the baseline, down (across a column
    // from its centre line, when vertical), and their thickness.
    REAL underlineTop = 0;
    REAL underlineThickness = 0;
    REAL strikeoutTop = 0;
    REAL strikeoutThickness = 0;

    // Calls visit(line, sharedLine, originX, originY) for every line, and bar(x, y, w, h) for every
    // underline and strikeout, at em size `scale` in the layout rectangle: lines are aligned within
    // its extent, or about its point where it has none.
    template <typename LineVisitor, typename BarVisitor>
    void place(REAL scale, const RectF& layoutRect, LineVisitor&& visit, BarVisitor&& bar) const;

    // The bounds the placed outlines have; empty at the origin when there is no ink.
    RectF bounds(REAL scale, const RectF& layoutRect) const;
};

// The bounds TextLayout::bounds gives at any em size for horizontal lines of these metrics laid out
// near-aligned from the origin (an empty layout rectangle), with the bars and spacing of `layout`.
// The extremes are found once in em units: across, each size scales them; down, each size places
// only the lines that can hold them, with the same steps as placing every line.
class ScaledBounds {
public:
    ScaledBounds(const TextLayout& layout, const std::vector<LineMetrics>& lines);
    std::size_t lineCount() const { return lineCount_; }
    // `across` holds at least lineCount() offsets of lines at `scale` (lineOffsets).
    RectF at(REAL scale, const std::vector<REAL>& across) const;

private:
    struct Line {
        std::size_t index;
        LineMetrics metrics;
    };
    void grow(const Line& line, REAL scale, REAL across, REAL box[4], bool* any) const;

    std::size_t lineCount_ = 0;
    REAL ascent_ = 0;
    bool underline_ = false, strikeout_ = false;
    REAL underlineTop_ = 0, underlineThickness_ = 0, strikeoutTop_ = 0, strikeoutThickness_ = 0;
    bool anyAcross_ = false;
    REAL left_ = 0, right_ = 0;  // em units, from the origin
    std::vector<Line> extremes_; // the lines that can hold the top or the bottom
};

// Extends `across` to `count` offsets of lines at em size `scale`, as TextLayout::place steps
// from one line to the next (near line alignment, from 0).
void lineOffsets(const TextLayout& layout, REAL scale, std::size_t count, std::vector<REAL>* across);

// Lays out `text` (length -1: up to its terminator) with lines breaking at CR LF, and wrapping at
// the Unicode line-break opportunities to fit `wrapExtent` em units along the lines (0: no
// wrapping; the format's no-wrap flag also turns it off). A null format means the default one.
Status layoutText(const char16_t* text, int length, const FontFamily* family, int style,
                  const StringFormat* format, REAL wrapExtent, TextLayout* out);

// The shaped line of `text` for the primary face and style, the text a paragraph of its own whose
// direction comes from its first strong character; cached per face, style, text and direction.
std::shared_ptr<const ShapedLine> shapeLine(const std::shared_ptr<FontFace>& primary, int style, bool vertical,
                                            const char16_t* text, std::size_t length);
// The same for a line cut from a paragraph, its units at the levels given.
std::shared_ptr<const ShapedLine> shapeLine(const std::shared_ptr<FontFace>& primary, int style, bool vertical,
                                            const char16_t* text, std::size_t length, LineDirection direction);
// Empties the cache of shaped lines alone (releaseCaches empties it with the faces and outlines).
void releaseShapedLines();

template <typename LineVisitor, typename BarVisitor>
void TextLayout::place(REAL scale, const RectF& rect, LineVisitor&& visit, BarVisitor&& bar) const
{
    const REAL spacing = lineSpacing * scale;
    const REAL block = spacing * REAL(lines.size());
    // Across the lines: from the near side of the rectangle, or from the point when it has no extent.
    const REAL acrossStart = vertical ? rect.X : rect.Y;
    const REAL acrossExtent = vertical ? rect.Width : rect.Height;
    const REAL alongStart = vertical ? rect.Y : rect.X;
    const REAL alongExtent = vertical ? rect.Height : rect.Width;
    REAL across = acrossStart;
    if (lineAlignment == StringAlignmentCenter)
        across += (acrossExtent - block) * 0.5f;
    else if (lineAlignment == StringAlignmentFar)
        across += acrossExtent - block;
    for (const auto& line : lines) {
        const REAL length = line->alignAdvance * scale;
        REAL along = alongStart;
        if (alignment == StringAlignmentCenter)
            along += (alongExtent - length) * 0.5f;
        else if (alignment == StringAlignmentFar)
            along += alongExtent - length;
        if (vertical) {
            const REAL centre = across + centreShift * scale;
            visit(*line, line, centre, along);
            if (underline && length > 0)
                bar(centre + underlineTop * scale, along, underlineThickness * scale, length);
            if (strikeout && length > 0)
                bar(centre + strikeoutTop * scale, along, strikeoutThickness * scale, length);
        } else {
            const REAL baseline = across + ascent * scale;
            visit(*line, line, along, baseline);
            if (underline && length > 0)
                bar(along, baseline + underlineTop * scale, length, underlineThickness * scale);
            if (strikeout && length > 0)
                bar(along, baseline + strikeoutTop * scale, length, strikeoutThickness * scale);
        }
        across += spacing;
    }
}

} // namespace Gdiplus
