#include "platform/gfx/GraphicsPath.h"

#include "platform/gfx/GlyphCoverage.h"
#include "platform/gfx/PathBounds.h"

namespace Gdiplus {

GraphicsPath::GraphicsPath(FillMode fillMode) : fillMode_(fillMode) {}

// Defined here because the header only forward-declares PathCoverages, which unique_ptr needs
// complete to delete.
GraphicsPath::~GraphicsPath() = default;

PathCoverages& GraphicsPath::coverages() const
{
    if (!coverages_)
        coverages_ = std::make_unique<PathCoverages>();
    return *coverages_;
}

Status GraphicsPath::record(Status status)
{
    // Keep the first failure: later calls must not hide what went wrong first.
    if (status != Ok && lastStatus_ == Ok)
        lastStatus_ = status;
    return status;
}

Status GraphicsPath::SetFillMode(FillMode mode)
{
    if (mode != FillModeAlternate && mode != FillModeWinding)
        return record(InvalidParameter);
    fillMode_ = mode;
    return Ok;
}

Status GraphicsPath::StartFigure()
{
    startNewFigure_ = true;
    return Ok;
}

Status GraphicsPath::CloseFigure()
{
    flushText();
    // The close bit is or-ed into the last point's type, so a line's 0x01 becomes 0x81. With no
    // figure open nothing is marked.
    if (!types_.empty() && !startNewFigure_)
        types_.back() |= PathPointTypeCloseSubpath;
    startNewFigure_ = true;
    return Ok;
}

void GraphicsPath::beginFigures()
{
    // The flush must precede the caller's new point, or earlier text would land after it.
    flushText();
    onlyText_ = false;
    coverages_.reset();
}

void GraphicsPath::appendPoint(REAL x, REAL y, std::uint8_t type)
{
    points_.emplace_back(x, y);
    types_.push_back(type);
}

void GraphicsPath::appendFirstPoint(REAL x, REAL y)
{
    // An open figure continues with a line to the new segment's start, as the platform does.
    beginFigures();
    appendPoint(x, y, startNewFigure_ ? PathPointTypeStart : PathPointTypeLine);
    startNewFigure_ = false;
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
{
    appendFirstPoint(x1, y1);
    appendPoint(x2, y2, PathPointTypeLine);
    return Ok;
}

Status GraphicsPath::AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4)
{
    appendFirstPoint(x1, y1);
    appendPoint(x2, y2, PathPointTypeBezier);
    appendPoint(x3, y3, PathPointTypeBezier);
    appendPoint(x4, y4, PathPointTypeBezier);
    return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& rect)
{
    // Set before, so the first corner does not join an open figure, and again after, so later
    // segments do not join the rectangle.
    startNewFigure_ = true;
    appendFirstPoint(rect.X, rect.Y);
    appendPoint(rect.X + rect.Width, rect.Y, PathPointTypeLine);
    appendPoint(rect.X + rect.Width, rect.Y + rect.Height, PathPointTypeLine);
    appendPoint(rect.X, rect.Y + rect.Height, PathPointTypeLine | PathPointTypeCloseSubpath);
    startNewFigure_ = true;
    return Ok;
}

Status GraphicsPath::AddPolygon(const PointF* points, int count)
{
    if (!points || count < 3)
        return record(InvalidParameter);
    startNewFigure_ = true;
    appendFirstPoint(points[0].X, points[0].Y);
    for (int i = 1; i < count; ++i)
        appendPoint(points[i].X, points[i].Y, PathPointTypeLine);
    types_.back() |= PathPointTypeCloseSubpath;
    startNewFigure_ = true;
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const
{
    if (!bounds)
        return InvalidParameter;
    if (matrix || pen)
        return NotImplemented;
    // Answered from the kept extremes without building outlines: minima (2, 3) and maxima (10, 8)
    // give a rectangle at (2, 3), 8 wide and 5 high.
    if (onlyText_) {
        const REAL* b = textBounds_;
        *bounds = hasTextBounds_ ? RectF(b[0], b[1], b[2] - b[0], b[3] - b[1]) : RectF();
        return Ok;
    }
    flushText();
    *bounds = pathBounds(points_.data(), types_.data(), points_.size());
    return Ok;
}

Status GraphicsPath::Reset()
{
    points_.clear();
    types_.clear();
    texts_.clear();
    flushed_ = 0;
    coverages_.reset();
    startNewFigure_ = true;
    onlyText_ = true;
    colorGlyphs_ = false;
    hasTextBounds_ = false;
    fillMode_ = FillModeAlternate;
    lastStatus_ = Ok;
    return Ok;
}

} // namespace Gdiplus
