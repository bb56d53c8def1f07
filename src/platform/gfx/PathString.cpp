#include "platform/gfx/GraphicsPath.h"

#include "platform/gfx/FontFamily.h"
#include "platform/gfx/GlyphCoverage.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>

namespace Gdiplus {

void GraphicsPath::growTextBounds(REAL x0, REAL y0, REAL x1, REAL y1)
{
    const REAL other[4] = {x0, y0, x1, y1};
    uniteBox(textBounds_, &hasTextBounds_, other);
}

Status GraphicsPath::AddString(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize,
                               const RectF& layoutRect, const StringFormat* format)
{
    if (!(emSize > 0))
        return record(InvalidParameter);
    const bool vertical = format && format->isVertical();
    const REAL extent = vertical ? layoutRect.Height : layoutRect.Width;
    TextLayout layout;
    const Status status = layoutText(text, length, family, style, format, extent > 0 ? extent / emSize : 0, &layout);
    if (status != Ok)
        return record(status);
    // Text comes as closed figures of its own; its outlines follow the points already there.
    startNewFigure_ = true;
    coverages_.reset();
    layout.place(
        emSize, layoutRect,
        [&](const ShapedLine& line, const std::shared_ptr<const ShapedLine>& shared, REAL x, REAL y) {
            if (!line.hasInk)
                return;
            texts_.push_back({shared, emSize, x, y, 0, 0});
            colorGlyphs_ = colorGlyphs_ || line.hasColor;
            if (onlyText_)
                growTextBounds(x + line.ink[0] * emSize, y + line.ink[1] * emSize, x + line.ink[2] * emSize,
                               y + line.ink[3] * emSize);
        },
        [&](REAL x, REAL y, REAL w, REAL h) {
            texts_.push_back({nullptr, 0, x, y, w, h});
            if (onlyText_)
                growTextBounds(x, y, x + w, y + h);
        });
    return Ok;
}

// Const although it extends the path's arrays, which are mutable members; it only carries out what
// AddString has queued.
void GraphicsPath::appendPendingText() const
{
    // The first pass counts the points so that each array is reallocated at most once.
    std::size_t total = points_.size();
    for (std::size_t i = flushed_; i < texts_.size(); ++i) {
        const PathText& item = texts_[i];
        if (!item.line) {
            total += 4;
            continue;
        }
        for (const PlacedGlyph& g : item.line->glyphs)
            total += g.outline->points.size();
    }
    points_.reserve(total);
    types_.reserve(total);
    for (std::size_t i = flushed_; i < texts_.size(); ++i) {
        const PathText& item = texts_[i];
        if (!item.line) {
            const REAL x0 = item.x, y0 = item.y, x1 = item.x + item.width, y1 = item.y + item.height;
            points_.insert(points_.end(), {PointF(x0, y0), PointF(x1, y0), PointF(x1, y1), PointF(x0, y1)});
            types_.insert(types_.end(), {PathPointTypeStart, PathPointTypeLine, PathPointTypeLine,
                                         std::uint8_t(PathPointTypeLine | PathPointTypeCloseSubpath)});
            continue;
        }
        const REAL s = item.scale;
        for (const PlacedGlyph& g : item.line->glyphs) {
            const std::vector<PointF>& source = g.outline->points;
            if (source.empty())
                continue;
            const REAL ox = item.x + g.x * s, oy = item.y + g.y * s;
            if (g.rotated) {
                // Swaps the axes for a quarter turn clockwise: the glyph's up becomes right and
                // its right becomes down.
                for (const PointF& p : source)
                    points_.emplace_back(ox + p.Y * s, oy + p.X * s);
            } else {
                // Outlines have y pointing up and the path has it pointing down: with oy = 100 and
                // s = 20, a height of 0.7 lands at 86.
                for (const PointF& p : source)
                    points_.emplace_back(ox + p.X * s, oy - p.Y * s);
            }
            // One type byte per point keeps both arrays the same length.
            types_.insert(types_.end(), g.outline->types.begin(), g.outline->types.end());
        }
    }
    flushed_ = texts_.size();
}

} // namespace Gdiplus
