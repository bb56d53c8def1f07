#include "platform/gfx/ColorGlyphs.h"

#include "platform/gfx/CairoCanvas.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/GlyphCoverage.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Startup.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace Gdiplus {

namespace {

// A picture is decoded from its font file (a PNG, for bitmap emoji) when first drawn and kept;
// past this many bytes the cache starts over (some sixty emoji of a 136 x 128 strike).
constexpr std::size_t kMaxDecodedBytes = std::size_t(4) << 20;
// Pictures at the size and place they are drawn, as text's glyph coverage is kept: past this many
// bytes (a few hundred emoji of caption size) that cache starts over.
constexpr std::size_t kMaxDrawnBytes = std::size_t(8) << 20;
// Drawn pictures are made at this many positions a pixel across and down: an emoji lands within
// an eighth of a pixel of its place.
constexpr int kPhases = 4;
// A picture larger than this, or placed farther than this from the picture's corner, is drawn
// through the transform each time.
constexpr long long kMaxDrawnPixels = 1 << 20;
constexpr double kFarthest = 1 << 24;

// A glyph's picture at one size and subpixel place, in pixels from its whole-pixel origin; its
// alpha as a coverage; and the bands of the strokes around it, by pen width.
struct DrawnPicture {
    int left = 0;
    int top = 0;
    ColorImage pixels;
    Coverage alpha;
    std::map<std::uint32_t, Coverage> bands;
};

struct DrawnKey {
    std::uint64_t outline;
    std::uint32_t scale;
    std::uint8_t phaseX;
    std::uint8_t phaseY;
    bool turned;
    bool operator==(const DrawnKey& o) const
    {
        return outline == o.outline && scale == o.scale && phaseX == o.phaseX && phaseY == o.phaseY &&
               turned == o.turned;
    }
};

struct DrawnKeyHash {
    std::size_t operator()(const DrawnKey& k) const
    {
        const std::uint64_t h = (k.outline * 0x9E3779B97F4A7C15ull) ^
                                (std::uint64_t(k.scale) << 20 | std::uint64_t(k.phaseX) << 8 | std::uint64_t(k.phaseY) << 4 |
                                 std::uint64_t(k.turned));
        return std::size_t(h ^ (h >> 29));
    }
};

struct PictureCaches {
    std::unordered_map<std::uint64_t, std::shared_ptr<const ColorImage>> decoded; // by outline serial
    std::size_t decodedBytes = 0;
    std::unordered_map<DrawnKey, DrawnPicture, DrawnKeyHash> drawn;
    std::size_t drawnBytes = 0;
};

PictureCaches* pictureCaches = nullptr;

PictureCaches& caches()
{
    if (!pictureCaches) {
        pictureCaches = new PictureCaches;
        registerCacheHandler(releaseColorPictures);
    }
    return *pictureCaches;
}

std::shared_ptr<const ColorImage> decodedPicture(const GlyphOutline& outline)
{
    PictureCaches& c = caches();
    auto found = c.decoded.find(outline.serial);
    if (found != c.decoded.end())
        return found->second;
    auto picture = std::make_shared<ColorImage>();
    if (!outline.colorFace->loadColorImage(outline.colorGlyph, picture.get()))
        return nullptr;
    const std::size_t bytes = picture->pixels.size() * sizeof(std::uint32_t);
    if (c.decodedBytes + bytes > kMaxDecodedBytes) {
        c.decoded.clear();
        c.decodedBytes = 0;
    }
    c.decodedBytes += bytes;
    c.decoded.emplace(outline.serial, picture);
    return picture;
}

// From a glyph's picture's pixels to units placed at `origin` (the glyph's origin in those units)
// at em size `scale`: its box (em units, y up) at the glyph's place; a turned glyph lies on its
// side, its top to the right.
void pictureMatrix(const GlyphOutline& outline, bool turned, double scale, double ox, double oy,
                   const ColorImage& picture, double* m)
{
    const REAL* b = outline.box;
    const double across = (double(b[2]) - b[0]) * scale / picture.width; // picture x, in those units
    const double down = (double(b[3]) - b[1]) * scale / picture.height;  // picture y
    if (turned) {
        // Outline (px, py) lands at (ox + py s, oy + px s); the picture's row v lies at py = b[3] - v.
        m[0] = 0, m[1] = across, m[2] = -down, m[3] = 0;
        m[4] = ox + double(b[3]) * scale, m[5] = oy + double(b[0]) * scale;
    } else {
        m[0] = across, m[1] = 0, m[2] = 0, m[3] = down;
        m[4] = ox + double(b[0]) * scale, m[5] = oy - double(b[3]) * scale;
    }
}

void splitPosition(double at, int* whole, int* phase)
{
    double base = std::floor(at);
    long q = std::lround((at - base) * kPhases);
    if (q >= kPhases) {
        base += 1;
        q = 0;
    }
    *whole = int(base);
    *phase = int(q);
}

std::uint32_t bitsOf(REAL v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The glyph's picture drawn at em size `scale` with its origin at phase (px, py) of a pixel; null
// when it cannot be made or would be too large.
DrawnPicture* drawnPicture(const PlacedGlyph& g, REAL scale, int phaseX, int phaseY)
{
    PictureCaches& c = caches();
    const DrawnKey key{g.outline->serial, bitsOf(scale), std::uint8_t(phaseX), std::uint8_t(phaseY), g.rotated};
    auto found = c.drawn.find(key);
    if (found != c.drawn.end())
        return &found->second;
    const std::shared_ptr<const ColorImage> picture = decodedPicture(*g.outline);
    if (!picture)
        return nullptr;
    double m[6];
    pictureMatrix(*g.outline, g.rotated, scale, double(phaseX) / kPhases, double(phaseY) / kPhases, *picture, m);
    // The pixels the picture covers, from the whole-pixel origin.
    double left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        const double u = (i & 1) ? picture->width : 0, v = (i & 2) ? picture->height : 0;
        const double x = m[0] * u + m[2] * v + m[4], y = m[1] * u + m[3] * v + m[5];
        left = i ? std::min(left, x) : x, right = i ? std::max(right, x) : x;
        top = i ? std::min(top, y) : y, bottom = i ? std::max(bottom, y) : y;
    }
    left = std::floor(left), top = std::floor(top), right = std::ceil(right), bottom = std::ceil(bottom);
    if (!(right > left) || !(bottom > top) || (right - left) * (bottom - top) > double(kMaxDrawnPixels))
        return nullptr;
    DrawnPicture drawn;
    drawn.left = int(left);
    drawn.top = int(top);
    drawn.pixels.width = int(right - left);
    drawn.pixels.height = int(bottom - top);
    m[4] -= left;
    m[5] -= top;
    if (!qvtx::gfx::renderPicture(*picture, m, &drawn.pixels))
        return nullptr;
    Coverage& alpha = drawn.alpha;
    alpha.left = drawn.left;
    alpha.top = drawn.top;
    alpha.width = drawn.pixels.width;
    alpha.height = drawn.pixels.height;
    alpha.stride = (alpha.width + 3) & ~3;
    alpha.alpha.assign(std::size_t(alpha.stride) * std::size_t(alpha.height), 0);
    for (int y = 0; y < alpha.height; ++y)
        for (int x = 0; x < alpha.width; ++x)
            alpha.alpha[std::size_t(y) * std::size_t(alpha.stride) + std::size_t(x)] =
                std::uint8_t(drawn.pixels.pixels[std::size_t(y) * std::size_t(alpha.width) + std::size_t(x)] >> 24);
    const std::size_t bytes = drawn.pixels.pixels.size() * 4 + alpha.alpha.size();
    if (c.drawnBytes + bytes > kMaxDrawnBytes) {
        c.drawn.clear();
        c.drawnBytes = 0;
    }
    c.drawnBytes += bytes;
    return &c.drawn.emplace(key, std::move(drawn)).first->second;
}

// The band of a stroke `width` pixels wide around a drawn picture, made on first use.
const Coverage& bandOf(DrawnPicture& drawn, REAL width)
{
    auto found = drawn.bands.find(bitsOf(width));
    if (found != drawn.bands.end())
        return found->second;
    const int pad = int(std::ceil(width * 0.5f)) + 2;
    const int w = drawn.alpha.width + 2 * pad, h = drawn.alpha.height + 2 * pad;
    std::vector<std::uint8_t> packed(std::size_t(w) * std::size_t(h), 0);
    for (int y = 0; y < drawn.alpha.height; ++y)
        std::copy_n(drawn.alpha.alpha.begin() + std::ptrdiff_t(y) * drawn.alpha.stride, drawn.alpha.width,
                    packed.begin() + std::ptrdiff_t(y + pad) * w + pad);
    const std::vector<std::uint8_t> edge = edgeBand(packed, w, h, width * 0.5);
    Coverage band;
    band.left = drawn.alpha.left - pad;
    band.top = drawn.alpha.top - pad;
    band.width = w;
    band.height = h;
    band.stride = (w + 3) & ~3;
    band.alpha.assign(std::size_t(band.stride) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y)
        std::copy_n(edge.begin() + std::ptrdiff_t(y) * w, w, band.alpha.begin() + std::ptrdiff_t(y) * band.stride);
    caches().drawnBytes += band.alpha.size();
    return drawn.bands.emplace(bitsOf(width), std::move(band)).first->second;
}

bool translationOnly(const double* world)
{
    return world[0] == 1 && world[1] == 0 && world[2] == 0 && world[3] == 1;
}

// Where a glyph's origin lands in the picture, as whole pixels and a phase; false when too far.
bool placeOf(const PlacedGlyph& g, const PathText& item, const double* world, int* x, int* y, int* px, int* py)
{
    const double ox = double(item.x) + double(g.x) * item.scale + world[4];
    const double oy = double(item.y) + double(g.y) * item.scale + world[5];
    if (!(std::fabs(ox) < kFarthest) || !(std::fabs(oy) < kFarthest))
        return false;
    splitPosition(ox, x, px);
    splitPosition(oy, y, py);
    return true;
}

// Draws every colour glyph of the text: when the world transform only moves, `drawn(picture, x,
// y)` with its picture at the size and place it is drawn and its whole-pixel origin; otherwise
// `placed(picture, m)` with its decoded picture and the placement from its pixels to world units.
template <typename Drawn, typename Placed>
Status forColorGlyphs(const std::vector<PathText>& text, const double* world, Drawn&& drawn, Placed&& placed)
{
    const bool moved = translationOnly(world);
    Status status = Ok;
    for (const PathText& item : text) {
        if (!item.line || !item.line->hasColor)
            continue;
        for (const PlacedGlyph& g : item.line->glyphs) {
            if (!g.outline->isColor())
                continue;
            Status s = Ok;
            int x, y, px, py;
            DrawnPicture* picture = moved && placeOf(g, item, world, &x, &y, &px, &py)
                                        ? drawnPicture(g, item.scale, px, py)
                                        : nullptr;
            if (picture) {
                s = drawn(*picture, x, y);
            } else if (const std::shared_ptr<const ColorImage> decoded = decodedPicture(*g.outline)) {
                double m[6];
                pictureMatrix(*g.outline, g.rotated, item.scale, double(item.x) + double(g.x) * item.scale,
                              double(item.y) + double(g.y) * item.scale, *decoded, m);
                s = placed(*decoded, m);
            }
            if (status == Ok)
                status = s;
        }
    }
    return status;
}

} // namespace

std::vector<std::uint8_t> edgeBand(const std::vector<std::uint8_t>& alpha, int width, int height, double radius)
{
    struct Tap {
        int dx, dy;
        unsigned weight; // 0 ... 256
    };
    std::vector<Tap> taps;
    const int reach = int(std::ceil(radius + 1.0));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            // A pixel's centre lies half a pixel inside the edge of the shape it belongs to; the
            // disc's rim is smoothed over a pixel.
            const double w = std::clamp(radius + 1.0 - std::hypot(double(dx), double(dy)), 0.0, 1.0);
            if (w > 0)
                taps.push_back({dx, dy, unsigned(std::lround(w * 256))});
        }
    std::vector<std::uint8_t> band(alpha.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned grown = 0, shrunk = 0; // the most alpha, and the most missing alpha, within the disc
            for (const Tap& t : taps) {
                const int sx = x + t.dx, sy = y + t.dy;
                const unsigned a = sx >= 0 && sy >= 0 && sx < width && sy < height
                                       ? alpha[std::size_t(sy) * std::size_t(width) + std::size_t(sx)]
                                       : 0;
                grown = std::max(grown, a * t.weight);
                shrunk = std::max(shrunk, (255 - a) * t.weight);
            }
            const int edge = int(grown >> 8) - (255 - int(shrunk >> 8));
            band[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(std::clamp(edge, 0, 255));
        }
    return band;
}

void releaseColorPictures()
{
    delete pictureCaches;
    pictureCaches = nullptr;
}

Status paintColorGlyphs(qvtx::gfx::CairoCanvas& canvas, const double* world, const std::vector<PathText>& text,
                        ARGB color, ColorGlyphPaint paint)
{
    const double alpha = double(color >> 24) / 255.0;
    const bool tinted = paint == ColorGlyphPaint::FillColor;
    return forColorGlyphs(
        text, world,
        [&](const DrawnPicture& p, int x, int y) {
            return tinted ? canvas.paintCoverage(color, p.alpha, x, y)
                          : canvas.paintPixels(p.pixels, x + p.left, y + p.top, alpha);
        },
        [&](const ColorImage& picture, const double* m) {
            return tinted ? canvas.paintPictureAlpha(color, picture, m) : canvas.paintPicture(picture, m, alpha);
        });
}

Status strokeColorGlyphs(qvtx::gfx::CairoCanvas& canvas, const double* world, const std::vector<PathText>& text,
                         ARGB color, REAL width)
{
    return forColorGlyphs(
        text, world, [&](DrawnPicture& p, int x, int y) { return canvas.paintCoverage(color, bandOf(p, width), x, y); },
        [&](const ColorImage& picture, const double* m) { return canvas.strokePictureEdge(color, picture, m, width); });
}

} // namespace Gdiplus
