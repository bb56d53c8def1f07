// Image export of a box (SaveImage, SaveImage2): the window ends editing, renders at the export's
// scale when asked to, and draws its picture onto an export canvas.
#include "layout/WindowSizing.h"
#include "platform/gfx/Bitmap.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/Limits.h"
#include "platform/win/Numeric.h"
#include "platform/win/Utf.h"
#include "render/ImageExport.h"
#include "window/BoxPicture.h"
#include "window/TextDlg.h"

using namespace Gdiplus;
using qvtx::win::debugPrintf;

namespace {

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

// No caret may end up in an exported picture: editing ends and the bitmap is drawn again.
void EndEditing(CTextDlg* dlg)
{
    if (!dlg->m_bEditing)
        return;
    dlg->m_bEditing = 0;
    dlg->m_bCaretShow = 0;
    RenderTextWindow(dlg);
}

REAL Real(int value)
{
    return static_cast<REAL>(value);
}

} // namespace

int CTextDlg::SaveImage(WCHAR* path)
{
    if (!m_pTextArea || !path)
        return 0;
    if (IsVideo(this))
        return ReturnVideoPath(this, path);
    if (!PictureReadable(*m_pTextArea, "SaveImage"))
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
    CanvasPlacement placement;
    if (IsRotated(m_nAngle)) {
        RECT inner{};
        GetInnerRect(&inner);
        placement.box = RectF(Real(inner.left), Real(inner.top), Real(inner.right - inner.left),
                              Real(inner.bottom - inner.top));
        placement.angle = m_nAngle;
        placement.cx = W / 2;
        placement.cy = H / 2;
    } else {
        const int s = m_nHandleSize, k = s / 2;
        placement.box = RectF(Real(k), Real(k), Real(W - s), Real(H - s));
    }
    DrawOnCanvas(canvas, m_pBitmap, placement);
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
    // Nothing is drawn for a video, whatever the frame.
    if (IsVideo(this))
        return ReturnVideoPath(this, path);
    // A frame of no width or height has no picture size; nothing is written.
    if (nWidth <= 0 || nHeight <= 0) {
        debugPrintf("SaveImage2 failed! %d x %d is not a frame size", nWidth, nHeight);
        return 0;
    }
    if (!PictureReadable(*m_pTextArea, "SaveImage2"))
        return 0;
    EndEditing(this);

    debugPrintf("TextWnd SaveImage2 IN! index:%d %d x %d", m_pTextArea->nIndex, nWidth, nHeight);
    OutputDebugStringW(path);

    const int T = m_nTextWidth, U = m_nTextHeight, s = m_nHandleSize;
    // Without a frame or a box there is nothing to scale by: the screen-size picture is written.
    if (m_nVideoWidth <= 0 || T <= 0 || U <= 0)
        return SaveImage(path);
    const float scale = static_cast<float>(static_cast<double>(nWidth) / m_nVideoWidth);

    CRect client;
    GetClientRect(&client);
    RECT inner{};
    const bool turned = IsRotated(m_nAngle);
    if (turned)
        GetInnerRect(&inner);
    const ExportSize size = ScaledExportSize(T, U, client.Width(), client.Height(), s, turned, inner, scale);
    const int w = size.width, h = size.height;
    if (w > qvtx::kMaxExportSide || h > qvtx::kMaxExportSide)
        return SaveImage(path);

    Bitmap canvas(w + s, h + s, PixelFormat32bppARGB);
    if (canvas.GetLastStatus() != Ok) {
        debugPrintf("SaveImage2 failed! %d x %d", nWidth, nHeight);
        return 0;
    }
    // The renderers draw at the export's scale for this one render only. A picture that cannot be
    // drawn at it fails the export; the window's picture is drawn again at its own.
    m_fImageScale = scale;
    const int rendered = RenderTextWindow(this);
    m_fImageScale = 1.0f;
    if (!rendered) {
        debugPrintf("SaveImage2 failed! the picture cannot be drawn at %d x %d", nWidth, nHeight);
        RenderTextWindow(this);
        return 0;
    }
    CanvasPlacement placement;
    if (turned) {
        const int l = qvtx::truncToInt(inner.left * scale), t = qvtx::truncToInt(inner.top * scale);
        const int r = qvtx::truncToInt(inner.right * scale), b = qvtx::truncToInt(inner.bottom * scale);
        placement.box = RectF(Real(l), Real(t), Real(r - l), Real(b - t));
        placement.angle = m_nAngle;
        placement.cx = (w + s) / 2;
        placement.cy = (h + s) / 2;
    } else {
        placement.box = RectF(Real(s / 2), Real(s / 2), Real(w), Real(h));
    }
    DrawOnCanvas(canvas, m_pBitmap, placement);
    if (!SavePng(canvas, path)) {
        debugPrintf("SaveImage2 failed! Save  %d x %d", nWidth, nHeight);
        return 0;
    }
    return 1;
}
