#include "platform/gfx/CairoCanvas.h"

#include "platform/gfx/ColorGlyphs.h"
#include "platform/gfx/CoverageSweep.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/GlyphCoverage.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/Premultiply.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qvtx::gfx {

using namespace Gdiplus;

namespace {

// Curves are flattened to within a quarter pixel: no difference a viewer can see, and far fewer
// segments to fill and stroke than cairo's default tenth of a pixel.
constexpr double kTolerance = 0.25;

cairo_line_join_t cairoJoin(LineJoin join)
{
    switch (join) {
    case LineJoinRound:
        return CAIRO_LINE_JOIN_ROUND;
    case LineJoinBevel:
        return CAIRO_LINE_JOIN_BEVEL;
    // Cairo has no clipped miter, so both kinds become its plain miter, which turns into a bevel
    // beyond the miter limit.
    case LineJoinMiter:
    case LineJoinMiterClipped:
        break;
    }
    return CAIRO_LINE_JOIN_MITER;
}

cairo_fill_rule_t cairoFillRule(FillMode mode)
{
    return mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

struct CairoPoint {
    double x;
    double y;
};

// Appends figures of path points (starts, lines, Bezier triples, closing flags) to cairo's current
// path, each point put where `at` maps it.
template <typename Map>
void appendFigures(cairo_t* cr, const std::vector<PointF>& points, const std::vector<std::uint8_t>& types, Map at)
{
    const std::size_t count = std::min(points.size(), types.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t type = types[i] & PathPointTypeTypeMask;
        const CairoPoint p = at(points[i]);
        // The second test opens a figure that lacks a start flag. Without a current point,
        // cairo_curve_to would begin at its own first control point.
        if (type == PathPointTypeStart || !cairo_has_current_point(cr)) {
            cairo_move_to(cr, p.x, p.y);
        } else if (type == PathPointTypeBezier && i + 2 < count) {
            const CairoPoint c2 = at(points[i + 1]);
            const CairoPoint end = at(points[i + 2]);
            cairo_curve_to(cr, p.x, p.y, c2.x, c2.y, end.x, end.y);
            // The loop adds the third step. With a triple at 1, 2 and 3, i becomes 3 here, so the
            // closing flag is read from the end point, and the next round starts at 4.
            i += 2;
        } else {
            // A Bezier point with fewer than two points after it also ends up here and is drawn as
            // a line.
            cairo_line_to(cr, p.x, p.y);
        }
        if (types[i] & PathPointTypeCloseSubpath)
            cairo_close_path(cr);
    }
}

bool finite(const RectF& r)
{
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

cairo_filter_t cairoFilter(ImageFilter filter)
{
    switch (filter) {
    case ImageFilter::Nearest:
        return CAIRO_FILTER_NEAREST;
    case ImageFilter::Bilinear:
        return CAIRO_FILTER_BILINEAR;
    case ImageFilter::Good:
        return CAIRO_FILTER_GOOD;
    }
    return CAIRO_FILTER_BILINEAR;
}

Status fromCairo(cairo_status_t status)
{
    switch (status) {
    case CAIRO_STATUS_SUCCESS:
        return Ok;
    case CAIRO_STATUS_NO_MEMORY:
        return OutOfMemory;
    case CAIRO_STATUS_INVALID_MATRIX:
    case CAIRO_STATUS_INVALID_SIZE:
    case CAIRO_STATUS_INVALID_STRIDE:
        return InvalidParameter;
    default:
        return GenericError;
    }
}

} // namespace

std::unique_ptr<CairoCanvas> CairoCanvas::create(std::uint32_t* pixels, int width, int height, int strideBytes,
                                                 bool bottomUp, std::shared_ptr<void> keepAlive)
{
    if (!pixels || width <= 0 || height <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_ARGB32, width, height, strideBytes);
    // Cairo reports failure through an error object, not a null pointer, so the status has to be
    // asked, and the object is destroyed even then.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The context takes its own reference to the surface, so both have to be released, here on
    // failure and in the destructor.
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    std::unique_ptr<CairoCanvas> canvas(new CairoCanvas);
    canvas->surface_ = surface;
    canvas->cr_ = cr;
    canvas->keepAlive_ = std::move(keepAlive);
    canvas->width_ = width;
    canvas->height_ = height;
    canvas->bottomUp_ = bottomUp;
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    // setTransform reads bottomUp_ and height_, so they must be set by now. Calling it even for
    // the identity puts the mirror of a bottom-up buffer in place.
    canvas->setTransform(identity);
    canvas->setAntialias(false);
    cairo_set_tolerance(cr, kTolerance);
    return canvas;
}

CairoCanvas::~CairoCanvas()
{
    // The flush completes pending drawing while the buffer is still alive: keepAlive_ is released
    // only after this body has run.
    cairo_destroy(cr_);
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
}

// The six elements map a point as x' = e[0] * x + e[2] * y + e[4] and y' = e[1] * x + e[3] * y +
// e[5].
void CairoCanvas::setTransform(const double* e)
{
    cairo_matrix_t world;
    cairo_matrix_init(&world, e[0], e[1], e[2], e[3], e[4], e[5]);
    if (bottomUp_) {
        // Picture row y lives at memory row height - 1 - y: mirror the device space.
        cairo_matrix_t flip;
        // The product below applies the world first and the flip last. With a height of 10,
        // picture row 0 covers y from 0 to 1, which becomes 10 to 9, the last row in memory.
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, height_);
        cairo_matrix_multiply(&world, &world, &flip);
    }
    // Inverting overwrites its argument, so a copy is tested. A matrix without an inverse is not
    // passed to cairo, because it would put the context into a lasting error state; the previous
    // matrix stays set.
    cairo_matrix_t probe = world;
    degenerate_ = cairo_matrix_invert(&probe) != CAIRO_STATUS_SUCCESS;
    if (!degenerate_)
        cairo_set_matrix(cr_, &world);
}

void CairoCanvas::setAntialias(bool on)
{
    cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

void CairoCanvas::setCopying(bool copy)
{
    cairo_set_operator(cr_, copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    copying_ = copy;
}

void CairoCanvas::setImageFilter(ImageFilter filter)
{
    // Cairo keeps the filter on a pattern, not on the context, so it is stored until drawImage
    // makes its pattern.
    filter_ = filter;
}

void CairoCanvas::begin()
{
    // The buffer may have been written without cairo since the last call; this makes cairo drop
    // what it has cached of it.
    cairo_surface_mark_dirty(surface_);
    cairo_new_path(cr_);
}

Status CairoCanvas::end()
{
    cairo_new_path(cr_);
    cairo_surface_flush(surface_);
    // A cairo context keeps its first error and ignores drawing after it, so one check here covers
    // all the calls since begin. A failed canvas goes on reporting that error.
    return fromCairo(cairo_status(cr_));
}

void CairoCanvas::usePicturePixels()
{
    // Picture pixels: only the mirror of a bottom-up picture stays of the transform.
    cairo_matrix_t device;
    cairo_matrix_init_identity(&device);
    if (bottomUp_)
        cairo_matrix_init(&device, 1, 0, 0, -1, 0, height_);
    cairo_set_matrix(cr_, &device);
}

void CairoCanvas::setSource(ARGB color)
{
    // cairo premultiplies in 16 bits and truncates to 8; handing it each channel as p / a, with p
    // the correctly rounded premultiplied value, makes it store exactly p.
    const std::uint32_t p = premultiply(color);
    // For 0x80800000 the premultiplied red is 64 at alpha 128. It is passed as 64 / 128 = 0.5 with
    // alpha 128 / 255, and their product is 64 / 255 again.
    const double a = p >> 24;
    // With alpha 0 the divisions below would be 0 / 0.
    if (a == 0) {
        cairo_set_source_rgba(cr_, 0, 0, 0, 0);
        return;
    }
    cairo_set_source_rgba(cr_, ((p >> 16) & 0xFF) / a, ((p >> 8) & 0xFF) / a, (p & 0xFF) / a, a / 255.0);
}

Status CairoCanvas::clipRect(const RectF& rect, bool replace)
{
    if (!finite(rect))
        return InvalidParameter;
    if (replace)
        cairo_reset_clip(cr_);
    cairo_new_path(cr_);
    if (degenerate_) {
        // Nothing of the world is visible through a squashed transform.
        cairo_rectangle(cr_, 0, 0, 0, 0);
    } else {
        cairo_rectangle(cr_, rect.X, rect.Y, rect.Width, rect.Height);
    }
    cairo_clip(cr_);
    clipped_ = true;
    return fromCairo(cairo_status(cr_));
}

void CairoCanvas::resetClip()
{
    cairo_reset_clip(cr_);
    clipped_ = false;
}

Status CairoCanvas::clear(ARGB color)
{
    // A paint fills the whole clip whatever the transform, so degenerate_ is not asked. Save and
    // restore bring back the operator chosen by setCopying.
    begin();
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setSource(color);
    cairo_paint(cr_);
    cairo_restore(cr_);
    return end();
}

Status CairoCanvas::fillRect(ARGB color, const RectF& rect)
{
    if (!finite(rect))
        return InvalidParameter;
    if (degenerate_)
        return Ok;
    begin();
    setSource(color);
    cairo_rectangle(cr_, rect.X, rect.Y, rect.Width, rect.Height);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
    return end();
}

// Checks all points before adding the first, so a refused path leaves nothing behind in the
// context. The points go in untransformed, since cairo applies the current matrix.
bool CairoCanvas::appendPath(const GraphicsPath& path)
{
    const std::vector<PointF>& points = path.points();
    const std::vector<std::uint8_t>& types = path.types();
    const std::size_t count = std::min(points.size(), types.size());
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].X) || !std::isfinite(points[i].Y))
            return false;
    appendFigures(cr_, points, types, [](const PointF& p) { return CairoPoint{p.X, p.Y}; });
    return true;
}

Status CairoCanvas::fillPath(ARGB color, const GraphicsPath& path)
{
    if (degenerate_)
        return Ok;
    begin();
    if (!appendPath(path)) {
        end();
        return InvalidParameter;
    }
    setSource(color);
    cairo_set_fill_rule(cr_, cairoFillRule(path.GetFillMode()));
    cairo_fill(cr_);
    return end();
}

// Must run with the final transform in place, because a width of 0 or less is turned into one
// device pixel in user units. At a scale of 4, the device step (1, 0) becomes 0.25, which is drawn
// 1 pixel wide.
void CairoCanvas::applyPen(const Pen& pen)
{
    setSource(pen.color().GetValue());
    double width = pen.GetWidth();
    if (width <= 0) {
        double dx = 1, dy = 0;
        cairo_device_to_user_distance(cr_, &dx, &dy);
        width = std::hypot(dx, dy);
    }
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, cairoJoin(pen.GetLineJoin()));
    cairo_set_miter_limit(cr_, pen.GetMiterLimit());
    // Dash lengths are multiples of the pen width: a pattern of 3 and 1 with width 2 gives 6 and
    // 2. An empty pattern turns dashing off, including dashes left by an earlier pen.
    const std::vector<REAL>& pattern = pen.dashPattern();
    std::vector<double> dashes(pattern.begin(), pattern.end());
    for (double& d : dashes)
        d *= width;
    cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
}

Status CairoCanvas::strokePath(const Pen& pen, const GraphicsPath& path)
{
    if (degenerate_)
        return Ok;
    begin();
    if (!appendPath(path)) {
        end();
        return InvalidParameter;
    }
    applyPen(pen);
    cairo_stroke(cr_);
    return end();
}

Status CairoCanvas::strokeLine(const Pen& pen, const PointF& from, const PointF& to)
{
    if (!std::isfinite(from.X) || !std::isfinite(from.Y) || !std::isfinite(to.X) || !std::isfinite(to.Y))
        return InvalidParameter;
    if (degenerate_)
        return Ok;
    begin();
    applyPen(pen);
    cairo_move_to(cr_, from.X, from.Y);
    cairo_line_to(cr_, to.X, to.Y);
    cairo_stroke(cr_);
    return end();
}

Status CairoCanvas::drawImage(const Image& image, const RectF& dest, const RectF& source)
{
    // An empty source is an error because it would give the pattern a matrix without an inverse.
    // An empty destination just draws nothing, and must return before the division by its size.
    if (!finite(dest) || !finite(source) || source.Width == 0 || source.Height == 0 || !image.pixels())
        return InvalidParameter;
    if (degenerate_ || dest.Width == 0 || dest.Height == 0)
        return Ok;
    // The cast drops const only to fit cairo's signature; the picture serves as a source and is
    // not drawn on.
    cairo_surface_t* picture = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(image.pixels())), CAIRO_FORMAT_ARGB32,
        static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight()), image.stride());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        const Status status = fromCairo(cairo_surface_status(picture));
        cairo_surface_destroy(picture);
        return status;
    }
    begin();
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture);
    // From the destination rectangle in user space to the source rectangle in image pixels.
    cairo_matrix_t m;
    // The step added last is applied first. For a destination at x 10, 20 wide, and a source at x
    // 5, 10 wide, user x 30 becomes 20, then 10 after scaling by 0.5, then 15, the right edge of
    // the source.
    cairo_matrix_init_translate(&m, source.X, source.Y);
    cairo_matrix_scale(&m, source.Width / dest.Width, source.Height / dest.Height);
    cairo_matrix_translate(&m, -dest.X, -dest.Y);
    cairo_pattern_set_matrix(pattern, &m);
    // Edge pixels repeat outwards, so a stretched picture keeps solid edges instead of fading.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, cairoFilter(filter_));
    cairo_set_source(cr_, pattern);
    cairo_rectangle(cr_, dest.X, dest.Y, dest.Width, dest.Height);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
    // Replacing the source makes the context let go of the pattern, and with it the picture.
    cairo_set_source_rgba(cr_, 0, 0, 0, 0);
    cairo_pattern_destroy(pattern);
    // Finishing cuts cairo off from the image's memory, which the image still owns and may free
    // after this call.
    cairo_surface_finish(picture);
    cairo_surface_destroy(picture);
    return end();
}

Status CairoCanvas::paintCoverage(ARGB color, const Coverage& coverage, int x, int y)
{
    if (coverage.width <= 0 || coverage.height <= 0)
        return Ok;
    cairo_surface_t* mask = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(coverage.alpha.data()), CAIRO_FORMAT_A8, coverage.width, coverage.height,
        coverage.stride);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        const Status status = fromCairo(cairo_surface_status(mask));
        cairo_surface_destroy(mask);
        return status;
    }
    begin();
    cairo_save(cr_);
    usePicturePixels();
    setSource(color);
    cairo_mask_surface(cr_, mask, double(coverage.left) + x, double(coverage.top) + y);
    cairo_restore(cr_);
    cairo_surface_finish(mask);
    cairo_surface_destroy(mask);
    return end();
}

bool CairoCanvas::sweepCoverages(ARGB background, const CoveragePaint* paints, int count)
{
    if (clipped_ || copying_ || bottomUp_)
        return false;
    std::vector<CoveragePaint> premultiplied(paints, paints + count);
    for (CoveragePaint& p : premultiplied)
        p.color = premultiply(p.color);
    begin();
    Gdiplus::sweepCoverages(reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_)), width_, height_,
                            cairo_image_surface_get_stride(surface_), premultiply(background),
                            premultiplied.data(), count);
    end();
    return true;
}

bool rasterizeGlyph(const GlyphOutline& outline, double scale, bool turned, double x, double y,
                    const CoverageStyle& style, std::uint8_t* alpha, int width, int height, int stride)
{
    cairo_surface_t* surface = cairo_image_surface_create_for_data(alpha, CAIRO_FORMAT_A8, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    // A context made on a failed surface is itself in error, so this one test covers both,
    // including a stride cairo does not accept.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_set_tolerance(cr, kTolerance);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
        // The outline's points as a path of text puts them, from the glyph's origin.
        appendFigures(cr, outline.points, outline.types, [&](const PointF& p) {
            // Outline y grows upwards and picture y downwards, hence the minus. At scale 2 from
            // origin (10, 20), the point (2, 5) lands at (14, 10) upright and at (20, 24) turned,
            // a quarter turn clockwise.
            return turned ? CairoPoint{x + p.Y * scale, y + p.X * scale} : CairoPoint{x + p.X * scale, y - p.Y * scale};
        });
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        if (style.stroke) {
            // Only the points were scaled and the context has no transform, so the width counts in
            // pixels of the buffer.
            cairo_set_line_width(cr, style.width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, cairoJoin(style.join));
            cairo_set_miter_limit(cr, style.miterLimit);
            cairo_stroke(cr);
        } else {
            cairo_set_fill_rule(cr, cairoFillRule(style.fill));
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    // The flush makes the finished coverage visible to the caller, who reads alpha directly.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace qvtx::gfx

namespace qvtx::gfx {

namespace {

// The largest band of pixels a picture's outline is worked out over.
constexpr double kMaxEdgePixels = double(1 << 24);

bool invertible(const cairo_matrix_t& m)
{
    cairo_matrix_t probe = m;
    return cairo_matrix_invert(&probe) == CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* pictureSurface(const ColorImage& picture)
{
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < std::size_t(picture.width) * std::size_t(picture.height))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(picture.pixels.data())),
        CAIRO_FORMAT_ARGB32, picture.width, picture.height, picture.width * 4);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

} // namespace

Status CairoCanvas::paintThrough(const ColorImage& picture, const double* toWorld, bool alphaOnly, double alpha,
                                 ARGB color)
{
    cairo_matrix_t place;
    cairo_matrix_init(&place, toWorld[0], toWorld[1], toWorld[2], toWorld[3], toWorld[4], toWorld[5]);
    if (degenerate_ || !invertible(place))
        return Ok;
    cairo_surface_t* surface = pictureSurface(picture);
    if (!surface)
        return InvalidParameter;
    begin();
    cairo_save(cr_);
    cairo_transform(cr_, &place);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    if (alphaOnly) {
        setSource(color);
        cairo_mask(cr_, pattern);
    } else {
        cairo_set_source(cr_, pattern);
        cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
    }
    cairo_restore(cr_);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
    return end();
}

Status CairoCanvas::paintPixels(const ColorImage& pixels, int x, int y, double alpha)
{
    cairo_surface_t* surface = pictureSurface(pixels);
    if (!surface)
        return pixels.width > 0 && pixels.height > 0 ? InvalidParameter : Ok;
    begin();
    cairo_save(cr_);
    usePicturePixels();
    cairo_set_source_surface(cr_, surface, x, y);
    cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
    cairo_restore(cr_);
    cairo_surface_destroy(surface);
    return end();
}

bool renderPicture(const ColorImage& picture, const double* toPixels, ColorImage* out)
{
    out->pixels.assign(std::size_t(out->width) * std::size_t(out->height), 0);
    cairo_surface_t* source = pictureSurface(picture);
    cairo_surface_t* target = pictureSurface(*out);
    bool ok = source && target;
    if (ok) {
        cairo_t* cr = cairo_create(target);
        cairo_matrix_t m;
        cairo_matrix_init(&m, toPixels[0], toPixels[1], toPixels[2], toPixels[3], toPixels[4], toPixels[5]);
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && invertible(m);
        if (ok) {
            cairo_set_matrix(cr, &m);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
            cairo_set_source(cr, pattern);
            cairo_paint(cr);
            cairo_pattern_destroy(pattern);
            ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
    if (source)
        cairo_surface_destroy(source);
    if (target)
        cairo_surface_destroy(target);
    return ok;
}

Status CairoCanvas::paintPicture(const ColorImage& picture, const double* toWorld, double alpha)
{
    return paintThrough(picture, toWorld, false, alpha, 0);
}

Status CairoCanvas::paintPictureAlpha(ARGB color, const ColorImage& picture, const double* toWorld)
{
    return paintThrough(picture, toWorld, true, 1, color);
}

Status CairoCanvas::strokePictureEdge(ARGB color, const ColorImage& picture, const double* toWorld, double width)
{
    cairo_matrix_t place;
    cairo_matrix_init(&place, toWorld[0], toWorld[1], toWorld[2], toWorld[3], toWorld[4], toWorld[5]);
    if (degenerate_ || !(width > 0) || !std::isfinite(width) || !invertible(place))
        return Ok;
    // From the picture's pixels to the canvas' pixels as they lie in memory.
    cairo_matrix_t world, full;
    cairo_get_matrix(cr_, &world);
    cairo_matrix_multiply(&full, &place, &world);
    const double radius = width * 0.5 * std::sqrt(std::fabs(world.xx * world.yy - world.xy * world.yx));
    double left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        double x = (i & 1) ? picture.width : 0, y = (i & 2) ? picture.height : 0;
        cairo_matrix_transform_point(&full, &x, &y);
        left = i ? std::min(left, x) : x;
        right = i ? std::max(right, x) : x;
        top = i ? std::min(top, y) : y;
        bottom = i ? std::max(bottom, y) : y;
    }
    const double pad = radius + 2;
    left = std::max(std::floor(left - pad), -pad);
    top = std::max(std::floor(top - pad), -pad);
    right = std::min(std::ceil(right + pad), width_ + pad);
    bottom = std::min(std::ceil(bottom + pad), height_ + pad);
    if (!(right > left) || !(bottom > top) || (right - left) * (bottom - top) > kMaxEdgePixels)
        return Ok;
    const int w = int(right - left), h = int(bottom - top), stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
    cairo_surface_t* source = pictureSurface(picture);
    if (!source)
        return InvalidParameter;
    std::vector<std::uint8_t> alpha(std::size_t(stride) * std::size_t(h), 0);
    cairo_surface_t* mask = cairo_image_surface_create_for_data(alpha.data(), CAIRO_FORMAT_A8, w, h, stride);
    cairo_t* cr = cairo_create(mask);
    full.x0 -= left;
    full.y0 -= top;
    cairo_set_matrix(cr, &full);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_mask(cr, pattern);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    cairo_surface_destroy(mask);
    cairo_surface_destroy(source);
    if (!drawn)
        return GenericError;
    // The stride of an A8 row may exceed its width: the band works on the rows' pixels alone.
    std::vector<std::uint8_t> packed(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(alpha.begin() + std::ptrdiff_t(y) * stride, w, packed.begin() + std::ptrdiff_t(y) * w);
    std::vector<std::uint8_t> band = edgeBand(packed, w, h, radius);
    for (int y = 0; y < h; ++y)
        std::copy_n(band.begin() + std::ptrdiff_t(y) * w, w, alpha.begin() + std::ptrdiff_t(y) * stride);
    cairo_surface_t* edge = cairo_image_surface_create_for_data(alpha.data(), CAIRO_FORMAT_A8, w, h, stride);
    begin();
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    setSource(color);
    cairo_mask_surface(cr_, edge, left, top);
    cairo_restore(cr_);
    cairo_surface_finish(edge);
    cairo_surface_destroy(edge);
    return end();
}

} // namespace qvtx::gfx
