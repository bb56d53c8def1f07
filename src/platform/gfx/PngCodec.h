// PNG through libpng: straight alpha on disk, premultiplied ARGB in memory.
#pragma once

#include "platform/gfx/ImageDecoding.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace qvtx::gfx {

// How writePng compresses: zlib's level and strategy, and the PNG row filters it lets libpng
// choose from (PNG_FILTER_* bits).
struct PngCompression {
    int level;
    int strategy;
    int filters;
};
extern const PngCompression kPngCompression;

// Decodes the PNG file open at its start. Sizes beyond the limits give OutOfMemory before any
// pixel is decoded; a damaged or cut file gives GenericError.
Gdiplus::Status decodePng(std::FILE* file, DecodedImage* out);

// Writes premultiplied ARGB pixels (rows top to bottom, `strideBytes` apart) as an 8-bit RGBA PNG
// with straight alpha, fast compression. The file at `pathUtf8` appears whole or not at all.
Gdiplus::Status writePng(const std::string& pathUtf8, int width, int height, const std::uint32_t* premultipliedArgb,
                         int strideBytes);

} // namespace qvtx::gfx
