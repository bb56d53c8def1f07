#include "platform/gfx/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_COLOR_H


namespace Gdiplus {

namespace {

// Layered colour glyphs of a scalable face are rendered at this size and scaled where they are
// drawn, as the strikes of a bitmap face are: caption sizes lie below it.
constexpr int kLayeredPixels = 128;
// The largest picture a glyph may have, in pixels.
constexpr long long kMaxPicturePixels = 1 << 22;

} // namespace

bool FontFace::loadColorImage(std::uint32_t glyph, ColorImage* out)
{
    if (!ft_ || !hasColor_)
        return false;
    REAL ppemX = strikeX_, ppemY = strikeY_;
    if (bitmapOnly_) {
        if (FT_Load_Glyph(ft_, glyph, FT_LOAD_COLOR) != 0)
            return false;
    } else {
        FT_UInt layerGlyph = 0, colorIndex = 0;
        FT_LayerIterator layers;
        layers.p = nullptr;
        if (!FT_Get_Color_Glyph_Layer(ft_, glyph, &layerGlyph, &colorIndex, &layers))
            return false;
        if (FT_Set_Pixel_Sizes(ft_, 0, kLayeredPixels) != 0 ||
            FT_Load_Glyph(ft_, glyph, FT_LOAD_COLOR | FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
            return false;
        ppemX = ppemY = REAL(kLayeredPixels);
    }
    FT_GlyphSlot slot = ft_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0 ||
        (long long)bitmap.width * bitmap.rows > kMaxPicturePixels || bitmap.pitch < int(bitmap.width) * 4)
        return false;
    out->width = int(bitmap.width);
    out->height = int(bitmap.rows);
    out->pixels.resize(std::size_t(out->width) * std::size_t(out->height));
    // FreeType's colour bitmaps are premultiplied blue, green, red, alpha bytes.
    for (int y = 0; y < out->height; ++y) {
        const unsigned char* from = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        std::uint32_t* to = out->pixels.data() + std::size_t(y) * std::size_t(out->width);
        for (int x = 0; x < out->width; ++x, from += 4)
            to[x] = std::uint32_t(from[0]) | std::uint32_t(from[1]) << 8 | std::uint32_t(from[2]) << 16 |
                    std::uint32_t(from[3]) << 24;
    }
    out->box[0] = REAL(slot->bitmap_left) / ppemX;
    out->box[2] = REAL(slot->bitmap_left + out->width) / ppemX;
    out->box[3] = REAL(slot->bitmap_top) / ppemY;
    out->box[1] = REAL(slot->bitmap_top - out->height) / ppemY;
    return true;
}

} // namespace Gdiplus
