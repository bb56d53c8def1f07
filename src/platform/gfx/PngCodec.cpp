#include "platform/gfx/PngCodec.h"

#include "platform/gfx/Premultiply.h"

#include <csetjmp>
#include <cstdlib>
#include <png.h>

namespace qvtx::gfx {

namespace {

void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by jumping back to the setjmp of the call in progress. Everything that
// must survive the jump lives in this record, not in locals of the jumping frame.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::uint32_t* pixels = nullptr;
    png_bytep* rows = nullptr;
    Gdiplus::Status failure = Gdiplus::GenericError;
};

void errorExit(png_structp png, png_const_charp)
{
    longjmp(png_jmpbuf(png), 1);
}

bool readPng(std::FILE* file, PngRead* r, DecodedImage* out)
{
    if (setjmp(png_jmpbuf(r->png)))
        return false;
    png_init_io(r->png, file);
    // Every chunk's CRC already guards the compressed data; zlib's second checksum over the
    // inflated pixels adds to every decode and catches nothing more.
    png_set_option(r->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(r->png, r->info);

    const png_uint_32 width = png_get_image_width(r->png, r->info);
    const png_uint_32 height = png_get_image_height(r->png, r->info);
    if (!declaredSizeAcceptable(width, height)) {
        r->failure = Gdiplus::OutOfMemory;
        return false;
    }

    png_set_expand(r->png);
    png_set_scale_16(r->png);
    png_set_gray_to_rgb(r->png);
    png_set_add_alpha(r->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    if (png_get_rowbytes(r->png, r->info) != static_cast<png_size_t>(width) * 4)
        return false;

    r->pixels = static_cast<std::uint32_t*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    r->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!r->pixels || !r->rows) {
        r->failure = Gdiplus::OutOfMemory;
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y)
        r->rows[y] = reinterpret_cast<png_bytep>(r->pixels + static_cast<std::size_t>(y) * width);
    png_read_image(r->png, r->rows);
    png_read_end(r->png, nullptr);

    // RGBA bytes to premultiplied ARGB values, in place.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    auto* bytes = reinterpret_cast<const std::uint8_t*>(r->pixels);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = bytes + i * 4;
        const std::uint32_t argb = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                                   (std::uint32_t(p[1]) << 8) | p[2];
        r->pixels[i] = premultiply(argb);
    }
    out->pixels = r->pixels;
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    r->pixels = nullptr;
    return true;
}

} // namespace

Gdiplus::Status decodePng(std::FILE* file, DecodedImage* out)
{
    PngRead r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorExit, ignoreWarning);
    if (!r.png)
        return Gdiplus::OutOfMemory;
    r.info = png_create_info_struct(r.png);
    Gdiplus::Status status = Gdiplus::OutOfMemory;
    if (r.info)
        status = readPng(file, &r, out) ? Gdiplus::Ok : r.failure;
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    std::free(r.rows);
    std::free(r.pixels);
    return status;
}

} // namespace qvtx::gfx
