#include "platform/gfx/PngCodec.h"

#include "platform/gfx/AtomicFile.h"
#include "platform/gfx/Premultiply.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <zlib.h>

namespace qvtx::gfx {

// Chosen by measuring the examples' exports (scripts/bench, SaveImage2/png-*): rows unfiltered, as
// their long transparent and flat runs match best as they are, at zlib's level 4, the fastest level
// with lazy matching. Every example's files come out smaller than libpng's default compression and
// filters make them (0.76 to 0.97 of their size) in well under half the time. Level 3 is a third
// faster but makes some pictures larger than the default does; run-length matching with the sub
// filter at level 1 made files half again as large.
const PngCompression kPngCompression{4, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE};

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

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::uint8_t* row = nullptr;
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;
    int strideBytes = 0;
};

bool writeRows(std::FILE* file, PngWrite* w)
{
    if (setjmp(png_jmpbuf(w->png)))
        return false;
    png_init_io(w->png, file);
    png_set_IHDR(w->png, w->info, static_cast<png_uint_32>(w->width), static_cast<png_uint_32>(w->height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(w->png, kPngCompression.level);
    png_set_compression_strategy(w->png, kPngCompression.strategy);
    png_set_compression_buffer_size(w->png, 1 << 17);
    png_set_filter(w->png, PNG_FILTER_TYPE_BASE, kPngCompression.filters);
    png_write_info(w->png, w->info);
    for (int y = 0; y < w->height; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(w->pixels) + static_cast<std::ptrdiff_t>(y) * w->strideBytes);
        std::uint8_t* out = w->row;
        for (int x = 0; x < w->width; ++x, out += 4) {
            const std::uint32_t p = source[x];
            const std::uint32_t a = p >> 24;
            // Exported boxes are mostly fully transparent or fully opaque: no table for those.
            std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 255) {
                const std::uint8_t* un = unpremultiplyRow(a);
                r = un[r];
                g = un[g];
                b = un[b];
            }
            out[0] = static_cast<std::uint8_t>(r);
            out[1] = static_cast<std::uint8_t>(g);
            out[2] = static_cast<std::uint8_t>(b);
            out[3] = static_cast<std::uint8_t>(a);
        }
        png_write_row(w->png, w->row);
    }
    png_write_end(w->png, nullptr);
    return true;
}

Gdiplus::Status writePngTo(std::FILE* file, void* context)
{
    auto* w = static_cast<PngWrite*>(context);
    w->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, errorExit, ignoreWarning);
    if (!w->png)
        return Gdiplus::OutOfMemory;
    w->info = png_create_info_struct(w->png);
    w->row = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w->width) * 4));
    Gdiplus::Status status = Gdiplus::OutOfMemory;
    if (w->info && w->row)
        status = writeRows(file, w) ? Gdiplus::Ok : Gdiplus::Win32Error;
    png_destroy_write_struct(&w->png, &w->info);
    std::free(w->row);
    w->row = nullptr;
    if (status == Gdiplus::Ok && std::fflush(file) != 0)
        status = Gdiplus::Win32Error;
    return status;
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

Gdiplus::Status writePng(const std::string& pathUtf8, int width, int height, const std::uint32_t* premultipliedArgb,
                         int strideBytes)
{
    if (width <= 0 || height <= 0 || !premultipliedArgb || width > 0x7FFFFFFF / 4 || strideBytes < width * 4)
        return Gdiplus::InvalidParameter;
    PngWrite w;
    w.width = width;
    w.height = height;
    w.pixels = premultipliedArgb;
    w.strideBytes = strideBytes;
    return writeFileAtomically(pathUtf8, writePngTo, &w);
}

} // namespace qvtx::gfx
