// The background renderer: the window over a stretched background draws the background picture as a
// nine-part grid whose corners keep their size, then its area's text in the rectangle the
// background sizing laid out, with stroke, shadow and fill.
#include "render/BackgroundRenderer.h"

#include "layout/TextMeasure.h"
#include "layout/WindowSizing.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/StringFormat.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Numeric.h"
#include "platform/win/Utf.h"

#include <cstdint>

using namespace Gdiplus;
using qvtx::win::debugPrintf;

namespace {

// One column or row of the grid: where it starts and how far it reaches, in the picture and in the
// bitmap.
struct GridSpan {
    std::uint64_t source;
    std::uint64_t sourceLength;
    int dest;
    int destLength;
};

// The three spans along one axis. The picture of `imageLength` pixels is cut where the stretch
// boundaries `low` and `high` cut the box of `boxLength` (unsigned integer division); the first and
// last spans keep their box length in the bitmap and the middle one takes `middleLength`. The
// picture's last span is what the first two leave when `restOfImage`, else its share of the box.
void GridSpans(std::uint64_t imageLength, int low, int high, int boxLength, int middleLength, bool restOfImage,
               GridSpan spans[3])
{
    const auto u = [](int v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v)); };
    const std::uint64_t box = u(boxLength);
    const std::uint64_t first = imageLength * u(low) / box;
    const std::uint64_t middle = imageLength * u(high - low) / box;
    const std::uint64_t last = restOfImage ? imageLength - first - middle : imageLength * u(boxLength - high) / box;
    spans[0] = {0, first, 0, low};
    spans[1] = {first, middle, low, middleLength};
    spans[2] = {first + middle, last, low + middleLength, boxLength - high};
}

// Draws the picture as nine parts, row by row from the top-left, into a blank bitmap.
void DrawNineParts(Graphics& graphics, Image& image, const GridSpan columns[3], const GridSpan rows[3])
{
    // Each span starts where the one before it ends, so while no span runs backwards the parts
    // never overlap: over blank pixels copying them gives what blending gives, without reading
    // the bitmap.
    bool apart = true;
    for (int i = 0; i < 3; ++i)
        apart = apart && columns[i].destLength >= 0 && rows[i].destLength >= 0;
    if (apart)
        graphics.SetCompositingMode(CompositingModeSourceCopy);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const GridSpan& c = columns[column];
            const GridSpan& r = rows[row];
            // A part without pixels on either side draws nothing.
            if (c.sourceLength == 0 || r.sourceLength == 0 || c.destLength <= 0 || r.destLength <= 0)
                continue;
            graphics.DrawImage(&image, RectF(REAL(c.dest), REAL(r.dest), REAL(c.destLength), REAL(r.destLength)),
                               REAL(c.source), REAL(r.source), REAL(c.sourceLength), REAL(r.sourceLength), UnitPixel);
        }
    }
    graphics.SetCompositingMode(CompositingModeSourceOver);
}

enum class Alignment { Left, Center, Right };

// Over a background, a text of an unknown alignment is drawn right-aligned.
Alignment DrawnAlignment(const TextArea& area)
{
    switch (AlignmentOf(&area)) {
    case TextAlignment::Center:
        return Alignment::Center;
    case TextAlignment::Left:
        return Alignment::Left;
    case TextAlignment::Right:
    case TextAlignment::Other:
        break;
    }
    return Alignment::Right;
}

// Adds an area's whole text to paths with one font; every addition resets the path first.
class TextAdder {
public:
    TextAdder(const TextArea& content, const TextPathFont& font)
        : text_(content.szText), length_(int(AreaTextLength(&content))), font_(font) {}

    Status add(GraphicsPath& path, const RectF& rect, const StringFormat& format) const
    {
        path.Reset();
        return path.AddString(text_, length_, &font_.family, font_.style, font_.emSize, rect, &format);
    }

    RectF bounds(GraphicsPath& path, const RectF& rect, const StringFormat& format) const
    {
        add(path, rect, format);
        RectF b;
        path.GetBounds(&b);
        return b;
    }

private:
    const WCHAR* text_;
    int length_;
    const TextPathFont& font_;
};

StringFormat FormatWith(StringAlignment alignment, StringAlignment lineAlignment)
{
    StringFormat format(0, 0);
    format.SetAlignment(alignment);
    format.SetLineAlignment(lineAlignment);
    return format;
}

// Draws one area's text into its scaled rectangle r. False when its outline cannot be built.
bool DrawAreaText(Graphics& graphics, const TextArea& style, const TextArea& content, RectF r, float scale)
{
    const REAL S = DrawnEmSize(&content, scale);
    const TextPathFont font = ResolveTextFontEm(TextFamilyName(&content), S, TextStyleBits(&style));
    const TextAdder adder(content, font);
    const int x0 = qvtx::truncToInt(r.X);
    const int y0 = qvtx::truncToInt(r.Y);

    GraphicsPath path(FillModeAlternate);
    const StringFormat near = FormatWith(StringAlignmentNear, StringAlignmentNear);
    const Alignment alignment = DrawnAlignment(style);
    StringFormat format = near;
    Status added = Ok;
    switch (alignment) {
    case Alignment::Center: {
        // Widened by the glyphs' left offset on both sides, so the ink is centred rather than the
        // advances; then moved down when the outline would rise above the rectangle.
        const RectF B = adder.bounds(path, RectF(0, 0, 0, 0), near);
        r.X -= B.X;
        r.Width += 2 * B.X;
        format = FormatWith(StringAlignmentCenter, StringAlignmentCenter);
        added = adder.add(path, r, format);
        RectF placed;
        path.GetBounds(&placed);
        if (added == Ok && r.Y > placed.Y) {
            r.Y += qvtx::truncToInt(r.Y - placed.Y);
            adder.add(path, r, format);
        }
        break;
    }
    case Alignment::Left: {
        // The outline's left edge at the rectangle's x, and room enough that nothing wraps early.
        const RectF B = adder.bounds(path, RectF(0, 0, 0, 0), near);
        r.X -= B.X;
        r.Width += 200;
        added = adder.add(path, r, format);
        break;
    }
    case Alignment::Right:
        format = FormatWith(StringAlignmentFar, StringAlignmentFar);
        added = adder.add(path, r, format);
        break;
    }
    if (added != Ok) {
        debugPrintf("apiDrawEffectText2Graphic AddString Error: %d", added);
        return false;
    }

    const BYTE alpha = AlphaByte(style.dAlpha);
    if (style.nStrokeWidth > 0) {
        Pen pen(Color(ArgbOf(alpha, style.clrStroke)), StrokeWidthAt(style.nStrokeWidth, scale), UnitWorld);
        pen.SetLineJoin(LineJoinRound);
        graphics.DrawPath(&pen, &path);
    }
    if (style.nShadow > 0) {
        // Two pixels to the right on screen; a left-aligned shadow starts from the rectangle's own corner.
        GraphicsPath shadow(FillModeAlternate);
        const REAL offset = ShadowOffsetAt(scale);
        if (alignment == Alignment::Left) {
            adder.add(shadow, RectF(REAL(x0) + offset, REAL(y0), 0, 0), format);
        } else {
            RectF moved = r;
            moved.X += offset;
            adder.add(shadow, moved, format);
        }
        SolidBrush brush{Color(ArgbOf(alpha, style.clrShadow))};
        graphics.SetColorGlyphPaint(ColorGlyphPaint::FillColor);
        graphics.FillPath(&brush, &shadow);
        graphics.SetColorGlyphPaint(ColorGlyphPaint::OwnColors);
    }
    SolidBrush fill{Color(ArgbOf(alpha, style.clrFont))};
    if (const Status filled = graphics.FillPath(&fill, &path); filled != Ok)
        debugPrintf("apiDrawEffectText2Graphic FillPath Error: %d", filled);
    return true;
}

} // namespace

int DrawBackgroundPicture(const BgRenderView& view, BoxPicture picture)
{
    const float s = view.imageScale;
    if (!view.areaRects || !view.layouts || !view.areas)
        return 0;

    const int L = ScaledSide(view.stretchPx[0], s);
    const int T = ScaledSide(view.stretchPx[1], s);
    const int R = ScaledSide(view.stretchPx[2], s);
    const int B = ScaledSide(view.stretchPx[3], s);
    const int BW = ScaledSide(view.boxWidth, s);
    const int BH = ScaledSide(view.boxHeight, s);
    const int MW = ScaledSide(view.maxAreaWidth, s);
    const int W = ScaledSide(view.textWidth, s);
    const int H = ScaledSide(view.textHeight, s);
    // The grid divides by the box; without one (a scale that leaves no pixel of it) nothing is drawn
    // and the bitmap stays as it was.
    if (BW <= 0 || BH <= 0 || !SurfaceAllowed(W, H, view.areas->nIndex, "apiDrawEffectText2Graphic", view.allowPicture))
        return 0;

    if (!NewSurface(picture, W, H))
        return 0;
    if (!view.background)
        return 0;
    Graphics& graphics = *picture.graphics;
    {
        qvtx::win::OpenRules rules;
        rules.folder = view.mediaFolder;
        Image image(view.background->szImagePath, rules);
        const unsigned iw = image.GetWidth();
        const unsigned ih = image.GetHeight();
        if (iw == 0 || ih == 0) {
            qvtx::win::debugPrintf("apiDrawEffectText2Graphic background \"%s\" cannot be read (status %d%s%s)",
                                   qvtx::win::utf16ToUtf8(view.background->szImagePath).c_str(), image.GetLastStatus(),
                                   image.openFailure().empty() ? "" : ": ", image.openFailure().c_str());
            return 0;
        }
        // The middle row takes the height left after the top and bottom rows keep their box size.
        const int M = (B - T) - BH + H;
        GridSpan columns[3];
        GridSpan rows[3];
        GridSpans(iw, L, R, BW, MW, false, columns);
        GridSpans(ih, T, B, BH, M, true, rows);
        DrawNineParts(graphics, image, columns, rows);
    }

    for (int i = 0; i < kBgAreaCount; ++i) {
        // Each area's rectangle scaled; the sizing's own stays as it is.
        const float* a = view.areaRects[i];
        const RectF r(a[0] * s, a[1] * s, a[2] * s, a[3] * s);
        if (!DrawAreaText(graphics, view.areas[i], view.layouts[i], r, s))
            return 0;
    }
    return 1;
}
