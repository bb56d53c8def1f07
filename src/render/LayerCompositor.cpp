#include "render/LayerCompositor.h"

#include "layout/WindowSizing.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/Startup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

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

namespace {

// The scratch bitmap of the drawn compositions: the last one made, while the next asks for its size.
Bitmap* keptScratch = nullptr;

void ReleaseScratch()
{
    delete keptScratch;
    keptScratch = nullptr;
}

// A transparent scratch bitmap of W × H pixels, or null when it cannot be had.
Bitmap* Scratch(int W, int H)
{
    if (keptScratch && int(keptScratch->GetWidth()) == W && int(keptScratch->GetHeight()) == H) {
        std::memset(keptScratch->pixels(), 0, std::size_t(W) * std::size_t(H) * 4);
        return keptScratch;
    }
    ReleaseScratch();
    auto fresh = std::make_unique<Bitmap>(W, H, PixelFormat32bppARGB);
    if (fresh->GetLastStatus() != Ok)
        return nullptr;
    keptScratch = fresh.release();
    registerCacheHandler(ReleaseScratch);
    return keptScratch;
}

} // namespace

bool ComposeTextWndLayer(const LayerView& view, Graphics& screen, int W, int H, int hostWidth, int hostHeight)
{
    Bitmap* kept = Scratch(W, H);
    if (!kept)
        return false;
    Bitmap& scratch = *kept;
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
        // Outside the turned box, its frame and its handles the picture stays transparent: only the
        // turned rectangle around them (with room for the filter) is drawn, a clip set in the turned
        // coordinates.
        const REAL k = REAL(view.handleSize / 2 + 3);
        screen.SetClipRect(REAL(x0) - k, REAL(y0) - k, REAL(w) + 2 * k, REAL(h) + 2 * k, CombineModeIntersect);
    }

    screen.SetSmoothingMode(SmoothingModeAntiAlias);
    screen.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    screen.DrawImage(&scratch, RectF(0, 0, REAL(W), REAL(H)), 0, 0, REAL(scratch.GetWidth()),
                     REAL(scratch.GetHeight()), UnitPixel);
    return true;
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
        // The pixels along the line that lie inside the visible rectangle, and across it, whether
        // the line's row or column does.
        const int from = std::max(std::min(a, b), vertical ? top_ : left_);
        const int to = std::min(std::max(a, b), vertical ? bottom_ : right_);
        const int across = vertical ? xa : ya;
        if (from >= to || across < (vertical ? left_ : top_) || across >= (vertical ? right_ : bottom_))
            return;
        auto put = [&](int i) {
            if (vertical)
                target_.row(i)[xa] = color;
            else
                target_.row(ya)[i] = color;
        };
        if (!dashed) {
            if (vertical) {
                for (int y = from; y < to; ++y)
                    put(y);
            } else {
                std::fill(target_.row(ya) + from, target_.row(ya) + to, color);
            }
            return;
        }
        // A dash covers the pixels 0, 1, 2 of every 6 counted from the first end point's pixel
        // towards the other end.
        if (b >= a) {
            for (int i = from, phase = (from - a) % 6; i < to; ++i, phase = phase == 5 ? 0 : phase + 1)
                if (phase < 3)
                    put(i);
        } else {
            for (int i = to - 1, phase = (a - to) % 6; i >= from; --i, phase = phase == 5 ? 0 : phase + 1)
                if (phase < 3)
                    put(i);
        }
    }

private:
    const LayerPixels& target_;
    int left_, top_, right_, bottom_;
};

} // namespace

namespace {

// The part of the window the clip leaves visible: left, top, right, bottom; false for a clip that
// cannot be drawn on whole pixels.
bool VisiblePart(const LayerView& view, int W, int H, int hostWidth, int hostHeight, int part[4])
{
    part[0] = 0, part[1] = 0, part[2] = W, part[3] = H;
    const int* clip = view.clip;
    if (clip[0] > 0 || clip[1] > 0 || clip[2] > 0 || clip[3] > 0) {
        const int clipWidth = std::min(clip[2], hostWidth);
        const int clipHeight = std::min(clip[3], hostHeight);
        if (clipWidth < 0 || clipHeight < 0)
            return false;
        part[0] = std::max(part[0], clip[0]);
        part[1] = std::max(part[1], clip[1]);
        part[2] = std::min(part[2], clip[0] + clipWidth);
        part[3] = std::min(part[3], clip[1] + clipHeight);
    }
    return true;
}

} // namespace

bool ComposesUpright(const LayerView& view, int W, int H, int hostWidth, int hostHeight)
{
    const int m = view.handleSize;
    const int w = W - m, h = H - m;
    const Bitmap* text = view.picture;
    if (IsRotated(view.angle) || w <= 0 || h <= 0 || m < 0)
        return false;
    if (text && (!text->pixels() || int(text->GetWidth()) != w || int(text->GetHeight()) != h))
        return false;
    int part[4];
    return VisiblePart(view, W, H, hostWidth, hostHeight, part);
}

bool ComposeUprightTextWndLayer(const LayerView& view, const LayerPixels& target, int hostWidth, int hostHeight)
{
    const int W = target.width;
    const int H = target.height;
    if (!target.bits || !ComposesUpright(view, W, H, hostWidth, hostHeight))
        return false;
    const int m = view.handleSize;
    const int x0 = m / 2, y0 = m / 2, w = W - m, h = H - m;
    const Bitmap* text = view.picture;
    int part[4];
    VisiblePart(view, W, H, hostWidth, hostHeight, part);
    const int left = part[0], top = part[1], right = part[2], bottom = part[3];

    // Every row in one pass: transparent where nothing is drawn, the text picture where it shows.
    // Premultiplied pixels drawn over transparent ones stay as they are.
    const int from = std::max(left, x0), to = std::min(right, x0 + w);
    for (int y = 0; y < H; ++y) {
        std::uint32_t* row = target.row(y);
        const bool shows = text && y >= std::max(top, y0) && y < std::min(bottom, y0 + h) && from < to;
        if (!shows) {
            std::memset(row, 0, std::size_t(W) * 4);
            continue;
        }
        std::memset(row, 0, std::size_t(from) * 4);
        std::memcpy(row + from, text->pixels() + std::size_t(y - y0) * std::size_t(w) + (from - x0),
                    std::size_t(to - from) * 4);
        std::memset(row + to, 0, std::size_t(W - to) * 4);
    }
    if (left >= right || top >= bottom)
        return true;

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
