// JPEG through libjpeg-turbo.
#pragma once

#include "platform/gfx/ImageDecoding.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace qvtx::gfx {

// Decodes the JPEG file open at its start into opaque pixels. Sizes beyond the limits give
// OutOfMemory before decompression starts; a damaged file, or one that ends before its last scan
// line, gives GenericError rather than a picture padded with grey.
Gdiplus::Status decodeJpeg(std::FILE* file, DecodedImage* out);

// Writes premultiplied ARGB pixels as a baseline JPEG of quality 90; alpha is dropped, so colours
// show as if composed over black. The file appears whole or not at all.
Gdiplus::Status writeJpeg(const std::string& pathUtf8, int width, int height, const std::uint32_t* premultipliedArgb,
                          int strideBytes);

} // namespace qvtx::gfx
