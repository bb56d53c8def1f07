#include "platform/gfx/Graphics.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/CairoCanvas.h"
#include "platform/gfx/CoverageSweep.h"
#include "platform/gfx/GlyphCoverage.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Pen.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {

using qvtx::gfx::CairoCanvas;
using qvtx::gfx::ImageFilter;

Graphics::Graphics(Image* image)
{
    if (!image || !image->pixels()) {
        record(InvalidParameter);
        return;
    }
    canvas_ = CairoCanvas::create(image->pixels(), static_cast<int>(image->GetWidth()),
                                  static_cast<int>(image->GetHeight()), image->stride(), false, nullptr);
    if (!canvas_)
        record(OutOfMemory);
}

Graphics::Graphics(HDC dc)
{
    qvtx::gdi::SurfacePixels target = qvtx::gdi::selectedBitmapPixels(dc);
    if (!target) {
        record(InvalidParameter);
        return;
    }
    // The rows are packed at four bytes a pixel. `owner` goes along with the raw pointer so that
    // the canvas can hold on to whatever owns the bits.
    canvas_ = CairoCanvas::create(target.bits, target.width, target.height, target.width * 4, target.bottomUp,
                                  target.owner);
    if (!canvas_)
        record(OutOfMemory);
}

Graphics::~Graphics() = default;

Status Graphics::record(Status status)
{
    // The first failure stays: InvalidParameter followed by OutOfMemory leaves `status_` at
    // InvalidParameter. The caller still gets the status of its own call.
    if (status != Ok && status_ == Ok)
        status_ = status;
    return status;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
        return record(InvalidParameter);
    smoothing_ = mode;
    // Accepted modes other than these three turn smoothing off. drawTextCoverage() tests for the
    // same three, so a change to the set belongs in both places.
    canvas_->setAntialias(mode == SmoothingModeHighQuality || mode == SmoothingModeAntiAlias ||
                          mode == SmoothingModeAntiAlias8x8);
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    if (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy)
        return record(InvalidParameter);
    compositing_ = mode;
    canvas_->setCopying(mode == CompositingModeSourceCopy);
    return Ok;
}

Status Graphics::SetColorGlyphPaint(ColorGlyphPaint paint)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    colorGlyphPaint_ = paint;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    ImageFilter filter;
    switch (mode) {
    case InterpolationModeNearestNeighbor:
        filter = ImageFilter::Nearest;
        break;
    case InterpolationModeDefault:
    case InterpolationModeLowQuality:
    case InterpolationModeBilinear:
        filter = ImageFilter::Bilinear;
        break;
    case InterpolationModeHighQuality:
    case InterpolationModeBicubic:
    case InterpolationModeHighQualityBilinear:
    case InterpolationModeHighQualityBicubic:
        // cairo's best filter costs 4 to 30 times more on rotated and enlarged pictures, and the
        // compositor runs on every mouse move; its good filter scales down with box filtering.
        filter = ImageFilter::Good;
        break;
    default:
        return record(InvalidParameter);
    }
    canvas_->setImageFilter(filter);
    return Ok;
}

Status Graphics::applyTransform()
{
    // The canvas gets the full matrix rather than the change, so `world_` stays the one source. A
    // method that alters `world_` must end here or the canvas keeps drawing with the old
    // transform.
    canvas_->setTransform(world_.elements());
    return Ok;
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    // Refused before touching `world_`, because a NaN or infinity would spread through later
    // products and stay until the matrix is reset or replaced.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return record(InvalidParameter);
    world_.Translate(dx, dy, order);
    return applyTransform();
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    if (!std::isfinite(angle))
        return record(InvalidParameter);
    world_.Rotate(angle, order);
    return applyTransform();
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return record(InvalidParameter);
    world_.Scale(sx, sy, order);
    return applyTransform();
}

Status Graphics::GetTransform(Matrix* matrix) const
{
    if (!matrix)
        return InvalidParameter;
    // The matrix is filled before usable() is asked, so the caller gets it even along with an
    // error. Being const, this method returns the error without recording it.
    matrix->setElements(world_.elements());
    return usable();
}

Status Graphics::ResetTransform()
{
    if (Status s = usable(); s != Ok)
        return record(s);
    world_.Reset();
    return applyTransform();
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    // Replacing and intersecting are the two modes carried out; the others are recorded as
    // NotImplemented and leave the clip unchanged.
    if (mode != CombineModeReplace && mode != CombineModeIntersect)
        return record(NotImplemented);
    return record(canvas_->clipRect(rect, mode == CombineModeReplace));
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode)
{
    return SetClip(RectF(REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height)), mode);
}

Status Graphics::SetClipRect(REAL x, REAL y, REAL width, REAL height, CombineMode mode)
{
    return SetClip(RectF(x, y, width, height), mode);
}

Status Graphics::ResetClip()
{
    if (Status s = usable(); s != Ok)
        return record(s);
    canvas_->resetClip();
    return Ok;
}

Status Graphics::Clear(const Color& color)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    return record(canvas_->clear(color.GetValue()));
}

Status Graphics::DrawImage(Image* image, const RectF& dest)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    // Checked here as well as in the overload below, because the image's size is read before that
    // overload runs.
    if (!image || !image->pixels())
        return record(InvalidParameter);
    return DrawImage(image, dest, 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height)
{
    return DrawImage(image, RectF(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, int x, int y, int width, int height)
{
    return DrawImage(image, RectF(REAL(x), REAL(y), REAL(width), REAL(height)));
}

Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit srcUnit)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    // World units are taken as image pixels without conversion; other units are refused.
    if (!image || !image->pixels() || (srcUnit != UnitPixel && srcUnit != UnitWorld))
        return record(InvalidParameter);
    return record(canvas_->drawImage(*image, dest, RectF(srcX, srcY, srcWidth, srcHeight)));
}

Status Graphics::DrawImage(Image* image, const Rect& dest, int srcX, int srcY, int srcWidth, int srcHeight,
                           Unit srcUnit)
{
    return DrawImage(image, RectF(REAL(dest.X), REAL(dest.Y), REAL(dest.Width), REAL(dest.Height)), REAL(srcX),
                     REAL(srcY), REAL(srcWidth), REAL(srcHeight), srcUnit);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    // The cast gives null both for a null brush and for a brush of another kind, so one test
    // covers the two.
    const auto* solid = dynamic_cast<const SolidBrush*>(brush);
    if (!solid)
        return record(InvalidParameter);
    return record(canvas_->fillRect(solid->color().GetValue(), RectF(x, y, width, height)));
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect)
{
    return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::FillRectangle(const Brush* brush, int x, int y, int width, int height)
{
    return FillRectangle(brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

namespace {

// The band around the picture that a text's kept coverage also covers, so that drawing it again a
// few pixels away (a shadow) finds every pixel it needs.
constexpr int kCoverageMargin = 16;

} // namespace

int Graphics::textCoverageOf(const GraphicsPath& path, const CoverageStyle& style, const Matrix& world, int* x, int* y,
                             bool* made)
{
    *made = false;
    const std::vector<PathText>* text = path.onlyText();
    const double* m = world.elements();
    const bool smooth = smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeHighQuality ||
                        smoothing_ == SmoothingModeAntiAlias8x8;
    // Whole glyph coverages only move: the transform must be a translation.
    if (!text || !smooth || m[0] != 1 || m[1] != 0 || m[2] != 0 || m[3] != 1)
        return -1;
    const double dx = m[4], dy = m[5];
    const Rect clip(-kCoverageMargin, -kCoverageMargin, canvas_->width() + 2 * kCoverageMargin,
                    canvas_->height() + 2 * kCoverageMargin);
    std::vector<PathCoverages::Entry>& kept = path.coverages().entries;
    auto entry = std::find_if(kept.begin(), kept.end(), [&](const PathCoverages::Entry& e) { return e.style == style; });
    if (entry != kept.end()) {
        if (entry->refused)
            return -1;
        // A coverage kept for a picture of another size may miss pixels of this one.
        const bool sameClip = entry->clip.X == clip.X && entry->clip.Y == clip.Y &&
                              entry->clip.Width == clip.Width && entry->clip.Height == clip.Height;
        const double sx = dx - entry->dx, sy = dy - entry->dy;
        if (sameClip && sx == std::floor(sx) && sy == std::floor(sy) && std::fabs(sx) <= kCoverageMargin &&
            std::fabs(sy) <= kCoverageMargin) {
            *x = int(sx);
            *y = int(sy);
            return int(entry - kept.begin());
        }
    } else {
        entry = kept.insert(kept.end(), PathCoverages::Entry{});
    }
    *made = true;
    entry->style = style;
    entry->dx = dx;
    entry->dy = dy;
    entry->clip = clip;
    entry->refused = !textCoverage(*text, style, dx, dy, entry->clip, &entry->coverage);
    if (entry->refused) {
        entry->coverage = Coverage();
        return -1;
    }
    *x = *y = 0;
    return int(entry - kept.begin());
}

bool Graphics::drawTextCoverage(ARGB color, const GraphicsPath& path, const CoverageStyle& style, Status* status)
{
    int x = 0, y = 0;
    bool made = false;
    const int index = textCoverageOf(path, style, world_, &x, &y, &made);
    if (index < 0)
        return false;
    *status = canvas_->paintCoverage(color, path.coverages().entries[std::size_t(index)].coverage, x, y);
    return true;
}

namespace {

CoverageStyle FillStyleOf(const GraphicsPath& path)
{
    CoverageStyle style;
    style.fill = path.GetFillMode();
    return style;
}

// The coverage style of a pen's stroke; false for a pen that coverage cannot stand for.
bool StrokeStyleOf(const Pen& pen, CoverageStyle* style)
{
    if (!pen.dashPattern().empty() || !(pen.GetWidth() > 0))
        return false;
    style->stroke = true;
    style->width = pen.GetWidth();
    style->join = pen.GetLineJoin();
    style->miterLimit = pen.GetMiterLimit();
    return true;
}

} // namespace

bool Graphics::sweepTextLayers(const Color& background, const GraphicsPath& path, const TextLayer* layers, int count)
{
    if (path.hasColorGlyphs() || !path.onlyText())
        return false;
    struct Layer {
        int entry;
        int x;
        int y;
        ARGB color;
    };
    std::vector<Layer> found;
    for (int i = 0; i < count; ++i) {
        const TextLayer& layer = layers[i];
        CoverageStyle style = FillStyleOf(path);
        ARGB color = 0;
        if (layer.brush) {
            color = static_cast<const SolidBrush*>(layer.brush)->color().GetValue();
        } else {
            if (!StrokeStyleOf(*layer.pen, &style))
                return false;
            color = layer.pen->color().GetValue();
        }
        Matrix world = world_;
        world.Translate(layer.offset.X, layer.offset.Y, MatrixOrderPrepend);
        Layer l{};
        bool made = false;
        l.entry = textCoverageOf(path, style, world, &l.x, &l.y, &made);
        l.color = color;
        // A coverage made again for this layer replaces the one an earlier layer paints.
        if (l.entry < 0 || (made && std::any_of(found.begin(), found.end(),
                                                [&](const Layer& f) { return f.entry == l.entry; })))
            return false;
        found.push_back(l);
    }
    std::vector<CoveragePaint> paints;
    for (const Layer& l : found)
        paints.push_back(CoveragePaint{l.color, &path.coverages().entries[std::size_t(l.entry)].coverage, l.x, l.y});
    return canvas_->sweepCoverages(background.GetValue(), paints.data(), int(paints.size()));
}

Status Graphics::DrawTextLayers(const Color& background, const GraphicsPath* path, const TextLayer* layers, int count,
                                const TextUnderlay& underlay)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    if (!path || count < 0 || (count > 0 && !layers))
        return record(InvalidParameter);
    for (int i = 0; i < count; ++i) {
        const TextLayer& layer = layers[i];
        if (layer.brush ? !dynamic_cast<const SolidBrush*>(layer.brush) : !layer.pen)
            return record(InvalidParameter);
        if (!std::isfinite(layer.offset.X) || !std::isfinite(layer.offset.Y))
            return record(InvalidParameter);
    }
    if (underlay.count < 0 || (underlay.count > 0 && !underlay.rects))
        return record(InvalidParameter);
    if (underlay.count == 0 && sweepTextLayers(background, *path, layers, count))
        return Ok;
    Status status = Clear(background);
    const SolidBrush under{Color(underlay.color)};
    for (int i = 0; i < underlay.count && status == Ok; ++i)
        status = FillRectangle(&under, underlay.rects[i]);
    const Matrix world = world_;
    const ColorGlyphPaint paint = colorGlyphPaint_;
    for (int i = 0; i < count; ++i) {
        const TextLayer& layer = layers[i];
        world_.Translate(layer.offset.X, layer.offset.Y, MatrixOrderPrepend);
        applyTransform();
        colorGlyphPaint_ = layer.colorGlyphs;
        const Status drawn = layer.brush ? FillPath(layer.brush, path) : DrawPath(layer.pen, path);
        if (status == Ok)
            status = drawn;
        world_ = world;
        applyTransform();
    }
    colorGlyphPaint_ = paint;
    return status;
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    const auto* solid = dynamic_cast<const SolidBrush*>(brush);
    if (!solid || !path)
        return record(InvalidParameter);
    const CoverageStyle style = FillStyleOf(*path);
    const ARGB color = solid->color().GetValue();
    Status status = Ok;
    if (!drawTextCoverage(color, *path, style, &status))
        status = canvas_->fillPath(color, *path);
    if (path->hasColorGlyphs()) {
        const Status painted = paintColorGlyphs(*canvas_, world_.elements(), path->text(), color, colorGlyphPaint_);
        if (status == Ok)
            status = painted;
    }
    return record(status);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    if (!pen || !path)
        return record(InvalidParameter);
    CoverageStyle style;
    const bool solid = StrokeStyleOf(*pen, &style);
    Status status = Ok;
    bool stroked = false;
    if (solid)
        stroked = drawTextCoverage(pen->color().GetValue(), *path, style, &status);
    if (!stroked)
        status = canvas_->strokePath(*pen, *path);
    if (solid && path->hasColorGlyphs()) {
        const Status edged = strokeColorGlyphs(*canvas_, world_.elements(), path->text(), pen->color().GetValue(),
                                              pen->GetWidth());
        if (status == Ok)
            status = edged;
    }
    return record(status);
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    if (Status s = usable(); s != Ok)
        return record(s);
    if (!pen)
        return record(InvalidParameter);
    PointF from(x1, y1);
    PointF to(x2, y2);
    // Lines run through pixel centres: move the line half a device pixel across its direction
    // (not along it, so ends and dashes stay where they were asked to start and stop).
    const double* m = world_.elements();
    // The line's direction in device pixels. The translation in m[4] and m[5] is left out because
    // it moves both ends alike.
    const double dx = (x2 - x1) * m[0] + (y2 - y1) * m[2];
    const double dy = (x2 - x1) * m[1] + (y2 - y1) * m[3];
    const double length = std::hypot(dx, dy);
    Matrix inverse = world_;
    // A line of no length has no direction to shift across, and a singular transform offers no way
    // back to user units; both are stroked where they were asked for. The inverse is made on a
    // copy, since Invert() works in place.
    if (length > 0 && inverse.Invert() == Ok) {
        const double nx = -dy / length;
        const double ny = dx / length;
        // Projects the half-pixel offset (0.5, 0.5) onto the line's normal. A horizontal line has
        // normal (0, 1) and moves by (0, 0.5), so y 3 becomes 3.5; a line with equal dx and dy
        // gets 0 and stays put. Swapping the ends flips the normal and this factor together, so
        // the shift is the same.
        const double across = 0.5 * nx + 0.5 * ny;
        const double sx = across * nx;
        const double sy = across * ny;
        const double* i = inverse.elements();
        // Taken back to user units because the canvas applies the transform again: at scale 2,
        // half a device pixel is 0.25 here.
        const REAL ux = static_cast<REAL>(sx * i[0] + sy * i[2]);
        const REAL uy = static_cast<REAL>(sx * i[1] + sy * i[3]);
        from.X += ux;
        from.Y += uy;
        to.X += ux;
        to.Y += uy;
    }
    return record(canvas_->strokeLine(*pen, from, to));
}

Status Graphics::DrawLine(const Pen* pen, int x1, int y1, int x2, int y2)
{
    return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

} // namespace Gdiplus
