// A blank 32-bit ARGB picture of a given size, transparent when new.
#pragma once

#include "platform/gfx/Image.h"

namespace Gdiplus {

class Bitmap : public Image {
public:
    // Width and height must be above 0 and their byte size must fit; otherwise the bitmap is empty
    // and its status is InvalidParameter (sizes) or OutOfMemory (too large). Formats other than
    // 32-bit ARGB and premultiplied ARGB are refused with InvalidParameter.
    Bitmap(int width, int height, PixelFormat format = PixelFormat32bppARGB);
    // The same with pixels that hold whatever the memory held (NewPixels::Unset), for a caller that
    // sets every pixel before any is read.
    Bitmap(int width, int height, PixelFormat format, NewPixels pixels);
    // With `scan0` null, the same as above (`stride` is then ignored). Otherwise the bitmap takes a
    // copy of the caller's rows, `stride` bytes apart, as straight ARGB (PixelFormat32bppARGB) or
    // premultiplied ARGB (PixelFormat32bppPARGB); later changes to that memory are not seen.
    Bitmap(int width, int height, int stride, PixelFormat format, const std::uint8_t* scan0);
    explicit Bitmap(const char16_t* filename, int useEmbeddedColorManagement = 0);

    // Straight (not premultiplied) ARGB of one pixel.
    Status GetPixel(int x, int y, Color* color) const;
    Status SetPixel(int x, int y, const Color& color);

    // The premultiplied value of one pixel as stored; 0 outside the bitmap.
    std::uint32_t premultipliedPixel(int x, int y) const;
};

} // namespace Gdiplus
