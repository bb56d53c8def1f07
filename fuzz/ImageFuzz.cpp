// Fuzz target: any bytes as a picture file must decode or fail cleanly through the library's own
// decoding (header checks, size limits, conversions), and a decoded picture must draw scaled and
// cross the host-side API.
#include "FuzzSupport.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::Workplace& place = fuzzing::Workplace::get();
    const std::string path = place.write("picture", data, size);
    const std::u16string wide(path.begin(), path.end());
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(wide.c_str()));
    if (!image || image->GetLastStatus() != Gdiplus::Ok)
        return 0;
    for (const Gdiplus::RectF& target : {Gdiplus::RectF(0, 0, 32, 32), Gdiplus::RectF(-3.5f, 2.25f, 7, 61)}) {
        Gdiplus::Bitmap canvas(32, 64);
        Gdiplus::Graphics graphics(&canvas);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.DrawImage(image.get(), target);
    }
    int width = 0, height = 0;
    const int needed = qvtxHostLoadPicture(path.c_str(), nullptr, 0, &width, &height);
    if (needed > 0 && needed <= 1 << 20) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(needed));
        qvtxHostLoadPicture(path.c_str(), pixels.data(), needed, &width, &height);
    }
    return 0;
}
