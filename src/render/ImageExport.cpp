#include "render/ImageExport.h"

#include "edit/UpdateChain.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "window/TextDlg.h"
#include "platform/win/Numeric.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

using namespace Gdiplus;
using qvtx::win::debugPrintf;

namespace {

// Exports are limited to boxes of 4K width or height; larger ones are saved at screen size.
constexpr int kMaxExportSide = 3840;

bool IsVideo(const CTextDlg* dlg)
{
    return dlg->m_pTextArea && dlg->m_pTextArea->nType == kAreaVideo;
}

// A video area hands its file back in the host's buffer (1024 units) instead of writing a picture.
int ReturnVideoPath(CTextDlg* dlg, WCHAR* path)
{
    qvtx::win::wideCopy(path, kPathCapacity, dlg->m_pTextArea->szVideoPath);
    return 1;
}

// An image area whose picture cannot be read would export as an empty box: the export fails.
bool PictureReadable(const CTextDlg* dlg, const char* operation)
{
    if (dlg->m_pTextArea->nType != kAreaImage)
        return true;
    Image picture(dlg->m_pTextArea->szImagePath);
    if (picture.GetLastStatus() == Ok)
        return true;
    debugPrintf("%s failed! index:%d picture \"%s\" cannot be read (status %d)", operation, dlg->m_pTextArea->nIndex,
                qvtx::win::utf16ToUtf8(dlg->m_pTextArea->szImagePath).c_str(), picture.GetLastStatus());
    return false;
}

// No caret may end up in an exported picture: editing ends and the bitmap is drawn again.
void EndEditing(CTextDlg* dlg)
{
    if (!dlg->m_bEditing)
        return;
    dlg->m_bEditing = 0;
    dlg->m_bCaretShow = 0;
    RenderTextWindow(dlg);
}

void PrepareSurface(Graphics& graphics)
{
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
}

// Turns the surface by `angle` degrees about (cx, cy).
void RotateAbout(Graphics& graphics, int cx, int cy, int angle)
{
    graphics.TranslateTransform(static_cast<REAL>(cx), static_cast<REAL>(cy));
    graphics.RotateTransform(static_cast<REAL>(angle));
    graphics.TranslateTransform(static_cast<REAL>(-cx), static_cast<REAL>(-cy));
}

bool SavePng(Image& image, const WCHAR* path)
{
    CLSID png{};
    if (GetEncoderClsid(u"image/png", &png) < 0)
        return false;
    return image.Save(path, &png) == Ok;
}

} // namespace

int GetEncoderClsid(const WCHAR* mimeType, CLSID* clsid)
{
    std::uint32_t count = 0, size = 0;
    if (GetImageEncodersSize(&count, &size) != Ok || size == 0)
        return -1;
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

int CTextDlg::SaveImage(WCHAR* path)
{
    if (!m_pTextArea || !path)
        return 0;
    if (IsVideo(this))
        return ReturnVideoPath(this, path);
    if (!PictureReadable(this, "SaveImage"))
        return 0;
    EndEditing(this);

    CRect client, parent;
    GetClientRect(&client);
    ::GetWindowRect(m_hParentWnd, &parent);
    const int W = client.Width(), H = client.Height();
    debugPrintf("TextWnd SaveImage IN! index:%d %d x %d parent: %d x %d", m_pTextArea->nIndex, W, H, parent.Width(),
                parent.Height());
    OutputDebugStringW(path);

    Bitmap canvas(W, H, PixelFormat32bppARGB);
    if (canvas.GetLastStatus() != Ok) {
        debugPrintf("SaveImage new Bitmap Failed!");
        return 0;
    }
    {
        Graphics graphics(&canvas);
        PrepareSurface(graphics);
        if (m_pBitmap) {
            if (m_nAngle != 0) {
                RotateAbout(graphics, W / 2, H / 2, m_nAngle);
                RECT inner{};
                GetInnerRect(&inner);
                graphics.DrawImage(m_pBitmap, RectF(static_cast<REAL>(inner.left), static_cast<REAL>(inner.top),
                                                    static_cast<REAL>(inner.right - inner.left),
                                                    static_cast<REAL>(inner.bottom - inner.top)));
            } else {
                const int s = m_nHandleSize, k = s / 2;
                graphics.DrawImage(m_pBitmap, RectF(static_cast<REAL>(k), static_cast<REAL>(k),
                                                    static_cast<REAL>(W - s), static_cast<REAL>(H - s)));
            }
        }
    }
    if (!SavePng(canvas, path)) {
        debugPrintf("SaveImage Save Failed!");
        return 0;
    }
    return 1;
}

int CTextDlg::SaveImage2(WCHAR* path, int nWidth, int nHeight)
{
    if (!m_pTextArea || !path)
        return 0;
    // A frame of no width or height has no picture size; nothing is written.
    if (nWidth <= 0 || nHeight <= 0) {
        debugPrintf("SaveImage2 failed! %d x %d is not a frame size", nWidth, nHeight);
        return 0;
    }
    if (IsVideo(this))
        return ReturnVideoPath(this, path);
    if (!PictureReadable(this, "SaveImage2"))
        return 0;
    EndEditing(this);

    debugPrintf("TextWnd SaveImage2 IN! index:%d %d x %d", m_pTextArea->nIndex, nWidth, nHeight);
    OutputDebugStringW(path);

    const int T = m_nTextWidth, U = m_nTextHeight, s = m_nHandleSize;
    // Without a frame or a box there is nothing to scale by: the screen-size picture is written.
    if (m_nVideoWidth <= 0 || T <= 0 || U <= 0)
        return SaveImage(path);
    m_fImageScale = static_cast<float>(static_cast<double>(nWidth) / m_nVideoWidth);
    const float scale = m_fImageScale;

    CRect client;
    GetClientRect(&client);
    RECT inner{};
    int w = 0, h = 0;
    if (m_nAngle > 0) {
        GetInnerRect(&inner);
        double f = static_cast<double>(inner.right - inner.left) / T;
        int w1 = qvtx::truncToInt(static_cast<double>(static_cast<float>(T * scale)) * f);
        int h1 = qvtx::truncToInt(static_cast<double>(static_cast<float>(U * scale)) * f);
        w = h = qvtx::truncToInt(std::sqrt(static_cast<double>(w1) * w1 + static_cast<double>(h1) * h1));
    } else {
        w = qvtx::truncToInt(static_cast<double>(static_cast<float>(T * scale)) * (client.Width() - s) / T);
        h = qvtx::truncToInt(static_cast<double>(static_cast<float>(U * scale)) * (client.Height() - s) / U);
    }
    if (w > kMaxExportSide || h > kMaxExportSide) {
        m_fImageScale = 1.0f;
        return SaveImage(path);
    }

    Bitmap canvas(w + s, h + s, PixelFormat32bppARGB);
    if (canvas.GetLastStatus() != Ok) {
        debugPrintf("SaveImage2 failed! %d x %d", nWidth, nHeight);
        m_fImageScale = 1.0f;
        return 0;
    }
    {
        Graphics graphics(&canvas);
        PrepareSurface(graphics);
        RenderTextWindow(this);
        if (m_pBitmap) {
            if (m_nAngle > 0) {
                int l = qvtx::truncToInt(inner.left * scale), t = qvtx::truncToInt(inner.top * scale);
                int r = qvtx::truncToInt(inner.right * scale), b = qvtx::truncToInt(inner.bottom * scale);
                RotateAbout(graphics, (w + s) / 2, (h + s) / 2, m_nAngle);
                graphics.DrawImage(m_pBitmap, RectF(static_cast<REAL>(l), static_cast<REAL>(t),
                                                    static_cast<REAL>(r - l), static_cast<REAL>(b - t)));
            } else {
                graphics.DrawImage(m_pBitmap, RectF(static_cast<REAL>(s / 2), static_cast<REAL>(s / 2),
                                                    static_cast<REAL>(w), static_cast<REAL>(h)));
            }
        }
    }
    m_fImageScale = 1.0f;
    if (!SavePng(canvas, path)) {
        debugPrintf("SaveImage2 failed! Save  %d x %d", nWidth, nHeight);
        return 0;
    }
    return 1;
}
