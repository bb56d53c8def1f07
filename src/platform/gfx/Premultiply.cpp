/*
 * Turns premultiplied colours back to straight ones through a 256 by 256 table, built on the first
 * call and shared afterwards, so that no pixel needs a division.
 */
#include "platform/gfx/Premultiply.h"

namespace qvtx::gfx {

namespace {

struct UnpremultiplyTable {
    std::uint8_t values[256][256];
    UnpremultiplyTable()
    {
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned c = 0; c < 256; ++c) {
                // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives 16384 / 128 = 128. A c
                // above a would exceed 255, hence the clamp.
                unsigned v = a == 0 ? 0 : (c * 255 + a / 2) / a;
                values[a][c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
            }
        }
    }
};

const UnpremultiplyTable& table()
{
    static const UnpremultiplyTable instance;
    return instance;
}

} // namespace

const std::uint8_t* unpremultiplyRow(std::uint32_t a)
{
    return table().values[a & 0xFF];
}

std::uint32_t unpremultiply(std::uint32_t premultiplied)
{
    const std::uint32_t a = premultiplied >> 24;
    if (a == 255 || a == 0)
        return a == 0 ? 0 : premultiplied;
    const std::uint8_t* row = unpremultiplyRow(a);
    return (a << 24) | (std::uint32_t(row[(premultiplied >> 16) & 0xFF]) << 16) |
           (std::uint32_t(row[(premultiplied >> 8) & 0xFF]) << 8) | row[premultiplied & 0xFF];
}

} // namespace qvtx::gfx
