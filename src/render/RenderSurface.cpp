#include "render/RenderSurface.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Limits.h"
#include "platform/win/Numeric.h"

#include <cmath>
#include <cstring>

using namespace Gdiplus;

BYTE AlphaByte(double opacity)
{
    const double scaled = opacity * 255.0;
    // Written as a negated less-than so that NaN, which fails every comparison, also gives 0.
    if (!(std::fabs(scaled) < 2147483647.0))
        return 0;
    // Opacity 0.5 gives 127 and 1.0 gives 255; larger values wrap, so 2.0 gives 510 and then 254.
    return static_cast<BYTE>(qvtx::truncToInt(scaled) & 0xFF);
}

ARGB ArgbOf(BYTE alpha, COLORREF color)
{
    // COLORREF keeps red in the low byte and ARGB keeps blue there, so the two swap: alpha 0x80
    // with 0x332211 gives 0x80112233.
    return (ARGB(alpha) << 24) | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

int ScaledSide(int side, float scale)
{
    return qvtx::truncToInt(static_cast<float>(side) * scale);
}

bool SurfaceAllowed(int width, int height, int index, const char* renderer, const PictureGate& gate)
{
    if (width <= 0 || height <= 0)
        return false;
    if (!qvtx::surfaceFits(width, height)) {
        qvtx::win::debugPrintf("%s index:%d picture of %d x %d is beyond the picture limits", renderer, index, width,
                               height);
        return false;
    }
    return !gate || gate(width, height);
}

bool NewSurface(BoxPicture picture, int width, int height, KeptPixels kept)
{
    delete picture.graphics;
    picture.graphics = nullptr;
    Bitmap* bitmap = picture.bitmap;
    if (bitmap && bitmap->pixels() && int(bitmap->GetWidth()) == width && int(bitmap->GetHeight()) == height &&
        bitmap->GetLastStatus() == Ok) {
        if (kept == KeptPixels::Cleared)
            std::memset(bitmap->pixels(), 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    } else {
        delete bitmap;
        picture.bitmap = nullptr;
        picture.bitmap = new Bitmap(width, height, PixelFormat32bppARGB,
                                    kept == KeptPixels::AsLeft ? NewPixels::Unset : NewPixels::Transparent);
    }
    picture.graphics = new Graphics(picture.bitmap);
    return picture.graphics->SetSmoothingMode(SmoothingModeAntiAlias) == Ok &&
           picture.graphics->SetInterpolationMode(InterpolationModeHighQualityBicubic) == Ok;
}

namespace {
constexpr Gdiplus::REAL kShadowOffset = 2;

Gdiplus::REAL EffectiveScale(float renderScale)
{
    return renderScale > 0 ? renderScale : 1.0f;
}
} // namespace

Gdiplus::REAL StrokeWidthAt(int strokeWidth, float renderScale)
{
    return static_cast<Gdiplus::REAL>(strokeWidth) * EffectiveScale(renderScale);
}

Gdiplus::REAL ShadowOffsetAt(float renderScale)
{
    return kShadowOffset * EffectiveScale(renderScale);
}
