#include "render/ImageExport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Numeric.h"
#include "platform/win/Utf.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

using namespace Gdiplus;
using qvtx::win::debugPrintf;

int GetEncoderClsid(const WCHAR* mimeType, CLSID* clsid)
{
    std::uint32_t count = 0, size = 0;
    if (GetImageEncodersSize(&count, &size) != Ok || size == 0)
        return -1;
    // The size is in bytes and also covers the strings the entries point to, so the block is
    // allocated raw and must outlive the MIME comparisons.
    auto* encoders = static_cast<ImageCodecInfo*>(std::malloc(size));
    if (!encoders)
        return -1;
    int found = -1;
    if (GetImageEncoders(count, size, encoders) == Ok) {
        for (std::uint32_t j = 0; j < count; ++j) {
            if (std::u16string_view(encoders[j].MimeType) == std::u16string_view(mimeType)) {
                *clsid = encoders[j].Clsid;
                found = static_cast<int>(j);
                break;
            }
        }
    }
    std::free(encoders);
    return found;
}

bool SavePng(Image& image, const WCHAR* path)
{
    CLSID png{};
    if (GetEncoderClsid(u"image/png", &png) < 0)
        return false;
    return image.Save(path, &png) == Ok;
}

bool PictureReadable(const TextArea& area, const std::string* mediaFolder, const char* operation)
{
    if (area.nType != kAreaImage)
        return true;
    qvtx::win::OpenRules rules;
    rules.folder = mediaFolder;
    Image picture(area.szImagePath, rules);
    if (picture.GetLastStatus() == Ok)
        return true;
    debugPrintf("%s failed! index:%d picture \"%s\" cannot be read (status %d%s%s)", operation, area.nIndex,
                qvtx::win::utf16ToUtf8(area.szImagePath).c_str(), picture.GetLastStatus(),
                picture.openFailure().empty() ? "" : ": ", picture.openFailure().c_str());
    return false;
}

void DrawOnCanvas(Bitmap& canvas, const Bitmap* picture, const CanvasPlacement& placement)
{
    Graphics graphics(&canvas);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    if (!picture)
        return;
    if (placement.angle != 0) {
        // Each call is prepended, so points meet them in reverse: the pivot goes to the origin,
        // the turn happens there, and the pivot moves back.
        graphics.TranslateTransform(static_cast<REAL>(placement.cx), static_cast<REAL>(placement.cy));
        graphics.RotateTransform(static_cast<REAL>(placement.angle));
        graphics.TranslateTransform(static_cast<REAL>(-placement.cx), static_cast<REAL>(-placement.cy));
    }
    graphics.DrawImage(const_cast<Bitmap*>(picture), placement.box);
}

// Upright, 400 x 300 in an 808 x 608 window with s = 8 at scale 1.5 gives 600 * 800 / 400 = 1200
// by 900. Turned, with an inner width of 800, both sides become the diagonal of 1200 x 900, which
// is 1500. T must not be 0, nor U when upright.
ExportSize ScaledExportSize(int T, int U, int clientWidth, int clientHeight, int s, bool turned, const RECT& inner,
                            float scale)
{
    ExportSize size;
    if (turned) {
        const double f = static_cast<double>(inner.right - inner.left) / T;
        const int w1 = qvtx::truncToInt(static_cast<double>(static_cast<float>(T * scale)) * f);
        const int h1 = qvtx::truncToInt(static_cast<double>(static_cast<float>(U * scale)) * f);
        size.width = size.height =
            qvtx::truncToInt(std::sqrt(static_cast<double>(w1) * w1 + static_cast<double>(h1) * h1));
    } else {
        size.width = qvtx::truncToInt(static_cast<double>(static_cast<float>(T * scale)) * (clientWidth - s) / T);
        size.height = qvtx::truncToInt(static_cast<double>(static_cast<float>(U * scale)) * (clientHeight - s) / U);
    }
    return size;
}
