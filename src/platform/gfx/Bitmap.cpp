#include "platform/gfx/Bitmap.h"

#include "platform/gfx/Premultiply.h"

#include <cstring>

namespace Gdiplus {

Bitmap::Bitmap(int width, int height, PixelFormat format) : Bitmap(width, height, format, NewPixels::Transparent)
{
}

Bitmap::Bitmap(int width, int height, PixelFormat format, NewPixels pixels)
{
    if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB) {
        record(InvalidParameter);
        return;
    }
    allocate(width, height, pixels);
}

Bitmap::Bitmap(int width, int height, int stride, PixelFormat format, const std::uint8_t* scan0)
    : Bitmap(width, height, format)
{
    // The delegated constructor has already checked format and size. Without pixels it has failed,
    // and its status stands.
    if (!scan0 || !pixels_)
        return;
    // A row takes 4 bytes a pixel, so a width of 10 needs a stride of at least 40. This also
    // refuses negative strides.
    if (stride < width * 4) {
        pixels_.reset();
        width_ = height_ = 0;
        record(InvalidParameter);
        return;
    }
    for (int y = 0; y < height_; ++y) {
        // Stored rows are packed without padding: at width 10, row 2 starts at element 20.
        std::uint32_t* out = pixels_.get() + static_cast<std::size_t>(y) * width_;
        std::memcpy(out, scan0 + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width_) * 4);
        if (format == PixelFormat32bppARGB)
            for (int x = 0; x < width_; ++x)
                out[x] = qvtx::gfx::premultiply(out[x]);
    }
}

Bitmap::Bitmap(const char16_t* filename, int useEmbeddedColorManagement) : Image(filename, useEmbeddedColorManagement)
{
}

Status Bitmap::GetPixel(int x, int y, Color* color) const
{
    if (!color || x < 0 || y < 0 || x >= width_ || y >= height_)
        return InvalidParameter;
    *color = Color(qvtx::gfx::unpremultiply(premultipliedPixel(x, y)));
    return Ok;
}

Status Bitmap::SetPixel(int x, int y, const Color& color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return InvalidParameter;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = qvtx::gfx::premultiply(color.GetValue());
    return Ok;
}

std::uint32_t Bitmap::premultipliedPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

} // namespace Gdiplus
