// Conversions between straight and premultiplied ARGB.
#pragma once

#include <cstdint>

namespace qvtx::gfx {

// Straight ARGB to premultiplied, each colour channel c becoming round(c × a / 255).
inline std::uint32_t premultiply(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    if (a == 0)
        return 0;
    auto scale = [a](std::uint32_t c) {
        const std::uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return (a << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
}

// Premultiplied ARGB to straight, each colour channel c becoming round(c × 255 / a) by table.
std::uint32_t unpremultiply(std::uint32_t premultiplied);

// The table row of alpha `a`: entry c is round(c × 255 / a), at most 255; row 0 is all zero.
const std::uint8_t* unpremultiplyRow(std::uint32_t a);

} // namespace qvtx::gfx
