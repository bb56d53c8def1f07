// Fuzz target: any UTF-16 text, style and format through the outline engine must lay out or fail
// cleanly, with bounds and outline points that can be read.
#include "platform/gfx/FontFamily.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/StringFormat.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    // The first bytes choose the style, the format, the size and the family; the rest is the text.
    const int style = data[0] & 0x0F;
    const int flags = data[1] & 0x03;
    const float emSize = 1.0f + data[2] % 96;
    static const char16_t* families[] = {u"Liberation Sans", u"Liberation Serif", u"DejaVu Sans",
                                         u"WenQuanYi Micro Hei"};
    const char16_t* name = families[data[3] % 4];
    std::vector<char16_t> text((size - 4) / 2 + 1, 0);
    std::memcpy(text.data(), data + 4, (size - 4) / 2 * 2);

    Gdiplus::FontFamily family(name);
    const Gdiplus::FontFamily* use = family.IsAvailable() ? &family : Gdiplus::FontFamily::GenericSansSerif();
    Gdiplus::StringFormat format(flags);
    format.SetAlignment(static_cast<Gdiplus::StringAlignment>(((data[1] >> 2) & 0x03) % 3));
    const Gdiplus::RectF layout(0, 0, (data[1] & 0x10) ? 200.0f : 0.0f, 0);
    Gdiplus::GraphicsPath path;
    path.AddString(text.data(), -1, use, style, emSize, layout, &format);
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds);
    volatile std::size_t points = path.points().size();
    (void)points;
    return 0;
}
