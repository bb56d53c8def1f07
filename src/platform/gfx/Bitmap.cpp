#include "platform/gfx/Bitmap.h"

#include "platform/gfx/Premultiply.h"

namespace Gdiplus {

Bitmap::Bitmap(int width, int height, PixelFormat format)
{
    if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB) {
        record(InvalidParameter);
        return;
    }
    allocate(width, height);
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
