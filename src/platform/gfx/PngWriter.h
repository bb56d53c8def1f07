// PNG writing: our own chunk writer over libdeflate, straight alpha on disk, premultiplied ARGB in
// memory.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstdint>
#include <string>

namespace qvtx::gfx {

// The libdeflate level every PNG is compressed at; rows are written unfiltered.
extern const int kPngDeflateLevel;

// Writes premultiplied ARGB pixels (rows top to bottom, `strideBytes` apart) as an 8-bit RGBA PNG
// with straight alpha, fast compression. The file at `pathUtf8` appears whole or not at all.
Gdiplus::Status writePng(const std::string& pathUtf8, int width, int height, const std::uint32_t* premultipliedArgb,
                         int strideBytes);

} // namespace qvtx::gfx
