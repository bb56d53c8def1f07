#include "platform/gfx/PngWriter.h"

#include "platform/gfx/AtomicFile.h"
#include "platform/gfx/Premultiply.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <zlib.h>

namespace qvtx::gfx {

// Chosen by measuring the examples' exports (scripts/bench, SaveImage2/png-*) and screen captures
// against zlib's level 4 with unfiltered rows, which libpng wrote them with before: level 4 takes
// under 0.6 of its compression time, every example's files come out smaller in all (0.96 to 0.99)
// and a capture of the preview 0.9 of its size. Levels 1 to 3 are a few percent faster on exports
// but make captures larger (1.7, 1.16, 1.0 times); rows stay unfiltered, as the exports' long
// transparent and flat runs match best as they are.
const int kPngDeflateLevel = 4;

namespace {

// A chunk's data may be up to 2^31 - 1 bytes; the compressed pixels are cut into chunks of 1 GiB.
constexpr std::size_t kMaxChunk = std::size_t(1) << 30;

void putBigEndian(std::uint8_t* out, std::uint32_t value)
{
    out[0] = std::uint8_t(value >> 24);
    out[1] = std::uint8_t(value >> 16);
    out[2] = std::uint8_t(value >> 8);
    out[3] = std::uint8_t(value);
}

// One chunk: its length, type, data and the CRC of type and data.
bool writeChunk(std::FILE* file, const char type[4], const std::uint8_t* data, std::size_t length)
{
    std::uint8_t head[8];
    putBigEndian(head, std::uint32_t(length));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (length)
        crc = crc32_z(crc, data, length);
    std::uint8_t tail[4];
    putBigEndian(tail, std::uint32_t(crc));
    return std::fwrite(head, 1, 8, file) == 8 && (!length || std::fwrite(data, 1, length, file) == length) &&
           std::fwrite(tail, 1, 4, file) == 4;
}

// A row of premultiplied ARGB as straight RGBA bytes after its filter byte (0: none).
void straightRow(const std::uint32_t* source, int width, std::uint8_t* out)
{
    *out++ = 0;
    for (int x = 0; x < width; ++x, out += 4) {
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
        out[0] = std::uint8_t(r);
        out[1] = std::uint8_t(g);
        out[2] = std::uint8_t(b);
        out[3] = std::uint8_t(a);
    }
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// The whole file but for its chunk framing: the header chunk's data and the compressed pixels.
struct PngFile {
    std::uint8_t header[13];
    std::unique_ptr<std::uint8_t, void (*)(void*)> data{nullptr, std::free};
    std::size_t size = 0;
};

Gdiplus::Status writePngFile(std::FILE* file, void* context)
{
    const auto* png = static_cast<const PngFile*>(context);
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = std::fwrite(signature, 1, 8, file) == 8 && writeChunk(file, "IHDR", png->header, 13);
    for (std::size_t at = 0; ok && at < png->size; at += kMaxChunk)
        ok = writeChunk(file, "IDAT", png->data.get() + at, std::min(kMaxChunk, png->size - at));
    ok = ok && writeChunk(file, "IEND", nullptr, 0) && std::fflush(file) == 0;
    return ok ? Gdiplus::Ok : Gdiplus::Win32Error;
}

} // namespace

PngRows::PngRows(int width, int height, const std::uint32_t* premultipliedArgb, int strideBytes)
{
    if (width <= 0 || height <= 0 || !premultipliedArgb || width > 0x7FFFFFFF / 4 || strideBytes < width * 4) {
        status_ = Gdiplus::InvalidParameter;
        return;
    }
    const std::size_t rowBytes = 1 + std::size_t(width) * 4;
    if (std::size_t(height) > SIZE_MAX / 2 / rowBytes) {
        status_ = Gdiplus::OutOfMemory;
        return;
    }
    bytes_.reset(static_cast<std::uint8_t*>(std::malloc(rowBytes * std::size_t(height))));
    if (!bytes_) {
        status_ = Gdiplus::OutOfMemory;
        return;
    }
    for (int y = 0; y < height; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(premultipliedArgb) + std::ptrdiff_t(y) * strideBytes);
        straightRow(source, width, bytes_.get() + std::size_t(y) * rowBytes);
    }
    width_ = width;
    height_ = height;
    size_ = rowBytes * std::size_t(height);
}

Gdiplus::Status writePngRows(const std::string& pathUtf8, PngRows&& rows)
{
    if (rows.status() != Gdiplus::Ok || !rows.bytes())
        return rows.status() != Gdiplus::Ok ? rows.status() : Gdiplus::InvalidParameter;
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(kPngDeflateLevel));
    if (!compressor)
        return Gdiplus::OutOfMemory;
    PngFile png;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.size());
    png.data.reset(static_cast<std::uint8_t*>(std::malloc(bound)));
    if (!png.data)
        return Gdiplus::OutOfMemory;
    png.size = libdeflate_zlib_compress(compressor.get(), rows.bytes(), rows.size(), png.data.get(), bound);
    if (png.size == 0)
        return Gdiplus::GenericError;
    rows.release();

    putBigEndian(png.header, std::uint32_t(rows.width()));
    putBigEndian(png.header + 4, std::uint32_t(rows.height()));
    png.header[8] = 8;  // bits per channel
    png.header[9] = 6;  // colour type: RGB with alpha
    png.header[10] = 0; // deflate
    png.header[11] = 0; // adaptive filtering, each row naming its filter
    png.header[12] = 0; // not interlaced
    return writeFileAtomically(pathUtf8, writePngFile, &png);
}

Gdiplus::Status writePng(const std::string& pathUtf8, int width, int height, const std::uint32_t* premultipliedArgb,
                         int strideBytes)
{
    return writePngRows(pathUtf8, PngRows(width, height, premultipliedArgb, strideBytes));
}

} // namespace qvtx::gfx
