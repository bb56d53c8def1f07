#include "platform/gfx/GlyphCoverage.h"

#include "platform/gfx/CairoCanvas.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Startup.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Gdiplus {

namespace {

// Glyphs are rasterised at this many positions a pixel across, where glyphs of a line each lie at
// a phase of their own, and down, where all glyphs of a line share their baseline's phase. Across,
// a glyph lands within 1/32 pixel of where its outline lies; down, within the 1/512 pixel that
// the rasteriser itself rounds to.
constexpr int kPhasesAcross = 16;
constexpr int kPhasesDown = 256;
// The cache starts over past this many bytes of coverage (a few thousand glyphs of caption size).
constexpr std::size_t kMaxCachedBytes = std::size_t(8) << 20;
// A glyph larger than this, or placed farther than this from the picture's corner, is drawn from
// its outline.
constexpr long long kMaxGlyphPixels = 1 << 22;
constexpr double kFarthest = 1 << 24;
// Two glyphs that only touch cover at most a whole pixel together; each coverage rounded, theirs
// may add up to one more. Beyond this, their ink overlaps.
constexpr int kTouchSlack = 1;
// Where two glyphs' ink meets along an edge, their coverages of a pixel on it add up to the whole
// pixel, less the one that rounding each of them may take off.
constexpr int kWholePixel = 255 - 1;

struct GlyphKey {
    std::uint64_t outline;
    std::uint32_t scale;
    std::uint32_t width;
    std::uint32_t miterLimit;
    std::uint8_t phaseX;
    std::uint8_t phaseY;
    std::uint8_t kind; // fill rule, or stroke join
    bool turned;

    bool operator==(const GlyphKey& o) const
    {
        return outline == o.outline && scale == o.scale && width == o.width && miterLimit == o.miterLimit &&
               phaseX == o.phaseX && phaseY == o.phaseY && kind == o.kind && turned == o.turned;
    }
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const
    {
        std::uint64_t h = k.outline * 0x9E3779B97F4A7C15ull;
        for (std::uint64_t v : {std::uint64_t(k.scale), std::uint64_t(k.width), std::uint64_t(k.miterLimit),
                                std::uint64_t(k.phaseX) | std::uint64_t(k.phaseY) << 8 | std::uint64_t(k.kind) << 16 |
                                    std::uint64_t(k.turned) << 24})
            h = (h ^ v) * 0x100000001B3ull;
        return std::size_t(h ^ (h >> 29));
    }
};

// Each glyph's coverage over a rectangle placed from its whole-pixel origin.
struct GlyphCache {
    std::unordered_map<GlyphKey, Coverage, GlyphKeyHash> masks;
    std::size_t bytes = 0;
};

GlyphCache* glyphCache = nullptr;

} // namespace

void releaseGlyphCoverage()
{
    delete glyphCache;
    glyphCache = nullptr;
}

std::size_t cachedGlyphCoverageBytes()
{
    return glyphCache ? glyphCache->bytes : 0;
}

namespace {

GlyphCache& cache()
{
    if (!glyphCache) {
        glyphCache = new GlyphCache;
        registerCacheHandler(releaseGlyphCoverage);
    }
    return *glyphCache;
}

std::uint32_t bitsOf(REAL v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Rows of coverage are whole blocks of 16 bytes, so that a glyph's row is added to the text's 16
// bytes at a time: the bytes past a mask's width are zero, and adding zero coverage changes nothing.
// The text's coverage has a block to spare after its last row.
constexpr int kBlock = 16;

int strideFor(int width)
{
    return (width + kBlock - 1) & ~(kBlock - 1);
}

// A glyph placed in the picture: its whole-pixel origin and phase, the rectangle its mask takes
// from that origin, and its outline's box from there.
struct Placed {
    const PlacedGlyph* glyph;
    REAL scale;
    int x;
    int y;
    int phaseX;
    int phaseY;
    int left, top, right, bottom; // from the origin
    double ink[4];                // left, top, right, bottom from the origin
};

void splitPosition(double at, int phases, int* whole, int* phase)
{
    double base = std::floor(at);
    long q = std::lround((at - base) * phases);
    if (q >= phases) {
        base += 1;
        q = 0;
    }
    *whole = int(base);
    *phase = int(q);
}

// How far the coverage of a style reaches beyond the outline, plus a pixel for the smoothing.
double reachOf(const CoverageStyle& style)
{
    if (!style.stroke)
        return 1;
    const double half = style.width * 0.5;
    const bool mitred = style.join == LineJoinMiter || style.join == LineJoinMiterClipped;
    return (mitred ? half * std::max<double>(style.miterLimit, 1) : half) + 1;
}

bool place(const PlacedGlyph& g, REAL scale, REAL originX, REAL originY, double dx, double dy, double reach,
           Placed* out)
{
    // The origin as the path puts the glyph's points, then moved into the picture.
    const REAL ox = originX + g.x * scale;
    const REAL oy = originY + g.y * scale;
    if (!(std::fabs(ox + dx) < kFarthest) || !(std::fabs(oy + dy) < kFarthest))
        return false;
    out->glyph = &g;
    out->scale = scale;
    splitPosition(ox + dx, kPhasesAcross, &out->x, &out->phaseX);
    splitPosition(oy + dy, kPhasesDown, &out->y, &out->phaseY);
    const REAL* b = g.outline->box;
    // Across and down from the origin: a turned glyph's outline y runs across, its x down.
    const double x0 = g.rotated ? b[1] : b[0], x1 = g.rotated ? b[3] : b[2];
    const double y0 = g.rotated ? b[0] : -b[3], y1 = g.rotated ? b[2] : -b[1];
    const double px = double(out->phaseX) / kPhasesAcross, py = double(out->phaseY) / kPhasesDown;
    const double left = std::floor(px + x0 * scale - reach), right = std::ceil(px + x1 * scale + reach);
    const double top = std::floor(py + y0 * scale - reach), bottom = std::ceil(py + y1 * scale + reach);
    if (!(right - left > 0) || !(bottom - top > 0) || (right - left) * (bottom - top) > double(kMaxGlyphPixels))
        return false;
    out->left = int(left);
    out->top = int(top);
    out->right = int(right);
    out->bottom = int(bottom);
    out->ink[0] = px + x0 * scale;
    out->ink[1] = py + y0 * scale;
    out->ink[2] = px + x1 * scale;
    out->ink[3] = py + y1 * scale;
    return true;
}

const Coverage* maskOf(const Placed& p, const CoverageStyle& style)
{
    GlyphKey key{};
    key.outline = p.glyph->outline->serial;
    key.scale = bitsOf(p.scale);
    key.width = style.stroke ? bitsOf(style.width) : 0;
    key.miterLimit = style.stroke ? bitsOf(style.miterLimit) : 0;
    key.phaseX = std::uint8_t(p.phaseX);
    key.phaseY = std::uint8_t(p.phaseY);
    key.kind = std::uint8_t(style.stroke ? 2 + int(style.join) : int(style.fill));
    key.turned = p.glyph->rotated;
    GlyphCache& c = cache();
    auto found = c.masks.find(key);
    if (found != c.masks.end())
        return &found->second;

    Coverage mask;
    mask.left = p.left;
    mask.top = p.top;
    mask.width = p.right - p.left;
    mask.height = p.bottom - p.top;
    mask.stride = strideFor(mask.width);
    mask.alpha.assign(std::size_t(mask.stride) * std::size_t(mask.height), 0);
    const double x = double(p.phaseX) / kPhasesAcross - mask.left, y = double(p.phaseY) / kPhasesDown - mask.top;
    if (!qvtx::gfx::rasterizeGlyph(*p.glyph->outline, p.scale, p.glyph->rotated, x, y, style, mask.alpha.data(),
                                   mask.width, mask.height, mask.stride))
        return nullptr;
    if (c.bytes + mask.alpha.size() > kMaxCachedBytes) {
        c.masks.clear();
        c.bytes = 0;
    }
    c.bytes += mask.alpha.size();
    return &c.masks.emplace(key, std::move(mask)).first->second;
}

// Whether the ink of two of the text's glyphs meets: a pixel both cover that together they cover
// whole. Where it does, their strokes run along each other, and independent coverages of them cannot
// stand for the one stroke of their outlines. Only glyphs whose outline boxes touch can meet. A
// glyph that cannot be placed or covered counts as meeting, so that the outlines draw the text.
bool inkMeets(const std::vector<PathText>& text, double dx, double dy)
{
    const CoverageStyle fill;
    std::vector<Placed> inked;
    for (const PathText& item : text) {
        for (const PlacedGlyph& g : item.line->glyphs) {
            if (g.outline->empty())
                continue;
            Placed p;
            if (!place(g, item.scale, item.x, item.y, dx, dy, reachOf(fill), &p))
                return true;
            inked.push_back(p);
        }
    }
    // Boxes this close may share a pixel that they cover whole between them.
    constexpr double kNear = 1.0 / 64;
    auto ink = [](const Placed& p, int side) { return (side % 2 ? p.y : p.x) + p.ink[side]; };
    // Swept from left to right: each glyph is compared with the earlier ones whose boxes its box
    // touches.
    std::sort(inked.begin(), inked.end(), [&](const Placed& a, const Placed& b) { return ink(a, 0) < ink(b, 0); });
    std::vector<std::size_t> open;
    std::vector<std::uint8_t> shared;
    for (std::size_t k = 0; k < inked.size(); ++k) {
        const Placed& p = inked[k];
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&](std::size_t j) { return ink(inked[j], 2) + kNear < ink(p, 0); }),
                   open.end());
        for (std::size_t j : open) {
            const Placed& q = inked[j];
            if (ink(q, 1) > ink(p, 3) + kNear || ink(p, 1) > ink(q, 3) + kNear)
                continue;
            // The pixels both masks take.
            const auto at = [](int origin, int offset) { return static_cast<long long>(origin) + offset; };
            const long long x0 = std::max(at(p.x, p.left), at(q.x, q.left));
            const long long x1 = std::min(at(p.x, p.right), at(q.x, q.right));
            const long long y0 = std::max(at(p.y, p.top), at(q.y, q.top));
            const long long y1 = std::min(at(p.y, p.bottom), at(q.y, q.bottom));
            if (x0 >= x1 || y0 >= y1)
                continue;
            // The cache may start over as the second mask is made: the first one's part is copied.
            const std::size_t w = std::size_t(x1 - x0);
            shared.resize(w * std::size_t(y1 - y0));
            const Coverage* a = maskOf(p, fill);
            if (!a)
                return true;
            for (long long y = y0; y < y1; ++y)
                std::memcpy(shared.data() + std::size_t(y - y0) * w,
                            a->alpha.data() + std::size_t(y - p.y - a->top) * std::size_t(a->stride) +
                                std::size_t(x0 - p.x - a->left),
                            w);
            const Coverage* b = maskOf(q, fill);
            if (!b)
                return true;
            for (long long y = y0; y < y1; ++y) {
                const std::uint8_t* from = shared.data() + std::size_t(y - y0) * w;
                const std::uint8_t* to = b->alpha.data() + std::size_t(y - q.y - b->top) * std::size_t(b->stride) +
                                         std::size_t(x0 - q.x - b->left);
                for (std::size_t i = 0; i < w; ++i)
                    if (from[i] && to[i] && from[i] + to[i] >= kWholePixel)
                        return true;
            }
        }
        open.push_back(k);
    }
    return false;
}

// Adds a glyph's filled coverage to n pixels of the text's; false when a sum passes a whole pixel
// by more than the touching glyphs' slack (their ink overlaps).
bool addFilled(std::uint8_t* to, const std::uint8_t* from, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i slack = _mm_set1_epi8(char(kTouchSlack)), ones = _mm_set1_epi8(char(0xFF));
    __m128i beyond = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        auto* at = reinterpret_cast<__m128i*>(to + i);
        const __m128i t = _mm_loadu_si128(at), f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // f + t > 255 + slack exactly where f - slack > 255 - t.
        beyond = _mm_or_si128(beyond, _mm_subs_epu8(_mm_subs_epu8(f, slack), _mm_xor_si128(t, ones)));
        _mm_storeu_si128(at, _mm_adds_epu8(t, f));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    int most = 0;
    for (; i < n; ++i) {
        const int sum = to[i] + from[i];
        most = std::max(most, sum);
        to[i] = std::uint8_t(std::min(sum, 255));
    }
    return most <= 255 + kTouchSlack;
}

// Lays a glyph's stroke coverage over n pixels of the text's: a + b (1 - a), both in 0 ... 255,
// rounded.
void addStroked(std::uint8_t* to, const std::uint8_t* from, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    // (t + (t >> 8)) >> 8 is (t × 257) >> 16 for every t up to 255 × 255 + 128.
    const __m128i scale = _mm_set1_epi16(257);
    auto over8 = [&](__m128i a, __m128i b) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, a), b), half);
        return _mm_add_epi16(a, _mm_mulhi_epu16(t, scale));
    };
    for (; i + 16 <= n; i += 16) {
        auto* at = reinterpret_cast<__m128i*>(to + i);
        const __m128i t = _mm_loadu_si128(at), f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(at, _mm_packus_epi16(over8(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(f, zero)),
                                              over8(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(f, zero))));
    }
#endif
    for (; i < n; ++i) {
        const unsigned t = (255u - to[i]) * from[i] + 128;
        to[i] = std::uint8_t(to[i] + ((t + (t >> 8)) >> 8));
    }
}

} // namespace

bool textCoverage(const std::vector<PathText>& text, const CoverageStyle& style, double dx, double dy,
                  const Rect& clip, Coverage* out)
{
    const double reach = reachOf(style);
    std::vector<Placed> placed;
    for (const PathText& item : text) {
        if (!item.line)
            return false;
        for (const PlacedGlyph& g : item.line->glyphs) {
            if (g.outline->empty())
                continue;
            Placed p;
            if (!place(g, item.scale, item.x, item.y, dx, dy, reach, &p))
                return false;
            placed.push_back(p);
        }
    }
    if (style.stroke && inkMeets(text, dx, dy))
        return false;

    // The part of the glyphs' rectangles inside the clip.
    long long left = clip.X + static_cast<long long>(clip.Width), top = clip.Y + static_cast<long long>(clip.Height);
    long long right = clip.X, bottom = clip.Y;
    for (const Placed& p : placed) {
        left = std::min<long long>(left, static_cast<long long>(p.x) + p.left);
        top = std::min<long long>(top, static_cast<long long>(p.y) + p.top);
        right = std::max<long long>(right, static_cast<long long>(p.x) + p.right);
        bottom = std::max<long long>(bottom, static_cast<long long>(p.y) + p.bottom);
    }
    left = std::max<long long>(left, clip.X);
    top = std::max<long long>(top, clip.Y);
    right = std::min<long long>(right, clip.X + static_cast<long long>(clip.Width));
    bottom = std::min<long long>(bottom, clip.Y + static_cast<long long>(clip.Height));
    Coverage c;
    if (right > left && bottom > top) {
        c.left = int(left);
        c.top = int(top);
        c.width = int(right - left);
        c.height = int(bottom - top);
        c.stride = strideFor(c.width);
        c.alpha.assign(std::size_t(c.stride) * std::size_t(c.height) + kBlock, 0);
    }

    for (const Placed& p : placed) {
        const long long x0 = std::max<long long>(static_cast<long long>(p.x) + p.left, c.left);
        const long long x1 = std::min<long long>(static_cast<long long>(p.x) + p.right, c.left + c.width);
        const long long y0 = std::max<long long>(static_cast<long long>(p.y) + p.top, c.top);
        const long long y1 = std::min<long long>(static_cast<long long>(p.y) + p.bottom, c.top + c.height);
        if (x0 >= x1 || y0 >= y1)
            continue;
        const Coverage* mask = maskOf(p, style);
        if (!mask)
            return false;
        // A whole row of the mask is added in whole blocks.
        const bool wholeRows = x0 == static_cast<long long>(p.x) + p.left && x1 == static_cast<long long>(p.x) + p.right;
        const int n = wholeRows ? mask->stride : int(x1 - x0);
        for (long long y = y0; y < y1; ++y) {
            const std::uint8_t* from =
                mask->alpha.data() + std::size_t(y - p.y - mask->top) * std::size_t(mask->stride) +
                std::size_t(x0 - p.x - mask->left);
            std::uint8_t* to = c.alpha.data() + std::size_t(y - c.top) * std::size_t(c.stride) + std::size_t(x0 - c.left);
            if (style.stroke)
                addStroked(to, from, n);
            else if (!addFilled(to, from, n))
                return false;
        }
    }
    *out = std::move(c);
    return true;
}

} // namespace Gdiplus
