// Fuzz target: any bytes as a picture file must decode or fail cleanly, and a decoded picture must
// draw.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/qvtx-fuzz-image-" + std::to_string(getpid());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::u16string wide(path.begin(), path.end());
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(wide.c_str()));
    if (image && image->GetLastStatus() == Gdiplus::Ok) {
        Gdiplus::Bitmap canvas(32, 32);
        Gdiplus::Graphics graphics(&canvas);
        graphics.DrawImage(image.get(), Gdiplus::RectF(0, 0, 32, 32));
    }
    return 0;
}
