// A drawing surface on an image or on the bitmap selected into a memory device context.
//
// Coordinates follow the platform: pixel (x, y) covers the square from (x, y) to (x + 1, y + 1) for
// fills and images, and lines drawn with DrawLine run through pixel centres, so a 1-wide line from
// (x, y0) to (x, y1) covers exactly pixel column x from row y0 to row y1 - 1.
#pragma once

#include "platform/gfx/ColorGlyphs.h"
#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/Matrix.h"
#include "platform/win/WinTypes.h"

#include <memory>

namespace qvtx::gfx {
class CairoCanvas;
}

namespace Gdiplus {

class Brush;
struct CoverageStyle;
class GraphicsPath;
class Image;
class Pen;

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum CompositingMode {
    CompositingModeSourceOver = 0,
    CompositingModeSourceCopy = 1,
};

enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

// One layer of a text for DrawTextLayers: filled with `brush` or, without one, stroked with `pen`,
// moved by `offset` (world units, before the world transform); a fill paints the text's colour
// glyphs as `colorGlyphs` says.
struct TextLayer {
    const Brush* brush = nullptr;
    const Pen* pen = nullptr;
    PointF offset;
    ColorGlyphPaint colorGlyphs = ColorGlyphPaint::OwnColors;
};

// What DrawTextLayers fills over the background before the layers: rectangles of one colour, such
// as a selection's highlight behind the text.
struct TextUnderlay {
    ARGB color = 0;
    const RectF* rects = nullptr;
    int count = 0;
};

class Graphics {
public:
    // A surface on `image`. An image without pixels (failed or zero-sized) gives a surface whose
    // status is InvalidParameter; every later call on it fails with that status.
    explicit Graphics(Image* image);
    // A surface on the bitmap selected into the memory context `dc`; its pixels stay premultiplied
    // ARGB, as a layered window wants them. Other contexts give InvalidParameter.
    explicit Graphics(HDC dc);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status SetSmoothingMode(SmoothingMode mode);
    Status SetInterpolationMode(InterpolationMode mode);
    // How drawing meets the pixels under it: blended over them (the default), or replacing them.
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return compositing_; }
    // How FillPath paints the colour glyphs (emoji) of a path's text: in their own colours at the
    // brush's opacity (the default), or in the brush's colour through their pictures' alpha.
    Status SetColorGlyphPaint(ColorGlyphPaint paint);

    // World transform; operations are prepended by default (they act before the current
    // transform). Angles are in degrees, positive clockwise on screen.
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();

    // The clip, given in world coordinates and fixed in device pixels when set, so later transforms
    // do not move it. Replace and intersect are supported.
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status SetClipRect(REAL x, REAL y, REAL width, REAL height, CombineMode mode = CombineModeReplace);
    Status ResetClip();

    // Sets every pixel inside the clip to `color`.
    Status Clear(const Color& color);

    // The whole image stretched into the destination rectangle.
    Status DrawImage(Image* image, const RectF& dest);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, int x, int y, int width, int height);
    // The source rectangle (in pixels of the image) stretched into the destination rectangle.
    Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                     Unit srcUnit);
    Status DrawImage(Image* image, const Rect& dest, int srcX, int srcY, int srcWidth, int srcHeight, Unit srcUnit);

    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const RectF& rect);
    Status FillRectangle(const Brush* brush, int x, int y, int width, int height);
    // Fills with the path's fill mode (alternate: even-odd); the colour glyphs of its text are
    // painted as SetColorGlyphPaint says.
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    // Strokes the outline centred on it; around the colour glyphs of its text, a solid pen strokes
    // the edge of their pictures.
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    // Clear(background), the underlay's rectangles, then each layer in turn as FillPath or DrawPath
    // draws it: the same pixels. Without an underlay, where every layer comes from the coverage of
    // the text's glyphs (see FillPath), no clip is set and drawing blends, they are drawn in one
    // pass over the picture instead of one a layer.
    Status DrawTextLayers(const Color& background, const GraphicsPath* path, const TextLayer* layers, int count,
                          const TextUnderlay& underlay = {});
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, int x1, int y1, int x2, int y2);

    // Sticky: the first failure of any call is kept.
    Status GetLastStatus() const { return status_; }

private:
    Status record(Status status);
    // Ok when the surface can draw; otherwise the status every call reports.
    Status usable() const { return canvas_ ? Ok : status_; }
    Status applyTransform();
    // The coverage of a path of text alone in `style`, placed by the transform `world`, as the
    // index of the path's kept entry and the whole pixels (*x, *y) to move it by: an entry the path
    // keeps when a move gives it, else one made and kept (`*made`). -1 when the outlines must draw it.
    int textCoverageOf(const GraphicsPath& path, const CoverageStyle& style, const Matrix& world, int* x, int* y,
                       bool* made);
    // DrawTextLayers in one sweep; false, with nothing drawn, where the layers must draw one by one.
    bool sweepTextLayers(const Color& background, const GraphicsPath& path, const TextLayer* layers, int count);
    // Draws a path of text alone from its glyphs' coverage; false when the outlines must draw it.
    bool drawTextCoverage(ARGB color, const GraphicsPath& path, const CoverageStyle& style, Status* status);

    std::unique_ptr<qvtx::gfx::CairoCanvas> canvas_;
    Matrix world_;
    SmoothingMode smoothing_ = SmoothingModeDefault;
    CompositingMode compositing_ = CompositingModeSourceOver;
    ColorGlyphPaint colorGlyphPaint_ = ColorGlyphPaint::OwnColors;
    Status status_ = Ok;
};

} // namespace Gdiplus
