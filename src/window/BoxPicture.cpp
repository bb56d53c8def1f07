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
#include "render/RenderSurface.h"
#include "render/TextRenderer.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

#include <algorithm>
#include <cstdint>
#include <memory>

using namespace Gdiplus;
using qvtx::win::debugPrintf;

namespace {

// A new picture at screen scale counts against the control's budget; an export's does not.
PictureGate BudgetGate(CTextDlg* dlg)
{
    return [dlg](int width, int height) {
        return dlg->Picture().m_fImageScale != 1.0f || ReservePictures(dlg, width, height, dlg->Geometry().m_nAngle);
    };
}

const TextArea* Record(const std::optional<TextArea>& area)
{
    return area ? &*area : nullptr;
}

// Keeps the pixels the layered window shows as they are while a render draws: a render that would
// draw into the shown bitmap in place (at its own size) draws into a new bitmap of that size
// instead, which the window keeps once the render is drawn; otherwise the shown bitmap comes back
// with its surface. A render at any other size makes a new bitmap itself, and the window's shared
// reference keeps the pixels it shows.
class ShownBitmapAside {
public:
    ShownBitmapAside(WindowPicture& picture, HWND window, int width, int height)
    {
        Bitmap* bitmap = picture.m_pBitmap;
        const qvtx::win::Window* w = qvtx::win::Desktop::instance().find(window);
        if (!bitmap || !w || !w->layered.sharing() || w->layered.shared.pixels.get() != bitmap->pixels() ||
            int(bitmap->GetWidth()) != width || int(bitmap->GetHeight()) != height)
            return;
        auto drawn = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB, NewPixels::Unset);
        if (drawn->GetLastStatus() != Ok) {
            failed_ = true;
            return;
        }
        picture_ = &picture;
        shown_ = bitmap;
        shownGraphics_ = picture.m_pGraphics;
        picture.m_pBitmap = drawn.release();
        picture.m_pGraphics = nullptr;
    }
    ~ShownBitmapAside() { keep(0); }
    ShownBitmapAside(const ShownBitmapAside&) = delete;
    ShownBitmapAside& operator=(const ShownBitmapAside&) = delete;

    // Whether the new bitmap could not be had.
    bool failed() const { return failed_; }
    // Passes on the render's result, keeping the new bitmap when it is 1.
    int keep(int rendered)
    {
        if (!picture_)
            return rendered;
        if (rendered) {
            delete shownGraphics_;
            delete shown_;
        } else {
            delete picture_->m_pGraphics;
            delete picture_->m_pBitmap;
            picture_->m_pBitmap = shown_;
            picture_->m_pGraphics = shownGraphics_;
        }
        picture_ = nullptr;
        return rendered;
    }

private:
    WindowPicture* picture_ = nullptr;
    Bitmap* shown_ = nullptr;
    Graphics* shownGraphics_ = nullptr;
    bool failed_ = false;
};

} // namespace

int CTextDlg::DrawAsideShownPicture(int (*render)(CTextDlg&))
{
    const float scale = m_picture.m_fImageScale;
    ShownBitmapAside aside(m_picture, m_hWnd, ScaledSide(m_box.geometry.m_nTextWidth, scale),
                           ScaledSide(m_box.geometry.m_nTextHeight, scale));
    if (aside.failed()) {
        const std::optional<TextArea>& area = m_box.areas.m_pTextArea;
        debugPrintf("TextWnd index:%d no bitmap to draw into beside the one the window shows; nothing is drawn",
                    area ? area->nIndex : -1);
        return 0;
    }
    return aside.keep(render(*this));
}

int CTextDlg::apiDrawText2Graphic()
{
    return DrawAsideShownPicture([](CTextDlg& dlg) { return dlg.DrawText2Graphic(); });
}

int CTextDlg::DrawText2Graphic()
{
    ++m_picture.m_nPictureChanges;
    const EditingState& e = m_box.edit;
    TextRenderView view;
    view.area = Record(m_box.areas.m_pTextArea);
    view.layout = Record(m_box.areas.m_pTextListResult);
    view.lines = &m_box.areas.m_arrLines;
    view.textWidth = m_box.geometry.m_nTextWidth;
    view.textHeight = m_box.geometry.m_nTextHeight;
    view.imageScale = m_picture.m_fImageScale;
    view.caretPos = e.m_nCaretPos;
    view.editing = e.m_bEditing != 0;
    view.caretShow = e.m_bCaretShow != 0;
    // The working copy holds the composition while there is one: the caret and the underlines are
    // the composition's, and nothing is selected.
    if (const std::optional<ComposedText> composed = Composed()) {
        view.caretPos = composed->caret;
        view.underlineStart = composed->underline.start;
        view.underlineEnd = composed->underline.end;
        view.segmentStart = composed->segment.start;
        view.segmentEnd = composed->segment.end;
    } else if (e.m_nCaretPos >= 0 && e.m_nAnchorPos >= 0) {
        view.selectionStart = std::min(e.m_nCaretPos, e.m_nAnchorPos);
        view.selectionEnd = std::max(e.m_nCaretPos, e.m_nAnchorPos);
    }
    view.areaChanges = m_nAreaChanges;
    view.allowPicture = BudgetGate(this);
    view.mediaFolder = MediaFolderOf(this);
    return DrawTextPicture(view, BoxPicture{m_picture.m_pBitmap, m_picture.m_pGraphics}, m_picture.m_pRenderCache);
}

int CTextDlg::apiDrawEffectText2Graphic()
{
    return DrawAsideShownPicture([](CTextDlg& dlg) { return dlg.DrawEffectText2Graphic(); });
}

int CTextDlg::DrawEffectText2Graphic()
{
    ++m_picture.m_nPictureChanges;
    // A working copy that names no family is drawn, and from now on named, in the default one.
    if (m_box.areas.m_pTextListResult && m_box.areas.m_pTextListResult->szFontName[0] == 0)
        ChangeAreas([](AreaCopies& areas) {
            qvtx::win::wideCopy(areas.m_pTextListResult->szFontName, kNameCapacity, u"Times New Roman");
        });
    const BackgroundLayout& b = m_box.background;
    BgRenderView view;
    view.area = Record(m_box.areas.m_pTextArea);
    view.layout = Record(m_box.areas.m_pTextListResult);
    view.areaRect = b.m_fAreaRect;
    view.background = b.m_pBackground ? &*b.m_pBackground : nullptr;
    std::copy(b.m_rtStretchPx, b.m_rtStretchPx + 4, view.stretchPx);
    view.boxWidth = b.m_nBgBoxWidth;
    view.boxHeight = b.m_nBgBoxHeight;
    view.maxAreaWidth = b.m_nMaxAreaWidth;
    view.textWidth = m_box.geometry.m_nTextWidth;
    view.textHeight = m_box.geometry.m_nTextHeight;
    view.imageScale = m_picture.m_fImageScale;
    view.allowPicture = BudgetGate(this);
    view.mediaFolder = MediaFolderOf(this);
    return DrawBackgroundPicture(view, BoxPicture{m_picture.m_pBitmap, m_picture.m_pGraphics});
}

const std::string* MediaFolderOf(const CTextDlg* dlg)
{
    const std::optional<std::string>& folder = dlg->Host().m_strMediaFolder;
    return folder ? &*folder : nullptr;
}

int CTextDlg::RenderTextWindow()
{
    return m_box.background.m_nBgCount ? apiDrawEffectText2Graphic() : apiDrawText2Graphic();
}

LayerView LayerViewOf(CTextDlg& dlg)
{
    const BoxGeometry& g = dlg.Geometry();
    const WindowPicture& picture = dlg.Picture();
    LayerView view;
    view.picture = picture.m_pGraphics ? picture.m_pBitmap : nullptr;
    view.handleSize = g.m_nHandleSize;
    view.angle = g.m_nAngle;
    if (IsRotated(view.angle))
        dlg.GetInnerRect(&view.inner);
    view.selected = dlg.Edit().m_bSelected != 0;
    view.clip[0] = g.m_nClipX;
    view.clip[1] = g.m_nClipY;
    view.clip[2] = g.m_nClipWidth;
    view.clip[3] = g.m_nClipHeight;
    view.pictureVersion = picture.m_nPictureChanges;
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
    HDC memory = dlg.Picture().m_hMemDC;
    HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, section);
    bool composed = false;
    if (previous) {
        Graphics screen(memory);
        composed = ComposeTextWndLayer(view, screen, W, H, hostWidth, hostHeight);
    }
    HDC windowDC = ::GetDC(dlg.m_hWnd);
    SIZE size{W, H};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // A picture that could not be composed is not presented: the screen keeps the last one.
    const BOOL presented = previous && composed &&
                           UpdateLayeredWindow(dlg.m_hWnd, windowDC, nullptr, &size, memory, &origin, 0, &blend, ULW_ALPHA);
    if (previous)
        SelectObject(memory, previous);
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
    ::GetClientRect(m_host.m_hParentWnd, &host);
    const int hostWidth = host.right - host.left;
    const int hostHeight = host.bottom - host.top;
    const LayerView view = LayerViewOf(*this);

    // An idle upright box (not selected, not edited) shows its bitmap as it is: the layered window
    // shares its pixels instead of keeping a copy. Any other upright box is composed in one pass
    // straight into the layered window's own picture, and so is a turned one, which that picture
    // keeps while nothing it was turned from changes.
    bool presented = false;
    const LayerInputs inputs{view, W, H, hostWidth, hostHeight};
    std::optional<LayerInputs> turned;
    POINT at{};
    RECT shows{};
    if (!m_box.edit.m_bEditing && PlaceUprightPicture(view, W, H, hostWidth, hostHeight, &at, &shows)) {
        const Bitmap& bitmap = *view.picture;
        presented = PresentSharedPicture(m_hWnd, W, H, bitmap.sharedPixels(), int(bitmap.GetWidth()),
                                         int(bitmap.GetHeight()), at, shows);
    } else if (ComposesUpright(view, W, H, hostWidth, hostHeight)) {
        std::uint32_t* pixels = LayeredPicturePixels(m_hWnd, W, H);
        presented = pixels && ComposeUprightTextWndLayer(view, LayerPixels{pixels, W, H, false}, hostWidth, hostHeight) &&
                    PresentLayeredPicture(m_hWnd);
    } else if (m_picture.m_keptTurnedLayer == inputs) {
        presented = PresentLayeredPicture(m_hWnd);
        turned = inputs;
    } else if (ComposesTurned(view, W, H, hostWidth, hostHeight)) {
        // The last turn of the same geometry left the pixels outside this one's transparent.
        std::optional<LayerInputs>& kept = m_picture.m_keptTurnedLayer;
        const Clear clear = kept && kept->turnsLike(inputs) ? Clear::No : Clear::Yes;
        kept.reset();
        std::uint32_t* pixels = LayeredPicturePixels(m_hWnd, W, H);
        presented = pixels &&
                    ComposeTurnedTextWndLayer(view, LayerPixels{pixels, W, H, false}, hostWidth, hostHeight, clear) &&
                    PresentLayeredPicture(m_hWnd);
        if (presented)
            turned = inputs;
    } else {
        presented = ComposeThroughSection(*this, view, W, H, hostWidth, hostHeight);
    }
    m_picture.m_keptTurnedLayer = turned;
    if (!presented) {
        const std::optional<TextArea>& area = m_box.areas.m_pTextArea;
        debugPrintf("UpdateTextWndLayer index:%d the picture of %d x %d could not be presented", area ? area->nIndex : -1,
                    W, H);
        return 0;
    }
    return 1;
}

bool CTextDlg::CaretOnScreen(RECT* out) const
{
    *out = RECT{};
    const RenderCache* cache = m_picture.m_pRenderCache.get();
    if (!m_box.edit.m_bEditing || IsRotated(m_box.geometry.m_nAngle) || !cache || !cache->valid || cache->caretX < 0)
        return false;
    CRect w;
    GetWindowRect(&w);
    // The text picture lies half a handle inside the window; the caret is drawn no further left than
    // x = 5.
    const int m = m_box.geometry.m_nHandleSize / 2;
    const int x = w.left + m + static_cast<int>(std::max(cache->caretX, 5.0f));
    const int y = w.top + m + static_cast<int>(cache->caretY);
    *out = RECT{x, y, x + 2, y + static_cast<int>(cache->caretHeight)};
    return true;
}
