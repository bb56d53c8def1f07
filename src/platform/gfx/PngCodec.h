// PNG reading through libpng: straight alpha on disk, premultiplied ARGB in memory.
#pragma once

#include "platform/gfx/ImageDecoding.h"

#include <cstdio>

namespace qvtx::gfx {

// Decodes the PNG file open at its start. Sizes beyond the limits give OutOfMemory before any
// pixel is decoded; a damaged or cut file gives GenericError.
Gdiplus::Status decodePng(std::FILE* file, DecodedImage* out);

} // namespace qvtx::gfx
