// The rasteriser behind Graphics: a cairo context on a premultiplied ARGB pixel buffer.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstdint>
#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {
class GraphicsPath;
class Image;
class Pen;
struct ColorImage;
struct Coverage;
struct CoveragePaint;
struct CoverageStyle;
struct GlyphOutline;
} // namespace Gdiplus

namespace qvtx::gfx {

enum class ImageFilter { Nearest, Bilinear, Good };

class CairoCanvas {
public:
    // A canvas on `width` × `height` pixels, `strideBytes` apart in memory. With `bottomUp` the
    // first row in memory is the bottom row of the picture. `keepAlive` holds the buffer for as long
    // as the canvas lives. Null when cairo refuses the buffer.
    static std::unique_ptr<CairoCanvas> create(std::uint32_t* pixels, int width, int height, int strideBytes,
                                               bool bottomUp, std::shared_ptr<void> keepAlive);
    ~CairoCanvas();
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    // World transform elements (m11, m12, m21, m22, dx, dy). A transform that cannot be inverted
    // squashes everything to nothing: drawing succeeds and leaves no mark.
    void setTransform(const double* elements);
    void setAntialias(bool on);
    void setImageFilter(ImageFilter filter);
    // Drawing replaces the pixels under it instead of blending over them.
    void setCopying(bool copy);

    Gdiplus::Status clipRect(const Gdiplus::RectF& rect, bool replace);
    void resetClip();

    Gdiplus::Status clear(Gdiplus::ARGB color);
    Gdiplus::Status fillRect(Gdiplus::ARGB color, const Gdiplus::RectF& rect);
    Gdiplus::Status fillPath(Gdiplus::ARGB color, const Gdiplus::GraphicsPath& path);
    Gdiplus::Status strokePath(const Gdiplus::Pen& pen, const Gdiplus::GraphicsPath& path);
    Gdiplus::Status strokeLine(const Gdiplus::Pen& pen, const Gdiplus::PointF& from, const Gdiplus::PointF& to);
    Gdiplus::Status drawImage(const Gdiplus::Image& image, const Gdiplus::RectF& dest, const Gdiplus::RectF& source);
    // Paints `color` through `coverage`, moved by (x, y) whole pixels of the picture, whatever the
    // world transform; the clip and the compositing mode apply.
    Gdiplus::Status paintCoverage(Gdiplus::ARGB color, const Gdiplus::Coverage& coverage, int x, int y);
    // The pixels of clear(background) followed by paintCoverage of each paint (their colours
    // straight ARGB here) in turn, in one pass over the picture. False, with nothing drawn, on a
    // bottom-up picture, while a clip is set or while drawing replaces pixels: the calls one by one
    // must draw then.
    bool sweepCoverages(Gdiplus::ARGB background, const Gdiplus::CoveragePaint* paints, int count);
    // Paints premultiplied ARGB pixels with their top-left at (x, y) of the picture, whatever the
    // world transform, at `alpha` (0 to 1); the clip and the compositing mode apply.
    Gdiplus::Status paintPixels(const Gdiplus::ColorImage& pixels, int x, int y, double alpha);
    // Paints a picture placed by `toWorld` (xx, yx, xy, yy, x0, y0: from its pixels to world
    // units, then through the world transform): its own colours at `alpha` (0 to 1).
    Gdiplus::Status paintPicture(const Gdiplus::ColorImage& picture, const double* toWorld, double alpha);
    // The same picture's alpha as the coverage of `color`.
    Gdiplus::Status paintPictureAlpha(Gdiplus::ARGB color, const Gdiplus::ColorImage& picture, const double* toWorld);
    // `color` in a band `width` world units wide centred on the edge of the picture's alpha, as a
    // pen with round joins strokes an outline.
    Gdiplus::Status strokePictureEdge(Gdiplus::ARGB color, const Gdiplus::ColorImage& picture, const double* toWorld,
                                      double width);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    CairoCanvas() = default;
    void begin();
    Gdiplus::Status end();
    void setSource(Gdiplus::ARGB color);
    // Until the state is restored, user space is the picture's pixels, whatever the transform.
    void usePicturePixels();
    bool appendPath(const Gdiplus::GraphicsPath& path);
    void applyPen(const Gdiplus::Pen& pen);
    Gdiplus::Status paintThrough(const Gdiplus::ColorImage& picture, const double* toWorld, bool alphaOnly,
                                 double alpha, Gdiplus::ARGB color);

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::shared_ptr<void> keepAlive_;
    int width_ = 0;
    int height_ = 0;
    bool bottomUp_ = false;
    bool degenerate_ = false;
    bool clipped_ = false;
    bool copying_ = false;
    ImageFilter filter_ = ImageFilter::Bilinear;
};

// Draws `picture` through `toPixels` (from its pixels to those of `out`, whose size is set) into
// `out`, smoothed as the canvas scales pictures. False when cairo refuses the buffers.
bool renderPicture(const Gdiplus::ColorImage& picture, const double* toPixels, Gdiplus::ColorImage* out);

// Rasterises a glyph's outline (em units, y up; a turned glyph lies on its side, as in vertical
// text) at em size `scale`, its origin at (x, y) of a zeroed `width` x `height` coverage buffer of
// `stride` bytes a row: filled by the style's rule, or stroked with its pen, smoothed and with
// curves flattened as the canvas draws paths. False when cairo refuses the buffer.
bool rasterizeGlyph(const Gdiplus::GlyphOutline& outline, double scale, bool turned, double x, double y,
                    const Gdiplus::CoverageStyle& style, std::uint8_t* alpha, int width, int height, int stride);

} // namespace qvtx::gfx
