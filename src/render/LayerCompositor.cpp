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
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
    // the pixels from its lower to its higher end point, that end's pixel excluded. It is drawn
    // solid in `light` with dashes of `dash` over it, 3 on, 3 off, counted from the first end point's
    // pixel towards the other end: both in one pass.
    void frameLine(int xa, int ya, int xb, int yb, std::uint32_t light, std::uint32_t dash) const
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
        std::uint32_t* p = vertical ? target_.row(from) + xa : target_.row(ya) + from;
        const std::ptrdiff_t step = !vertical ? 1 : target_.bottomUp ? -target_.width : target_.width;
        // The phase of pixel `from`, and which way it counts along the line.
        const bool forward = b >= a;
        int phase = forward ? (from - a) % 6 : (a - 1 - from) % 6;
        for (int i = from; i < to; ++i, p += step) {
            *p = phase < 3 ? dash : light;
            phase = forward ? (phase == 5 ? 0 : phase + 1) : (phase == 0 ? 5 : phase - 1);
        }
    }

private:
    const LayerPixels& target_;
    int left_, top_, right_, bottom_;
};

// The selection frame and the eight handles of the text box (x0, y0, w, h), as far as `paint`
// reaches.
void PaintFrameAndHandles(const PixelPainter& paint, int x0, int y0, int w, int h, int handleSize)
{
    // The two lines of an edge lie side by side, so each can be drawn light and dashed at once.
    for (const FrameEdge& e : FrameEdges(x0, y0, x0 + w, y0 + h)) {
        paint.frameLine(e.xa, e.ya, e.xb, e.yb, kFrameLight, kFrameDash);
        paint.frameLine(e.xa + e.dx, e.ya + e.dy, e.xb + e.dx, e.yb + e.dy, kFrameLight, kFrameDash);
    }
    for (const POINT& c : HandleCorners(x0, y0, w, h, handleSize))
        paint.fill(c.x, c.y, handleSize, handleSize, kHandleColor);
}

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

// The part of the window where an upright box's text picture of w x h, its top-left corner at x0, y0,
// shows through the visible part; empty (right <= left or bottom <= top) where none of it does.
RECT TextShows(const int part[4], int x0, int y0, int w, int h)
{
    return RECT{std::max(part[0], x0), std::max(part[1], y0), std::min(part[2], x0 + w), std::min(part[3], y0 + h)};
}

} // namespace

bool PlaceUprightPicture(const LayerView& view, int W, int H, int hostWidth, int hostHeight, POINT* at, RECT* shows)
{
    if (view.selected || !view.picture || !ComposesUpright(view, W, H, hostWidth, hostHeight))
        return false;
    const int m = view.handleSize;
    int part[4];
    VisiblePart(view, W, H, hostWidth, hostHeight, part);
    *at = POINT{m / 2, m / 2};
    *shows = TextShows(part, m / 2, m / 2, W - m, H - m);
    return shows->left < shows->right && shows->top < shows->bottom;
}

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
    const RECT shows = TextShows(part, x0, y0, w, h);

    // Every row in one pass, in bands: transparent where nothing is drawn, the text picture where it
    // shows (premultiplied pixels drawn over transparent ones stay as they are), then the frame and
    // the handles where they cross the band, while its rows are still in the cache.
    const int from = shows.left, to = shows.right;
    constexpr int kBand = 16;
    for (int band = 0; band < H; band += kBand) {
        const int bandEnd = std::min(H, band + kBand);
        for (int y = band; y < bandEnd; ++y) {
            std::uint32_t* row = target.row(y);
            if (!text || y < shows.top || y >= shows.bottom || from >= to) {
                std::memset(row, 0, std::size_t(W) * 4);
                continue;
            }
            std::memset(row, 0, std::size_t(from) * 4);
            std::memcpy(row + from, text->pixels() + std::size_t(y - y0) * std::size_t(w) + (from - x0),
                        std::size_t(to - from) * 4);
            std::memset(row + to, 0, std::size_t(W - to) * 4);
        }
        if (view.selected && left < right && std::max(top, band) < std::min(bottom, bandEnd))
            PaintFrameAndHandles(PixelPainter(target, left, std::max(top, band), right, std::min(bottom, bandEnd)), x0,
                                 y0, w, h, m);
    }
    return true;
}

bool LayerInputs::operator==(const LayerInputs& other) const
{
    return turnsLike(other) && view.picture == other.view.picture &&
           view.pictureVersion == other.view.pictureVersion && view.selected == other.view.selected;
}

bool LayerInputs::turnsLike(const LayerInputs& other) const
{
    const LayerView& a = view;
    const LayerView& b = other.view;
    return a.handleSize == b.handleSize && a.angle == b.angle && a.inner.left == b.inner.left &&
           a.inner.top == b.inner.top && a.inner.right == b.inner.right && a.inner.bottom == b.inner.bottom &&
           std::equal(a.clip, a.clip + 4, b.clip) && width == other.width && height == other.height &&
           hostWidth == other.hostWidth && hostHeight == other.hostHeight;
}

namespace {

// The untransformed box of the turned compositions, with its frame and handles and a transparent
// band around them: the last one made, kept while the next fits in it.
std::vector<std::uint32_t> keptTurnScratch;

void ReleaseTurnScratch()
{
    std::vector<std::uint32_t>().swap(keptTurnScratch);
}

// The band around the text box that the turned picture draws: the handles reach half their side
// beyond it, and a few transparent pixels more give the filter its room.
int TurnBand(int handleSize)
{
    return handleSize / 2 + 3;
}

// Bilinear sample of a premultiplied picture at a point given in 16.16 fixed point from the centre
// of its top-left pixel, weights in 7 bits as the drawing layer's filter takes them. The point and
// its right and lower neighbours lie inside the picture.
inline std::uint32_t SampleBilinear(const std::uint32_t* pixels, int stride, std::int32_t u, std::int32_t v)
{
    const int ix = u >> 16, iy = v >> 16;
    const int fx = (u >> 9) & 0x7F, fy = (v >> 9) & 0x7F;
    const std::uint32_t* top = pixels + std::ptrdiff_t(iy) * stride + ix;
#if defined(__SSE2__)
    // Each channel: (top (128 - fy) + bottom fy) first, in 16 bits, then left (128 - fx) + right fx.
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
    const __m128i lower = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + stride)), zero);
    const __m128i columns = _mm_add_epi16(_mm_mullo_epi16(upper, _mm_set1_epi16(short(128 - fy))),
                                          _mm_mullo_epi16(lower, _mm_set1_epi16(short(fy))));
    const __m128i pairs = _mm_unpacklo_epi16(columns, _mm_srli_si128(columns, 8));
    const __m128i weights = _mm_set1_epi32(int(std::uint32_t(fx) << 16 | std::uint32_t(128 - fx)));
    const __m128i sums = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), _mm_set1_epi32(1 << 13)), 14);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sums, zero), zero);
    return std::uint32_t(_mm_cvtsi128_si32(bytes));
#else
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16, 24}) {
        auto at = [&](const std::uint32_t* p) { return int((*p >> shift) & 0xFF); };
        const int left = at(top) * (128 - fy) + at(top + stride) * fy;
        const int right = at(top + 1) * (128 - fy) + at(top + stride + 1) * fy;
        out |= std::uint32_t((left * (128 - fx) + right * fx + (1 << 13)) >> 14) << shift;
    }
    return out;
#endif
}

// The same near the edges of the turned window square (W x H) that the scratch (sw x sh, its
// top-left pixel at (ox, oy) of the square) lies in: the square's pixels repeat outwards, and the
// square's edge covers the pixel by how far the point lies inside it, up to half a pixel beyond.
[[gnu::noinline]] std::uint32_t SampleSquareEdge(const std::uint32_t* scratch, int sw, int sh, int ox, int oy, int W, int H,
                               std::int32_t u, std::int32_t v)
{
    // The point in window pixels, from the top-left corner of the square.
    const double px = ox + 0.5 + u / 65536.0, py = oy + 0.5 + v / 65536.0;
    auto inside = [](double d) { return std::clamp(d + 0.5, 0.0, 1.0); };
    const double coverage = inside(px) * inside(W - px) * inside(py) * inside(H - py);
    if (coverage <= 0)
        return 0;
    const int ix = int(std::floor(px - 0.5)), iy = int(std::floor(py - 0.5));
    const std::uint32_t fx = std::uint32_t((px - 0.5 - ix) * 128) & 0x7F, fy = std::uint32_t((py - 0.5 - iy) * 128) & 0x7F;
    auto fetch = [&](int x, int y) -> std::uint32_t {
        x = std::clamp(x, 0, W - 1) - ox;
        y = std::clamp(y, 0, H - 1) - oy;
        return x >= 0 && y >= 0 && x < sw && y < sh ? scratch[std::size_t(y) * sw + x] : 0;
    };
    const std::uint32_t corners[4] = {fetch(ix, iy), fetch(ix + 1, iy), fetch(ix, iy + 1), fetch(ix + 1, iy + 1)};
    const std::uint32_t weights[4] = {(128 - fx) * (128 - fy), fx * (128 - fy), (128 - fx) * fy, fx * fy};
    const std::uint32_t scale = std::uint32_t(std::lround(coverage * 256));
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16, 24}) {
        std::uint32_t sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += ((corners[i] >> shift) & 0xFF) * weights[i];
        const std::uint32_t channel = (((sum + 8192) >> 14) * scale + 128) >> 8;
        out |= std::min(channel, 255u) << shift;
    }
    return out;
}

#if defined(__x86_64__)
#define QVTX_TURN_AVX2 1
// A shuffle that broadcasts 16-bit value `low` of a lane's eight over the first lane and `high`
// over the second.
[[gnu::target("avx2")]] inline __m256i SpreadOf(int low, int high)
{
    const char a0 = char(2 * low), a1 = char(2 * low + 1), b0 = char(2 * high), b1 = char(2 * high + 1);
    return _mm256_setr_epi8(a0, a1, a0, a1, a0, a1, a0, a1, a0, a1, a0, a1, a0, a1, a0, a1, b0, b1, b0, b1, b0, b1, b0,
                            b1, b0, b1, b0, b1, b0, b1, b0, b1);
}

// The samples of SampleBilinear at `count` points from (u, v) on, a step of (du, dv) apart, four at
// a time with AVX2 while at least four are left; returns how many it took.
[[gnu::target("avx2")]] int SampleSpanAvx2(const std::uint32_t* pixels, int stride, std::int32_t u, std::int32_t v,
                                           std::int32_t du, std::int32_t dv, std::uint32_t* out, int count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i all = _mm256_set1_epi16(128);
    const __m256i half = _mm256_set1_epi32(1 << 13);
    const __m128i strides = _mm_set1_epi32(stride);
    const __m128i seven = _mm_set1_epi32(0x7F);
    // The fractions fx0..fx3, fy0..fy3 spread: pixels 0 and 2 in the "A" halves of the work, 1 and 3
    // in the "B" halves.
    const __m256i fxA = SpreadOf(0, 2), fxB = SpreadOf(1, 3), fyA = SpreadOf(4, 6), fyB = SpreadOf(5, 7);
    __m128i U = _mm_setr_epi32(u, u + du, u + 2 * du, u + 3 * du);
    __m128i V = _mm_setr_epi32(v, v + dv, v + 2 * dv, v + 3 * dv);
    const __m128i stepU = _mm_set1_epi32(4 * du), stepV = _mm_set1_epi32(4 * dv);
    auto pairAt = [pixels](int offset) {
        long long q;
        std::memcpy(&q, pixels + offset, 8);
        return q;
    };
    int i = 0;
    for (; i + 4 <= count; i += 4, U = _mm_add_epi32(U, stepU), V = _mm_add_epi32(V, stepV)) {
        const __m128i offsets =
            _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(V, 16), strides), _mm_srai_epi32(U, 16));
        const int o0 = _mm_cvtsi128_si32(offsets), o1 = _mm_extract_epi32(offsets, 1);
        const int o2 = _mm_extract_epi32(offsets, 2), o3 = _mm_extract_epi32(offsets, 3);
        const __m256i upper = _mm256_setr_epi64x(pairAt(o0), pairAt(o1), pairAt(o2), pairAt(o3));
        const __m256i lower =
            _mm256_setr_epi64x(pairAt(o0 + stride), pairAt(o1 + stride), pairAt(o2 + stride), pairAt(o3 + stride));
        const __m256i first = _mm256_set1_epi32(int(pixels[o0]));
        if (_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi32(upper, first), _mm256_cmpeq_epi32(lower, first))) ==
            -1) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(first));
            continue;
        }
        const __m128i fractions = _mm_packs_epi32(_mm_and_si128(_mm_srai_epi32(U, 9), seven),
                                                  _mm_and_si128(_mm_srai_epi32(V, 9), seven));
        const __m256i f = _mm256_broadcastsi128_si256(fractions);
        const __m256i yA = _mm256_shuffle_epi8(f, fyA), yB = _mm256_shuffle_epi8(f, fyB);
        const __m256i xA = _mm256_shuffle_epi8(f, fxA), xB = _mm256_shuffle_epi8(f, fxB);
        const __m256i columnsA = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(upper, zero), _mm256_sub_epi16(all, yA)),
                                                  _mm256_mullo_epi16(_mm256_unpacklo_epi8(lower, zero), yA));
        const __m256i columnsB = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(upper, zero), _mm256_sub_epi16(all, yB)),
                                                  _mm256_mullo_epi16(_mm256_unpackhi_epi8(lower, zero), yB));
        const __m256i pairsA = _mm256_unpacklo_epi16(columnsA, _mm256_srli_si256(columnsA, 8));
        const __m256i pairsB = _mm256_unpacklo_epi16(columnsB, _mm256_srli_si256(columnsB, 8));
        const __m256i sumsA = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(pairsA, _mm256_unpacklo_epi16(_mm256_sub_epi16(all, xA), xA)), half), 14);
        const __m256i sumsB = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(pairsB, _mm256_unpacklo_epi16(_mm256_sub_epi16(all, xB), xB)), half), 14);
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(sumsA, sumsB), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08)));
    }
    return i;
}
#endif

} // namespace

bool ComposesTurned(const LayerView& view, int W, int H, int hostWidth, int hostHeight)
{
    const RECT& inner = view.inner;
    const int w = inner.right - inner.left, h = inner.bottom - inner.top;
    const Bitmap* text = view.picture;
    if (!IsRotated(view.angle) || W <= 0 || H <= 0 || w <= 0 || h <= 0 || view.handleSize < 0)
        return false;
    if (inner.left < 0 || inner.top < 0 || inner.right > W || inner.bottom > H)
        return false;
    if (text && (!text->pixels() || int(text->GetWidth()) != w || int(text->GetHeight()) != h))
        return false;
    int part[4];
    return VisiblePart(view, W, H, hostWidth, hostHeight, part);
}

bool ComposeTurnedTextWndLayer(const LayerView& view, const LayerPixels& target, int hostWidth, int hostHeight,
                               Clear clearOutside)
{
    const int W = target.width;
    const int H = target.height;
    if (!target.bits || !ComposesTurned(view, W, H, hostWidth, hostHeight))
        return false;
    const int m = view.handleSize;
    const int x0 = view.inner.left, y0 = view.inner.top;
    const int w = view.inner.right - x0, h = view.inner.bottom - y0;
    const Bitmap* text = view.picture;

    // The box with its frame and handles, upright, in a scratch picture of the box and its band.
    const int k = TurnBand(m);
    const int sw = w + 2 * k, sh = h + 2 * k;
    const std::size_t scratchPixels = std::size_t(sw) * std::size_t(sh);
    if (keptTurnScratch.size() < scratchPixels) {
        ReleaseTurnScratch();
        try {
            keptTurnScratch.resize(scratchPixels);
        } catch (const std::bad_alloc&) {
            return false;
        }
        registerCacheHandler(ReleaseTurnScratch);
    }
    std::uint32_t* scratch = keptTurnScratch.data();
    for (int y = 0; y < sh; ++y) {
        std::uint32_t* row = scratch + std::size_t(y) * sw;
        if (!text || y < k || y >= k + h) {
            std::memset(row, 0, std::size_t(sw) * 4);
            continue;
        }
        std::memset(row, 0, std::size_t(k) * 4);
        std::memcpy(row + k, text->pixels() + std::size_t(y - k) * std::size_t(w), std::size_t(w) * 4);
        std::memset(row + k + w, 0, std::size_t(k) * 4);
    }
    if (view.selected) {
        const LayerPixels box{scratch, sw, sh, false};
        PaintFrameAndHandles(PixelPainter(box, 0, 0, sw, sh), k, k, w, h, m);
    }

    // The window pixel (x, y) shows the scratch at its centre turned back about the window centre:
    // u = cx + cos (x + 1/2 - cx) + sin (y + 1/2 - cy) - left, v = cy - sin (x + 1/2 - cx) +
    // cos (y + 1/2 - cy) - top, from the centre of the scratch's top-left pixel. Each row samples only
    // the span where the point and its neighbours lie inside the scratch; the band keeps its edge
    // transparent, so nothing outside that span would show.
    int part[4];
    VisiblePart(view, W, H, hostWidth, hostHeight, part);
    const double radians = double(float(view.angle)) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double cx = W / 2, cy = H / 2;
    const int ox = x0 - k, oy = y0 - k; // the scratch's top-left pixel in the window
    const double left = ox + 0.5, top = oy + 0.5;
    const double limitU = sw - 1, limitV = sh - 1;
    constexpr double kFixed = 65536.0;
    const std::int32_t du = std::int32_t(std::lround(c * kFixed)), dv = std::int32_t(std::lround(-s * kFixed));
    // Each row's span and the point at its start, the rest of the row cleared.
    struct Span {
        int from, to;         // the pixels sampled
        int fastFrom, fastTo; // those at least a pixel away from every edge, sampled without checks
        std::int32_t u, v;
    };
    std::vector<Span> spans(static_cast<std::size_t>(H));
    for (int y = 0; y < H; ++y) {
        std::uint32_t* row = target.row(y);
        const double dy = y + 0.5 - cy;
        // At x = 0; each step right adds (c, -s).
        const double u0 = cx + c * (0.5 - cx) + s * dy - left;
        const double v0 = cy - s * (0.5 - cx) + c * dy - top;
        double from = part[0], to = part[2];
        if (y < part[1] || y >= part[3])
            to = from;
        // low <= u0 + c x < high and low' <= v0 - s x < high'.
        auto narrow = [](double start, double step, double low, double high, double& from, double& to) {
            if (std::fabs(step) < 1e-12) {
                if (start < low || start >= high)
                    to = from;
                return;
            }
            double a = (low - start) / step, b = (high - start) / step;
            if (a > b)
                std::swap(a, b);
            from = std::max(from, std::ceil(a));
            to = std::min(to, std::ceil(b));
        };
        double fastFrom = from, fastTo = to;
        narrow(u0, c, 0, limitU, from, to);
        narrow(v0, -s, 0, limitV, from, to);
        narrow(u0, c, std::max(0, 1 - ox), std::min(limitU, double(W - 1 - ox)), fastFrom, fastTo);
        narrow(v0, -s, std::max(0, 1 - oy), std::min(limitV, double(H - 1 - oy)), fastFrom, fastTo);
        Span& span = spans[std::size_t(y)];
        span.from = to > from ? int(from) : 0;
        span.to = to > from ? int(to) : 0;
        // A pixel less at each end, for the rounding of the fixed-point steps.
        span.fastFrom = std::clamp(int(fastFrom) + 1, span.from, span.to);
        span.fastTo = std::clamp(int(fastTo) - 1, span.fastFrom, span.to);
        span.u = std::int32_t(std::lround((u0 + c * span.from) * kFixed));
        span.v = std::int32_t(std::lround((v0 - s * span.from) * kFixed));
        if (clearOutside == Clear::Yes) {
            std::memset(row, 0, std::size_t(span.from) * 4);
            std::memset(row + span.to, 0, std::size_t(W - span.to) * 4);
        }
    }

    const std::int32_t maxU = (sw - 1) << 16, maxV = (sh - 1) << 16;
    // Within a pixel of the window square's edges the point is sampled as the drawing layer draws
    // the turned square: its pixels repeated outwards, the edge's coverage applied.
    const std::int32_t nearLeft = (1 - ox) * 65536, nearRight = (W - 1 - ox) * 65536;
    const std::int32_t nearTop = (1 - oy) * 65536, nearBottom = (H - 1 - oy) * 65536;
    for (int y = 0; y < H; ++y) {
        const Span& span = spans[std::size_t(y)];
        std::uint32_t* row = target.row(y);
        auto checked = [&](int from, int to) {
            std::int32_t u = span.u + du * (from - span.from), v = span.v + dv * (from - span.from);
            for (int x = from; x < to; ++x, u += du, v += dv) {
                if (u < nearLeft || u >= nearRight || v < nearTop || v >= nearBottom) {
                    row[x] = SampleSquareEdge(scratch, sw, sh, ox, oy, W, H, u, v);
                    continue;
                }
                // The rounding of the steps may carry a point at the span's ends just outside.
                const std::int32_t cu = std::clamp(u, 0, maxU - 1), cv = std::clamp(v, 0, maxV - 1);
                row[x] = SampleBilinear(scratch, sw, cu, cv);
            }
        };
        checked(span.from, span.fastFrom);
        std::int32_t u = span.u + du * (span.fastFrom - span.from), v = span.v + dv * (span.fastFrom - span.from);
        int x = span.fastFrom;
#if defined(QVTX_TURN_AVX2)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2) {
            const int done = SampleSpanAvx2(scratch, sw, u, v, du, dv, row + x, span.fastTo - x);
            x += done;
            u += du * done;
            v += dv * done;
        }
#endif
        for (; x < span.fastTo; ++x, u += du, v += dv)
            row[x] = SampleBilinear(scratch, sw, u, v);
        checked(span.fastTo, span.to);
    }
    return true;
}
