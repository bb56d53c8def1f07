#include "platform/gfx/ColorGlyphs.h"

#include "platform/gfx/CairoCanvas.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Startup.h"
#include "platform/gfx/TextLayout.h"

#include <memory>
#include <unordered_map>

namespace Gdiplus {

namespace {

// A picture is decoded from its font file (a PNG, for bitmap emoji) when first drawn and kept;
// past this many bytes the cache starts over (some sixty emoji of a 136 x 128 strike).
constexpr std::size_t kMaxCachedBytes = std::size_t(4) << 20;

struct PictureCache {
    std::unordered_map<std::uint64_t, std::shared_ptr<const ColorImage>> pictures; // by outline serial
    std::size_t bytes = 0;
};

PictureCache* pictureCache = nullptr;

PictureCache& cache()
{
    if (!pictureCache) {
        pictureCache = new PictureCache;
        registerCacheHandler(releaseColorPictures);
    }
    return *pictureCache;
}

std::shared_ptr<const ColorImage> pictureOf(const GlyphOutline& outline)
{
    PictureCache& c = cache();
    auto found = c.pictures.find(outline.serial);
    if (found != c.pictures.end())
        return found->second;
    auto picture = std::make_shared<ColorImage>();
    if (!outline.colorFace->loadColorImage(outline.colorGlyph, picture.get()))
        return nullptr;
    const std::size_t bytes = picture->pixels.size() * sizeof(std::uint32_t);
    if (c.bytes + bytes > kMaxCachedBytes) {
        c.pictures.clear();
        c.bytes = 0;
    }
    c.bytes += bytes;
    c.pictures.emplace(outline.serial, picture);
    return picture;
}

// The placement of a glyph's picture: from its pixels to the path's units, its box (em units, y
// up) at the glyph's place and size; a turned glyph lies on its side, its top to the right.
void pictureToWorld(const PlacedGlyph& g, const PathText& item, const ColorImage& picture, double* m)
{
    const double s = item.scale;
    const REAL* b = g.outline->box;
    const double ox = double(item.x) + double(g.x) * s, oy = double(item.y) + double(g.y) * s;
    const double across = (double(b[2]) - b[0]) * s / picture.width; // picture x, in path units
    const double down = (double(b[3]) - b[1]) * s / picture.height;  // picture y
    if (g.rotated) {
        // Outline (px, py) lands at (ox + py s, oy + px s); the picture's row v lies at py = b[3] - v.
        m[0] = 0, m[1] = across, m[2] = -down, m[3] = 0;
        m[4] = ox + double(b[3]) * s, m[5] = oy + double(b[0]) * s;
    } else {
        m[0] = across, m[1] = 0, m[2] = 0, m[3] = down;
        m[4] = ox + double(b[0]) * s, m[5] = oy - double(b[3]) * s;
    }
}

template <typename Draw>
Status forColorGlyphs(const std::vector<PathText>& text, Draw&& draw)
{
    Status status = Ok;
    for (const PathText& item : text) {
        if (!item.line || !item.line->hasColor)
            continue;
        for (const PlacedGlyph& g : item.line->glyphs) {
            if (!g.outline->isColor())
                continue;
            const std::shared_ptr<const ColorImage> picture = pictureOf(*g.outline);
            if (!picture)
                continue;
            double m[6];
            pictureToWorld(g, item, *picture, m);
            const Status s = draw(*picture, m);
            if (status == Ok)
                status = s;
        }
    }
    return status;
}

} // namespace

void releaseColorPictures()
{
    delete pictureCache;
    pictureCache = nullptr;
}

std::size_t cachedColorPictureBytes()
{
    return pictureCache ? pictureCache->bytes : 0;
}

Status paintColorGlyphs(qvtx::gfx::CairoCanvas& canvas, const std::vector<PathText>& text, ARGB color,
                        ColorGlyphPaint paint)
{
    return forColorGlyphs(text, [&](const ColorImage& picture, const double* m) {
        if (paint == ColorGlyphPaint::FillColor)
            return canvas.paintPictureAlpha(color, picture, m);
        return canvas.paintPicture(picture, m, double(color >> 24) / 255.0);
    });
}

Status strokeColorGlyphs(qvtx::gfx::CairoCanvas& canvas, const std::vector<PathText>& text, ARGB color, REAL width)
{
    return forColorGlyphs(text, [&](const ColorImage& picture, const double* m) {
        return canvas.strokePictureEdge(color, picture, m, width);
    });
}

} // namespace Gdiplus
