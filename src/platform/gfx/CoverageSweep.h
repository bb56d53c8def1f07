// A picture made in one pass from a background colour and solid colours painted through coverages:
// each row is set from the background and the first coverage on it and the others blend over it
// while it is in the cache. Each paint blends as pixman's OVER of a solid colour through an 8-bit
// mask rounds, so the pixels are those of clearing the picture and painting each in turn.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstdint>

namespace Gdiplus {

struct Coverage;

// A premultiplied ARGB colour painted through `coverage`, moved by (x, y) whole pixels.
struct CoveragePaint {
    std::uint32_t color;
    const Coverage* coverage;
    int x;
    int y;
};

// Sets every pixel of a `width` x `height` premultiplied ARGB picture (rows `strideBytes` apart) to
// `background` (premultiplied), then blends the paints over it in order. Parts of a coverage
// outside the picture are left out.
void sweepCoverages(std::uint32_t* pixels, int width, int height, int strideBytes, std::uint32_t background,
                    const CoveragePaint* paints, int count);

} // namespace Gdiplus
