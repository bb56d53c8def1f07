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
#include "window/BoxExport.h"
#include "window/BoxPicture.h"
#include "window/TextDlg.h"

using namespace Gdiplus;
using qvtx::win::debugPrintf;

namespace {

bool IsVideo(const CTextDlg* dlg)
{
    const std::optional<TextArea>& area = dlg->Areas().m_pTextArea;
    return area && area->nType == kAreaVideo;
}

// A video area hands its file back in the host's buffer (1024 units) instead of writing a picture.
int ReturnVideoPath(CTextDlg* dlg, WCHAR* path)
{
    qvtx::win::wideCopy(path, kPathCapacity, dlg->Areas().m_pTextArea->szVideoPath);
    return 1;
}

REAL Real(int value)
{
    return static_cast<REAL>(value);
}

} // namespace

void CTextDlg::EndEditing()
{
    if (!m_box.edit.m_bEditing)
        return;
    m_box.edit.m_bEditing = 0;
    m_box.edit.m_bCaretShow = 0;
    ForgetEdits();
    RenderTextWindow();
}

int CTextDlg::RenderAtScale(float scale)
{
    m_picture.m_fImageScale = scale;
    const int rendered = RenderTextWindow();
    m_picture.m_fImageScale = 1.0f;
    return rendered;
}

int CTextDlg::SaveImage(WCHAR* path)
{
    const std::optional<TextArea>& area = m_box.areas.m_pTextArea;
    if (!area || !path)
        return 0;
    if (IsVideo(this))
        return ReturnVideoPath(this, path);
    if (!PictureReadable(*area, MediaFolderOf(this), "SaveImage"))
        return 0;
    EndEditing();

    const BoxGeometry& g = m_box.geometry;
    CRect client, parent;
    GetClientRect(&client);
    ::GetWindowRect(m_host.m_hParentWnd, &parent);
    const int W = client.Width(), H = client.Height();
    debugPrintf("TextWnd SaveImage IN! index:%d %d x %d parent: %d x %d", area->nIndex, W, H, parent.Width(),
                parent.Height());
    OutputDebugStringW(path);

    Bitmap canvas(W, H, PixelFormat32bppARGB);
    if (canvas.GetLastStatus() != Ok) {
        debugPrintf("SaveImage new Bitmap Failed!");
        return 0;
    }
    CanvasPlacement placement;
    if (IsRotated(g.m_nAngle)) {
        RECT inner{};
        GetInnerRect(&inner);
        placement.box = RectF(Real(inner.left), Real(inner.top), Real(inner.right - inner.left),
                              Real(inner.bottom - inner.top));
        placement.angle = g.m_nAngle;
        placement.cx = W / 2;
        placement.cy = H / 2;
    } else {
        const int s = g.m_nHandleSize, k = s / 2;
        placement.box = RectF(Real(k), Real(k), Real(W - s), Real(H - s));
    }
    DrawOnCanvas(canvas, m_picture.m_pBitmap, placement);
    if (!SavePng(canvas, path)) {
        debugPrintf("SaveImage Save Failed!");
        return 0;
    }
    return 1;
}

int CTextDlg::SaveImage2(WCHAR* path, int nWidth, int nHeight)
{
    const std::optional<TextArea>& area = m_box.areas.m_pTextArea;
    if (!area || !path)
        return 0;
    // Nothing is drawn for a video, whatever the frame.
    if (IsVideo(this))
        return ReturnVideoPath(this, path);
    // A frame of no width or height has no picture size; nothing is written.
    if (nWidth <= 0 || nHeight <= 0) {
        debugPrintf("SaveImage2 failed! %d x %d is not a frame size", nWidth, nHeight);
        return 0;
    }
    if (!PictureReadable(*area, MediaFolderOf(this), "SaveImage2"))
        return 0;
    EndEditing();

    debugPrintf("TextWnd SaveImage2 IN! index:%d %d x %d", area->nIndex, nWidth, nHeight);
    OutputDebugStringW(path);

    std::unique_ptr<Bitmap> canvas;
    switch (DrawScaledCanvas(this, nWidth, nHeight, ExportLimit::Applies, "SaveImage2", canvas)) {
    case ScaledExport::Unscaled:
        return SaveImage(path);
    case ScaledExport::Failed:
        return 0;
    case ScaledExport::Made:
        break;
    }
    if (!SavePng(*canvas, path)) {
        debugPrintf("SaveImage2 failed! Save  %d x %d", nWidth, nHeight);
        return 0;
    }
    return 1;
}

namespace {

float ExportScale(const CTextDlg& dlg, int nWidth)
{
    return static_cast<float>(static_cast<double>(nWidth) / dlg.Geometry().m_video.width);
}

// The scaled box and, for a turned box, its text rectangle inside the window.
ExportSize ScaledBox(CTextDlg& dlg, float scale, RECT* inner)
{
    const BoxGeometry& g = dlg.Geometry();
    CRect client;
    dlg.GetClientRect(&client);
    const bool turned = IsRotated(g.m_nAngle);
    if (turned)
        dlg.GetInnerRect(inner);
    return ScaledExportSize(g.m_nTextWidth, g.m_nTextHeight, client.Width(), client.Height(), g.m_nHandleSize, turned,
                            *inner, scale);
}

} // namespace

ScaledExport DrawScaledCanvas(CTextDlg* dlg, int nWidth, int nHeight, ExportLimit limit, const char* operation,
                              std::unique_ptr<Bitmap>& canvas)
{
    const BoxGeometry& g = dlg->Geometry();
    const int T = g.m_nTextWidth, U = g.m_nTextHeight, s = g.m_nHandleSize;
    // Without a frame or a box there is nothing to scale by.
    if (g.m_video.width <= 0 || T <= 0 || U <= 0)
        return ScaledExport::Unscaled;
    const float scale = ExportScale(*dlg, nWidth);
    RECT inner{};
    const bool turned = IsRotated(g.m_nAngle);
    const ExportSize size = ScaledBox(*dlg, scale, &inner);
    const int w = size.width, h = size.height;
    if (limit == ExportLimit::Applies && (w > qvtx::kMaxExportSide || h > qvtx::kMaxExportSide))
        return ScaledExport::Unscaled;

    auto made = std::make_unique<Bitmap>(w + s, h + s, PixelFormat32bppARGB);
    if (made->GetLastStatus() != Ok) {
        debugPrintf("%s failed! %d x %d", operation, nWidth, nHeight);
        return ScaledExport::Failed;
    }
    // The renderers draw at the export's scale for this one render only. A picture that cannot be
    // drawn at it fails the export; the window's picture is drawn again at its own.
    if (!dlg->RenderAtScale(scale)) {
        debugPrintf("%s failed! the picture cannot be drawn at %d x %d", operation, nWidth, nHeight);
        dlg->RenderTextWindow();
        return ScaledExport::Failed;
    }
    CanvasPlacement placement;
    if (turned) {
        const int l = qvtx::truncToInt(inner.left * scale), t = qvtx::truncToInt(inner.top * scale);
        const int r = qvtx::truncToInt(inner.right * scale), b = qvtx::truncToInt(inner.bottom * scale);
        placement.box = RectF(Real(l), Real(t), Real(r - l), Real(b - t));
        placement.angle = g.m_nAngle;
        placement.cx = (w + s) / 2;
        placement.cy = (h + s) / 2;
    } else {
        placement.box = RectF(Real(s / 2), Real(s / 2), Real(w), Real(h));
    }
    DrawOnCanvas(*made, dlg->Picture().m_pBitmap, placement);
    canvas = std::move(made);
    return ScaledExport::Made;
}

FramePlacement PlaceOnFrame(CTextDlg& dlg, int nWidth)
{
    const float scale = ExportScale(dlg, nWidth);
    RECT inner{};
    const ExportSize size = ScaledBox(dlg, scale, &inner);
    const BoxGeometry& g = dlg.Geometry();
    const int s = g.m_nHandleSize, k = s / 2;
    const CRect video = g.m_video.Screen();
    CRect w;
    dlg.GetWindowRect(&w);
    const double x = w.left - video.left, y = w.top - video.top;
    FramePlacement out;
    if (IsRotated(g.m_nAngle)) {
        // The square canvas turns about its centre, which stands where the window's centre does.
        const int cx = qvtx::truncToInt((x + w.Width() / 2) * scale);
        const int cy = qvtx::truncToInt((y + w.Height() / 2) * scale);
        out.canvas = POINT{cx - (size.width + s) / 2, cy - (size.height + s) / 2};
    } else {
        out.canvas = POINT{qvtx::truncToInt((x + k) * scale) - k, qvtx::truncToInt((y + k) * scale) - k};
    }
    out.box = RECT{out.canvas.x + k, out.canvas.y + k, out.canvas.x + k + size.width, out.canvas.y + k + size.height};
    return out;
}
