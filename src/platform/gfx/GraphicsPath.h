// A path of figures made of lines and cubic Bézier segments, in world units (pixels here), the way
// the platform's GraphicsPath keeps it: one point array and one type byte per point.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Gdiplus {

class FontFamily;
class StringFormat;
class Matrix;
class Pen;
struct ShapedLine;
struct PathCoverages;

// Text a path holds: a shaped line at an em size and origin, or (with no line) an underline or
// strikeout bar of that width and height.
struct PathText {
    std::shared_ptr<const ShapedLine> line;
    REAL scale;
    REAL x;
    REAL y;
    REAL width;
    REAL height;
};

enum PathPointType : std::uint8_t {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypeTypeMask = 0x07,
    PathPointTypeCloseSubpath = 0x80,
};

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
    ~GraphicsPath();
    GraphicsPath(const GraphicsPath&) = delete;
    GraphicsPath& operator=(const GraphicsPath&) = delete;

    FillMode GetFillMode() const { return fillMode_; }
    Status SetFillMode(FillMode mode);

    // Figures.
    Status StartFigure();
    Status CloseFigure();
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
    Status AddRectangle(const RectF& rect);
    Status AddPolygon(const PointF* points, int count);

    // Appends the outlines of `text` (length -1: up to its terminator) laid out with the family,
    // style bits (FontStyle), em size in pixels and string format (null: the default one). A layout
    // rectangle of zero size anchors the text at its top-left point: no wrapping, no clipping, lines
    // break only at CR LF, and alignments are relative to the point. A rectangle with a width (a
    // height, for vertical text) also wraps the lines to fit it, at the line-break opportunities of
    // the Unicode rules (between characters only for a word wider than the line); alignments then
    // place the text within the rectangle's extents: near at the left (top), center in the middle,
    // far at the right (bottom). Nothing is clipped.
    Status AddString(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize,
                     const RectF& layoutRect, const StringFormat* format);

    // Tight bounds of the outlines. With no matrix and no pen these are the bounds of the curves
    // themselves (not of their control points).
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;

    Status Reset();
    int GetPointCount() const { return static_cast<int>(points().size()); }
    const std::vector<PointF>& points() const
    {
        flushText();
        return points_;
    }
    const std::vector<std::uint8_t>& types() const
    {
        flushText();
        return types_;
    }

    // Sticky status: the first failure of any call is kept until Reset.
    Status GetLastStatus() const { return lastStatus_; }

    // The text the path holds when it holds nothing else, in the order it was added; null once
    // other figures join it.
    const std::vector<PathText>* onlyText() const { return onlyText_ ? &texts_ : nullptr; }
    // All the text the path holds, with or without other figures.
    const std::vector<PathText>& text() const { return texts_; }
    // Some of the text is colour glyphs (emoji): pictures that its points leave out.
    bool hasColorGlyphs() const { return colorGlyphs_; }
    // Where drawing keeps the coverage of the path's text between calls; emptied when the path
    // changes.
    PathCoverages& coverages() const;

private:
    Status record(Status status);
    void appendPoint(REAL x, REAL y, std::uint8_t type);
    void appendFirstPoint(REAL x, REAL y);
    void beginFigures();
    void flushText() const
    {
        if (flushed_ < texts_.size())
            appendPendingText();
    }
    void appendPendingText() const;
    void growTextBounds(REAL x0, REAL y0, REAL x1, REAL y1);

    FillMode fillMode_;
    mutable std::vector<PointF> points_;
    mutable std::vector<std::uint8_t> types_;
    // Text whose outlines are appended on first access to the points: those from `flushed_` on.
    std::vector<PathText> texts_;
    mutable std::size_t flushed_ = 0;
    mutable std::unique_ptr<PathCoverages> coverages_;
    bool startNewFigure_ = true;
    // While the path holds only text, its bounds are kept as the text is added (minX, minY, maxX,
    // maxY; while `hasTextBounds_` is false, nothing with ink has come yet).
    bool onlyText_ = true;
    bool colorGlyphs_ = false;
    bool hasTextBounds_ = false;
    REAL textBounds_[4] = {0, 0, 0, 0};
    Status lastStatus_ = Ok;
};

} // namespace Gdiplus
