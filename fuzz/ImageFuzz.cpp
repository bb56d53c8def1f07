// Fuzz target: any bytes as a picture file must decode or fail cleanly through the library's own
// decoding (header checks, size limits, conversions); a decoded picture must draw scaled, be drawn
// by the renderers as an image area's picture and as a stretched background cut at any rectangle,
// and cross the host-side API.
#include "FuzzSupport.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"
#include "render/BackgroundRenderer.h"
#include "render/TextRenderer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The picture file as an image area's picture, stretched over a box of width x height.
void DrawAsImageArea(const std::u16string& path, int width, int height)
{
    TextArea area;
    std::memset(&area, 0, sizeof area);
    area.nType = kAreaImage;
    std::memcpy(area.szImagePath, path.c_str(), (path.size() + 1) * sizeof(char16_t));
    CStringArray lines;
    TextRenderView view;
    view.area = &area;
    view.layout = &area;
    view.lines = &lines;
    view.textWidth = width;
    view.textHeight = height;
    Gdiplus::Bitmap* bitmap = nullptr;
    Gdiplus::Graphics* graphics = nullptr;
    std::unique_ptr<RenderCache> cache;
    DrawTextPicture(view, BoxPicture{bitmap, graphics}, cache);
    delete graphics;
    delete bitmap;
}

// The picture file as a stretched background: its nine parts cut at `stretch` (any rectangle, inside
// the picture or not), drawn into a box of width x height with an empty text over it.
void DrawAsBackground(const std::u16string& path, const int stretch[4], int width, int height, float scale)
{
    BgRecord background;
    std::memset(&background, 0, sizeof background);
    std::memcpy(background.szImagePath, path.c_str(), (path.size() + 1) * sizeof(char16_t));
    background.nStretch = 1;
    TextArea area;
    std::memset(&area, 0, sizeof area);
    area.fScale = 1.0;
    float rect[1][4] = {{0, 0, float(width), float(height)}};
    BgRenderView view;
    view.areas = &area;
    view.layouts = &area;
    view.areaRects = rect;
    view.background = &background;
    std::memcpy(view.stretchPx, stretch, sizeof view.stretchPx);
    view.boxWidth = width;
    view.boxHeight = height;
    view.maxAreaWidth = width;
    view.textWidth = width;
    view.textHeight = height;
    view.imageScale = scale;
    Gdiplus::Bitmap* bitmap = nullptr;
    Gdiplus::Graphics* graphics = nullptr;
    DrawBackgroundPicture(view, BoxPicture{bitmap, graphics});
    delete graphics;
    delete bitmap;
}

} // namespace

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
    // The last bytes of the file choose the boxes and the stretch rectangle; mostly small, so that a
    // run stays quick.
    fuzzing::Bytes tail(data + (size > 12 ? size - 12 : 0), size > 12 ? 12 : size);
    const int width = 1 + tail.byte() % 96, height = 1 + tail.byte() % 64;
    DrawAsImageArea(wide, width, height);
    const int w = static_cast<int>(image->GetWidth()), h = static_cast<int>(image->GetHeight());
    const int stretch[4] = {tail.range(-8, w + 8), tail.range(-8, h + 8), tail.range(-8, w + 8), tail.range(-8, h + 8)};
    DrawAsBackground(wide, stretch, width + 16, height + 16, 0.5f + tail.byte() / 128.0f);

    int pictureWidth = 0, pictureHeight = 0;
    const int needed = qvtxHostLoadPicture(path.c_str(), nullptr, 0, &pictureWidth, &pictureHeight);
    if (needed > 0 && needed <= 1 << 20) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(needed));
        qvtxHostLoadPicture(path.c_str(), pixels.data(), needed, &pictureWidth, &pictureHeight);
    }
    return 0;
}
