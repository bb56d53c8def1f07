// The window's renders and its presented picture: thin members over the renderers and the
// compositor, which draw from what the window holds into the picture it lends them.
#include "window/BoxPicture.h"

#include "layout/WindowSizing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DibSection.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/LayeredWindow.h"
#include "platform/win/Utf.h"
#include "render/BackgroundRenderer.h"
#include "render/TextRenderer.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

#include <cstdint>

using namespace Gdiplus;
using qvtx::win::debugPrintf;

namespace {

// A new picture at screen scale counts against the control's budget; an export's does not.
PictureGate BudgetGate(CTextDlg* dlg)
{
    return [dlg](int width, int height) {
        return dlg->m_fImageScale != 1.0f || ReservePictures(dlg, width, height, dlg->m_nAngle);
    };
}

} // namespace

int CTextDlg::apiDrawText2Graphic()
{
    ++m_nPictureChanges;
    TextRenderView view;
    view.area = m_pTextArea;
    view.layout = m_pTextListResult;
    view.lines = &m_arrLines;
    view.textWidth = m_nTextWidth;
    view.textHeight = m_nTextHeight;
    view.imageScale = m_fImageScale;
    view.caretPos = m_nCaretPos;
    view.editing = m_bEditing != 0;
    view.caretShow = m_bCaretShow != 0;
    view.areaChanges = m_nAreaChanges;
    view.allowPicture = BudgetGate(this);
    view.mediaFolder = MediaFolderOf(this);
    return DrawTextPicture(view, BoxPicture{m_pBitmap, m_pGraphics}, m_pRenderCache);
}

int CTextDlg::apiDrawEffectText2Graphic()
{
    ++m_nPictureChanges;
    // A working copy that names no family is drawn, and from now on named, in the default one.
    if (m_pTextListResult) {
        for (int i = 0; i < kBgAreaCount; ++i) {
            if (m_pTextListResult[i].szFontName[0] == 0) {
                qvtx::win::wideCopy(m_pTextListResult[i].szFontName, kNameCapacity, u"Times New Roman");
                ++m_nAreaChanges;
            }
        }
    }
    BgRenderView view;
    view.areas = m_pTextArea;
    view.layouts = m_pTextListResult;
    view.areaRects = m_pAreaRects;
    view.background = m_pBackground;
    std::copy(m_rtStretchPx, m_rtStretchPx + 4, view.stretchPx);
    view.boxWidth = m_nBgBoxWidth;
    view.boxHeight = m_nBgBoxHeight;
    view.maxAreaWidth = m_nMaxAreaWidth;
    view.textWidth = m_nTextWidth;
    view.textHeight = m_nTextHeight;
    view.imageScale = m_fImageScale;
    view.allowPicture = BudgetGate(this);
    view.mediaFolder = MediaFolderOf(this);
    return DrawBackgroundPicture(view, BoxPicture{m_pBitmap, m_pGraphics});
}

const std::string* MediaFolderOf(const CTextDlg* dlg)
{
    return dlg->m_strMediaFolder ? &*dlg->m_strMediaFolder : nullptr;
}

int RenderTextWindow(CTextDlg* dlg)
{
    return dlg->m_nBgCount ? dlg->apiDrawEffectText2Graphic() : dlg->apiDrawText2Graphic();
}

LayerView LayerViewOf(CTextDlg& dlg)
{
    LayerView view;
    view.picture = dlg.m_pGraphics ? dlg.m_pBitmap : nullptr;
    view.handleSize = dlg.m_nHandleSize;
    view.angle = dlg.m_nAngle;
    if (IsRotated(view.angle))
        dlg.GetInnerRect(&view.inner);
    view.selected = dlg.m_bSelected != 0;
    view.clip[0] = dlg.m_nClipX;
    view.clip[1] = dlg.m_nClipY;
    view.clip[2] = dlg.m_nClipWidth;
    view.clip[3] = dlg.m_nClipHeight;
    view.pictureVersion = dlg.m_nPictureChanges;
    return view;
}

namespace {

// A box that needs resampling (turned) is drawn through a DIB section selected into the window's
// memory context and presented from it; false when it cannot be.
bool ComposeThroughSection(CTextDlg& dlg, const LayerView& view, int W, int H, int hostWidth, int hostHeight)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = W;
    info.bmiHeader.biHeight = H;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(W) * static_cast<DWORD>(H) * 4;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dlg.m_hMemDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dlg.m_hMemDC, section);
    bool composed = false;
    if (previous) {
        Graphics screen(dlg.m_hMemDC);
        composed = ComposeTextWndLayer(view, screen, W, H, hostWidth, hostHeight);
    }
    HDC windowDC = ::GetDC(dlg.m_hWnd);
    SIZE size{W, H};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // A picture that could not be composed is not presented: the screen keeps the last one.
    const BOOL presented = previous && composed &&
                           UpdateLayeredWindow(dlg.m_hWnd, windowDC, nullptr, &size, dlg.m_hMemDC, &origin, 0, &blend, ULW_ALPHA);
    if (previous)
        SelectObject(dlg.m_hMemDC, previous);
    DeleteObject(section);
    ::ReleaseDC(dlg.m_hWnd, windowDC);
    return presented != FALSE;
}

} // namespace

int CTextDlg::UpdateTextWndLayer()
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int W = client.right - client.left;
    const int H = client.bottom - client.top;
    RECT host{};
    ::GetClientRect(m_hParentWnd, &host);
    const int hostWidth = host.right - host.left;
    const int hostHeight = host.bottom - host.top;
    const LayerView view = LayerViewOf(*this);

    // An upright box is composed in one pass straight into the layered window's own picture, and
    // so is a turned one, which that picture keeps while nothing it was turned from changes.
    bool presented = false;
    const LayerInputs inputs{view, W, H, hostWidth, hostHeight};
    std::optional<LayerInputs> turned;
    if (ComposesUpright(view, W, H, hostWidth, hostHeight)) {
        std::uint32_t* pixels = LayeredPicturePixels(m_hWnd, W, H);
        presented = pixels && ComposeUprightTextWndLayer(view, LayerPixels{pixels, W, H, false}, hostWidth, hostHeight) &&
                    PresentLayeredPicture(m_hWnd);
    } else if (m_keptTurnedLayer == inputs) {
        presented = PresentLayeredPicture(m_hWnd);
        turned = inputs;
    } else if (ComposesTurned(view, W, H, hostWidth, hostHeight)) {
        // The last turn of the same geometry left the pixels outside this one's transparent.
        const Clear clear = m_keptTurnedLayer && m_keptTurnedLayer->turnsLike(inputs) ? Clear::No : Clear::Yes;
        m_keptTurnedLayer.reset();
        std::uint32_t* pixels = LayeredPicturePixels(m_hWnd, W, H);
        presented = pixels &&
                    ComposeTurnedTextWndLayer(view, LayerPixels{pixels, W, H, false}, hostWidth, hostHeight, clear) &&
                    PresentLayeredPicture(m_hWnd);
        if (presented)
            turned = inputs;
    } else {
        presented = ComposeThroughSection(*this, view, W, H, hostWidth, hostHeight);
    }
    m_keptTurnedLayer = turned;
    if (!presented) {
        debugPrintf("UpdateTextWndLayer index:%d the picture of %d x %d could not be presented",
                    m_pTextArea ? m_pTextArea->nIndex : -1, W, H);
        return 0;
    }
    return 1;
}
