#include "platform/win/ScreenCapture.h"

#include <algorithm>
#include <cstddef>

namespace qvtx::win {

namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// Right and bottom are exclusive. An intersection of separate rectangles comes out inverted, which
// empty() also reports, so it must be checked before use.
struct Span {
    int left;
    int top;
    int right;
    int bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

Span intersect(const Span& a, const Span& b)
{
    return Span{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Rounds to nearest: 128 over 255 with inverse alpha 127 gives 128 + 127 = 255. The cap keeps a
// source channel larger than its alpha from spilling into the neighbouring channel.
std::uint32_t blendChannel(std::uint32_t src, std::uint32_t dst, std::uint32_t inverseAlpha)
{
    return std::min<std::uint32_t>(255u, src + (dst * inverseAlpha + 127u) / 255u);
}

// Source over destination, both premultiplied.
std::uint32_t sourceOver(std::uint32_t src, std::uint32_t dst)
{
    std::uint32_t alpha = src >> 24;
    if (alpha == 255u)
        return src;
    // Zero alpha alone is not enough to skip the pixel: with colour left in it, premultiplied
    // blending adds that colour to the destination.
    if (alpha == 0u && (src & 0x00FFFFFFu) == 0u)
        return dst;
    std::uint32_t inverse = 255u - alpha;
    std::uint32_t a = blendChannel(alpha, dst >> 24, inverse);
    std::uint32_t r = blendChannel((src >> 16) & 0xFFu, (dst >> 16) & 0xFFu, inverse);
    std::uint32_t g = blendChannel((src >> 8) & 0xFFu, (dst >> 8) & 0xFFu, inverse);
    std::uint32_t b = blendChannel(src & 0xFFu, dst & 0xFFu, inverse);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Draws `window` into `out`, which shows the screen area `area`; `visible` is the part of the
// screen that may be drawn.
void drawWindow(const Window& window, const Span& area, const Span& visible, Picture& out)
{
    Span frame{window.rect.left, window.rect.top, window.rect.right, window.rect.bottom};
    Span target = intersect(frame, visible);
    if (target.empty())
        return;
    bool host = window.kind == WindowKind::Host;
    const Picture& content = window.content;
    const LayeredPicture& layered = window.layered;
    const int width = host ? content.width : layered.width();
    const int height = host ? content.height : layered.height();
    for (int y = target.top; y < target.bottom; ++y) {
        std::uint32_t* row = out.pixels.data() + static_cast<std::size_t>(y - area.top) * out.width;
        int py = y - frame.top;
        for (int x = target.left; x < target.right; ++x) {
            int px = x - frame.left;
            bool inside = px < width && py < height;
            std::uint32_t& dst = row[x - area.left];
            if (host)
                dst = inside ? (content.pixels[static_cast<std::size_t>(py) * content.width + px] | kOpaqueBlack)
                             : kOpaqueBlack;
            else
                dst = sourceOver(inside ? layered.pixel(px, py) : 0u, dst);
        }
    }
}

} // namespace

Picture captureScreen(const RECT& area)
{
    Picture out;
    // An inverted area becomes an empty picture instead of a negative size.
    out.width = std::max(0, static_cast<int>(area.right - area.left));
    out.height = std::max(0, static_cast<int>(area.bottom - area.top));
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, kOpaqueBlack);
    if (out.pixels.empty())
        return out;
    Desktop& desktop = Desktop::instance();
    SIZE screen = desktop.screenSize();
    Span span{area.left, area.top, area.right, area.bottom};
    Span visible = intersect(span, Span{0, 0, screen.cx, screen.cy});
    if (visible.empty())
        return out;
    const auto& order = desktop.zOrder();
    // The z-order lists the topmost window first, so it is walked backwards.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Window* window = desktop.find(*it);
        if (!window || !window->visible)
            continue;
        if (window->kind == WindowKind::Host || (window->exStyle & WS_EX_LAYERED))
            drawWindow(*window, span, visible, out);
    }
    return out;
}

Picture captureScreen()
{
    SIZE screen = Desktop::instance().screenSize();
    return captureScreen(RECT{0, 0, screen.cx, screen.cy});
}

} // namespace qvtx::win
