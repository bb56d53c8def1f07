#include "render/LayerCompositor.h"

#include "layout/WindowSizing.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Pen.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace Gdiplus;

namespace {

constexpr ARGB kFrameLight = 0xFFFFFFFF;
constexpr ARGB kFrameDash = 0xFF424242;
constexpr ARGB kHandleColor = 0xFF2787FF;

// One edge of the frame: the line from (xa, ya) to (xb, yb), and its second line (dx, dy) away.
struct FrameEdge {
    int xa, ya, xb, yb;
    int dx, dy;
};

// Left, bottom, right and top edges, in drawing order; each is drawn twice, one pixel apart, solid
// white first, then with grey dashes over it.
std::array<FrameEdge, 4> FrameEdges(int x0, int y0, int x1, int y1)
{
    return {{{x0, y0, x0, y1, -1, 0}, {x0, y1, x1, y1, 0, -1}, {x1, y1, x1, y0, -1, 0}, {x1, y0, x0, y0, 0, -1}}};
}

// The top-left corners of the eight handle squares of a `size` side, in drawing order.
std::array<POINT, 8> HandleCorners(int x0, int y0, int w, int h, int size)
{
    const int k = size / 2;
    return {{{x0 - k, y0 - k},
             {x0 + w / 2 - k, y0 - k},
             {x0 + w - k, y0 - k},
             {x0 - k, y0 + h / 2 - k},
             {x0 + w - k, y0 + h / 2 - k},
             {x0 - k, y0 + h - k},
             {x0 + w / 2 - k, y0 + h - k},
             {x0 + w - k, y0 + h - k}}};
}

void DrawFrame(Graphics& g, int x0, int y0, int x1, int y1)
{
    Pen light(Color(kFrameLight), 1.0f, UnitWorld);
    Pen dash(Color(kFrameDash), 1.0f, UnitWorld);
    dash.SetDashStyle(DashStyleDot);
    const REAL pattern[] = {3.0f, 3.0f};
    dash.SetDashArray(pattern, 2);
    for (const FrameEdge& e : FrameEdges(x0, y0, x1, y1)) {
        g.DrawLine(&light, e.xa, e.ya, e.xb, e.yb);
        g.DrawLine(&light, e.xa + e.dx, e.ya + e.dy, e.xb + e.dx, e.yb + e.dy);
        g.DrawLine(&dash, e.xa, e.ya, e.xb, e.yb);
        g.DrawLine(&dash, e.xa + e.dx, e.ya + e.dy, e.xb + e.dx, e.yb + e.dy);
    }
}

void DrawHandles(Graphics& g, int x0, int y0, int w, int h, int size)
{
    SolidBrush blue{Color(kHandleColor)};
    for (const POINT& c : HandleCorners(x0, y0, w, h, size))
        g.FillRectangle(&blue, REAL(c.x), REAL(c.y), REAL(size), REAL(size));
}

} // namespace

void ComposeTextWndLayer(const LayerView& view, Graphics& screen, int W, int H, int hostWidth, int hostHeight)
{
    Bitmap scratch(W, H, PixelFormat32bppARGB);
    Graphics g(&scratch);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);

    int x0, y0, w, h;
    if (IsRotated(view.angle)) {
        const RECT& inner = view.inner;
        x0 = inner.left;
        y0 = inner.top;
        w = inner.right - inner.left;
        h = inner.bottom - inner.top;
    } else {
        x0 = y0 = view.handleSize / 2;
        w = W - view.handleSize;
        h = H - view.handleSize;
    }

    // Set before the rotation, so the clip stays an upright rectangle in window pixels.
    const int* clip = view.clip;
    if (clip[0] > 0 || clip[1] > 0 || clip[2] > 0 || clip[3] > 0)
        screen.SetClipRect(REAL(clip[0]), REAL(clip[1]), REAL(std::min(clip[2], hostWidth)),
                           REAL(std::min(clip[3], hostHeight)), CombineModeReplace);

    if (view.picture)
        g.DrawImage(const_cast<Bitmap*>(view.picture), REAL(x0), REAL(y0), REAL(w), REAL(h));

    if (view.selected) {
        DrawFrame(g, x0, y0, x0 + w, y0 + h);
        DrawHandles(g, x0, y0, w, h, view.handleSize);
    }

    if (IsRotated(view.angle)) {
        screen.TranslateTransform(REAL(W / 2), REAL(H / 2), MatrixOrderPrepend);
        screen.RotateTransform(REAL(view.angle), MatrixOrderPrepend);
        screen.TranslateTransform(REAL(-(W / 2)), REAL(-(H / 2)), MatrixOrderPrepend);
    }

    screen.SetSmoothingMode(SmoothingModeAntiAlias);
    screen.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    screen.DrawImage(&scratch, RectF(0, 0, REAL(W), REAL(H)), 0, 0, REAL(scratch.GetWidth()),
                     REAL(scratch.GetHeight()), UnitPixel);
}

namespace {

// Opaque paint on whole pixels inside a visible rectangle of the target.
class PixelPainter {
public:
    PixelPainter(const LayerPixels& target, int left, int top, int right, int bottom)
        : target_(target), left_(left), top_(top), right_(right), bottom_(bottom)
    {
    }

    void fill(int x, int y, int w, int h, std::uint32_t color) const
    {
        const int x0 = std::max(x, left_), x1 = std::min(x + w, right_);
        const int y0 = std::max(y, top_), y1 = std::min(y + h, bottom_);
        for (int row = y0; row < y1; ++row)
            std::fill(target_.row(row) + x0, target_.row(row) + std::max(x0, x1), color);
    }

    // A 1-wide horizontal or vertical line between integer points, through pixel centres, covers
    // the pixels from its lower to its higher end point, that end's pixel excluded. Dashes of 3 on,
    // 3 off count from the first end point.
    void line(int xa, int ya, int xb, int yb, std::uint32_t color, bool dashed) const
    {
        const bool vertical = xa == xb;
        const int a = vertical ? ya : xa;
        const int b = vertical ? yb : xb;
        const int low = std::min(a, b), high = std::max(a, b);
        auto span = [&](int from, int to) {
            from = std::max(from, low);
            to = std::min(to, high);
            if (from >= to)
                return;
            if (vertical)
                fill(xa, from, 1, to - from, color);
            else
                fill(from, ya, to - from, 1, color);
        };
        if (!dashed) {
            span(low, high);
            return;
        }
        for (int d = 0; d < high - low; d += 6) {
            if (b >= a)
                span(a + d, a + d + 3);
            else
                span(a - d - 3, a - d);
        }
    }

private:
    const LayerPixels& target_;
    int left_, top_, right_, bottom_;
};

} // namespace

bool ComposeUprightTextWndLayer(const LayerView& view, const LayerPixels& target, int hostWidth, int hostHeight)
{
    const int W = target.width;
    const int H = target.height;
    const int m = view.handleSize;
    const int x0 = m / 2, y0 = m / 2, w = W - m, h = H - m;
    const Bitmap* text = view.picture;
    if (IsRotated(view.angle) || w <= 0 || h <= 0 || !target.bits || m < 0)
        return false;
    if (text && (!text->pixels() || int(text->GetWidth()) != w || int(text->GetHeight()) != h))
        return false;

    int left = 0, top = 0, right = W, bottom = H;
    const int* clip = view.clip;
    if (clip[0] > 0 || clip[1] > 0 || clip[2] > 0 || clip[3] > 0) {
        const int clipWidth = std::min(clip[2], hostWidth);
        const int clipHeight = std::min(clip[3], hostHeight);
        if (clipWidth < 0 || clipHeight < 0)
            return false;
        left = std::max(left, clip[0]);
        top = std::max(top, clip[1]);
        right = std::min(right, clip[0] + clipWidth);
        bottom = std::min(bottom, clip[1] + clipHeight);
    }
    if (left >= right || top >= bottom)
        return true;

    // Premultiplied pixels drawn over transparent ones stay as they are.
    if (text) {
        const int from = std::max(left, x0), to = std::min(right, x0 + w);
        for (int y = std::max(top, y0); y < std::min(bottom, y0 + h) && from < to; ++y)
            std::memcpy(target.row(y) + from, text->pixels() + std::size_t(y - y0) * std::size_t(w) + (from - x0),
                        std::size_t(to - from) * 4);
    }

    if (view.selected) {
        const PixelPainter paint(target, left, top, right, bottom);
        for (const FrameEdge& e : FrameEdges(x0, y0, x0 + w, y0 + h)) {
            paint.line(e.xa, e.ya, e.xb, e.yb, kFrameLight, false);
            paint.line(e.xa + e.dx, e.ya + e.dy, e.xb + e.dx, e.yb + e.dy, kFrameLight, false);
            paint.line(e.xa, e.ya, e.xb, e.yb, kFrameDash, true);
            paint.line(e.xa + e.dx, e.ya + e.dy, e.xb + e.dx, e.yb + e.dy, kFrameDash, true);
        }
        for (const POINT& c : HandleCorners(x0, y0, w, h, m))
            paint.fill(c.x, c.y, m, m, kHandleColor);
    }
    return true;
}

