// What the decoders hand back, and the limit on the size a picture may declare.
#pragma once

#include "platform/gfx/GdiplusTypes.h"
#include "platform/win/Limits.h"

#include <cstdint>
#include <cstdio>

namespace qvtx::gfx {

// A picture a file declares above the surface limits is refused before anything is decoded, so a
// tiny file cannot make the decoder allocate gigabytes.
inline bool declaredSizeAcceptable(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= std::uint64_t(kMaxSurfaceSide) &&
           height <= std::uint64_t(kMaxSurfaceSide) && width * height <= std::uint64_t(kMaxSurfacePixels);
}

// Decoded pixels, premultiplied ARGB rows top to bottom, allocated with malloc and owned by the
// receiver on success; null on failure.
struct DecodedImage {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

} // namespace qvtx::gfx
