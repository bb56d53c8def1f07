#include "Frame.h"

#include "QVTXTextCtrl.h"

#include <algorithm>
#include <cmath>

namespace qvtxtool {

FrameRect videoFrameRect(int cw, int ch, double aspect)
{
    if (ch > 0 && static_cast<double>(cw) / ch > aspect) {
        int w = static_cast<int>(ch * aspect);
        return FrameRect{(cw - w) / 2, 0, w, ch};
    }
    int h = static_cast<int>(cw / aspect);
    return FrameRect{0, (ch - h) / 2, cw, h};
}

Picture testFrame(int width, int height)
{
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double u = width > 1 ? double(x) / (width - 1) : 0, v = height > 1 ? double(y) / (height - 1) : 0;
            int g = static_cast<int>(70 + 50 * (1 - v) + 20 * u);
            bool grid = (x % 64 == 0) || (y % 64 == 0);
            int r = g + (grid ? 14 : 0), gg = g + (grid ? 14 : 0), b = g + 10 + (grid ? 14 : 0);
            p.pixels[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | (std::uint32_t(std::min(r, 255)) << 16) | (std::uint32_t(std::min(gg, 255)) << 8) |
                std::uint32_t(std::min(b, 255));
        }
    }
    return p;
}

bool loadPicture(const std::string& path, Picture& picture, std::string& error)
{
    int w = 0, h = 0;
    int needed = qvtxHostLoadPicture(path.c_str(), nullptr, 0, &w, &h);
    if (needed <= 0) {
        error = "cannot read picture " + path;
        return false;
    }
    picture.width = w;
    picture.height = h;
    picture.pixels.assign(static_cast<std::size_t>(needed), 0);
    qvtxHostLoadPicture(path.c_str(), picture.pixels.data(), needed, &w, &h);
    return true;
}

namespace {

std::uint32_t sample(const Picture& s, double x, double y)
{
    x = std::clamp(x, 0.0, double(s.width - 1));
    y = std::clamp(y, 0.0, double(s.height - 1));
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = std::min(x0 + 1, s.width - 1), y1 = std::min(y0 + 1, s.height - 1);
    double fx = x - x0, fy = y - y0;
    auto at = [&](int px, int py) { return s.pixels[static_cast<std::size_t>(py) * s.width + px]; };
    std::uint32_t c00 = at(x0, y0), c10 = at(x1, y0), c01 = at(x0, y1), c11 = at(x1, y1);
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        auto ch = [&](std::uint32_t c) { return double((c >> shift) & 0xFF); };
        double top = ch(c00) + (ch(c10) - ch(c00)) * fx;
        double bottom = ch(c01) + (ch(c11) - ch(c01)) * fx;
        out |= std::uint32_t(std::lround(top + (bottom - top) * fy)) << shift;
    }
    return out;
}

} // namespace

Picture letterbox(const Picture& source, int cw, int ch, double aspect)
{
    Picture out{cw, ch, std::vector<std::uint32_t>(static_cast<std::size_t>(cw) * ch, 0xFF000000u)};
    FrameRect f = videoFrameRect(cw, ch, aspect);
    if (source.width <= 0 || source.height <= 0 || f.width <= 0 || f.height <= 0)
        return out;
    double sx = double(source.width) / f.width, sy = double(source.height) / f.height;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            std::uint32_t c = sample(source, (x + 0.5) * sx - 0.5, (y + 0.5) * sy - 0.5);
            out.pixels[static_cast<std::size_t>(f.top + y) * cw + f.left + x] = c;
        }
    }
    return out;
}

} // namespace qvtxtool
