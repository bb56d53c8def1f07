#include "render/RenderSurface.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Limits.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"
#include "platform/win/Numeric.h"

#include <cmath>
#include <cstring>

using namespace Gdiplus;

BYTE AlphaByte(double opacity)
{
    const double scaled = opacity * 255.0;
    if (!(std::fabs(scaled) < 2147483647.0))
        return 0;
    return static_cast<BYTE>(qvtx::truncToInt(scaled) & 0xFF);
}

ARGB ArgbOf(BYTE alpha, COLORREF color)
{
    return (ARGB(alpha) << 24) | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

bool SurfaceAllowed(CTextDlg& dlg, int width, int height, const char* renderer)
{
    if (width <= 0 || height <= 0)
        return false;
    if (!qvtx::surfaceFits(width, height)) {
        qvtx::win::debugPrintf("%s index:%d picture of %d x %d is beyond the picture limits", renderer,
                               dlg.m_pTextArea ? dlg.m_pTextArea->nIndex : -1, width, height);
        return false;
    }
    return dlg.m_fImageScale != 1.0f || ReservePictures(&dlg, width, height, dlg.m_nAngle);
}

bool NewSurface(CTextDlg& dlg, int width, int height)
{
    delete dlg.m_pGraphics;
    dlg.m_pGraphics = nullptr;
    Bitmap* bitmap = dlg.m_pBitmap;
    if (bitmap && bitmap->pixels() && int(bitmap->GetWidth()) == width && int(bitmap->GetHeight()) == height &&
        bitmap->GetLastStatus() == Ok) {
        std::memset(bitmap->pixels(), 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    } else {
        delete bitmap;
        dlg.m_pBitmap = new Bitmap(width, height, PixelFormat32bppARGB);
    }
    dlg.m_pGraphics = new Graphics(dlg.m_pBitmap);
    return dlg.m_pGraphics->SetSmoothingMode(SmoothingModeAntiAlias) == Ok &&
           dlg.m_pGraphics->SetInterpolationMode(InterpolationModeHighQualityBicubic) == Ok;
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
