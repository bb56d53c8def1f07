// The window's sizing: the layout's results (layout/WindowSizing.h) for the window's area, stored
// in the window.
#include "layout/WindowSizing.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "window/TextDlg.h"

#include <algorithm>
#include <cstring>
#include <memory>

using qvtx::win::debugPrintf;

namespace {

TextArea ZeroedArea()
{
    TextArea area;
    std::memset(&area, 0, sizeof area);
    return area;
}

} // namespace

void CTextDlg::PlaceVideoFrame()
{
    RECT client{};
    RECT window{};
    ::GetClientRect(m_host.m_hParentWnd, &client);
    ::GetWindowRect(m_host.m_hParentWnd, &window);
    m_box.geometry.m_video =
        VideoFrameIn(client.right, client.bottom, POINT{window.left, window.top}, m_host.m_dAspectRatio);
}

int CTextDlg::CalcTextWndSizeMulti(int nInit)
{
    PlaceVideoFrame();
    BoxGeometry& g = m_box.geometry;
    // While the box composes, it is sized and drawn with the composition at the caret; its own
    // area keeps the stored text and size.
    const std::optional<TextArea> composedArea = ComposedArea();
    const TextArea& area = composedArea ? *composedArea : *m_box.areas.m_pTextArea;
    TextBoxLayout box = LayOutTextBox(area, g.m_video.width, g.m_video.height, g.m_nTextWidth);
    if (box.fixed)
        g.m_bFixed = 1;
    if (!m_box.areas.m_pTextListResult)
        ChangeAreas([](AreaCopies& areas) { areas.m_pTextListResult = ZeroedArea(); });
    if (box.keepBox) {
        ChangeAreas([&](AreaCopies& areas) {
            areas.m_arrLines = box.lines;
            areas.m_pTextListResult = area;
        });
        return 1;
    }

    // A box too large for the pictures a window keeps cannot be drawn or shown: the sizing fails and
    // the window keeps the box it had.
    if (!TextBoxFits(box.width, box.height, g.m_nAngle, g.m_nHandleSize)) {
        debugPrintf("TextWnd CalcTextWndSizeMulti index:%d size:%d x %d is beyond the picture limits", area.nIndex,
                    box.width, box.height);
        return 0;
    }
    // The fitted size becomes the area's own, and the working copy the renderers draw from is the
    // area as measured.
    ChangeAreas([&](AreaCopies& areas) {
        if (area.nType == kAreaText)
            areas.m_arrLines = box.lines;
        if (composedArea) {
            areas.m_pTextListResult = *composedArea;
            areas.m_pTextListResult->nFontSize = box.fontSize;
            return;
        }
        areas.m_pTextArea->nFontSize = box.fontSize;
        areas.m_pTextListResult = *areas.m_pTextArea;
    });
    if (nInit && area.nType == kAreaText)
        g.m_fCenterX = 2.0f;
    debugPrintf("TextWnd CalcTextWndSizeMulti index:%d nInit:%d nFontSize:%d  size:%d x %d rtShow %.1f %.1f %.1f %.1f "
                "fScale:%.3f",
                area.nIndex, nInit, m_box.areas.m_pTextListResult->nFontSize, box.width, box.height, area.rtShow[0],
                area.rtShow[1], area.rtShow[2], area.rtShow[3], area.fScale);
    g.m_nTextWidth = box.width;
    g.m_nTextHeight = box.height;
    return 1;
}

int CTextDlg::CalcTextWndSizeBg(int nInit)
{
    PlaceVideoFrame();
    if (!m_box.areas.m_pTextArea)
        return 0;
    BoxGeometry& g = m_box.geometry;
    BackgroundLayout& b = m_box.background;
    // While the box composes, its area is laid out with the composition at the caret.
    const std::optional<TextArea> composedArea = ComposedArea();
    BgBoxView view;
    view.area = composedArea ? &*composedArea : &*m_box.areas.m_pTextArea;
    view.background = b.m_pBackground ? &*b.m_pBackground : nullptr;
    view.videoWidth = g.m_video.width;
    view.videoHeight = g.m_video.height;
    view.aspectRatio = m_host.m_dAspectRatio;
    view.width = b.m_fWidth;
    view.height = b.m_fHeight;
    view.centerX = g.m_fCenterX;
    view.settledScale = b.m_dBgScale;
    std::copy(b.m_rtStretchPx, b.m_rtStretchPx + 4, view.stretchPx);
    auto box = std::make_unique<BgBoxLayout>();
    if (!LayOutBackgroundBox(view, nInit, box.get()))
        return 0;

    // A box too large for the pictures a window keeps cannot be drawn or shown; the window keeps the
    // box it had.
    if (!TextBoxFits(box->textWidth, box->textHeight, g.m_nAngle, g.m_nHandleSize)) {
        debugPrintf("TextWnd CalcTextWndSizeBg size:%d x %d is beyond the picture limits", box->textWidth,
                    box->textHeight);
        return 0;
    }
    // The working copy is the area's text as laid out, in its family, at the size it is drawn at:
    // the area is measured in box pixels at its font size, so that size is the one drawn.
    const BgAreaLayout& out = box->area;
    ChangeAreas([&](AreaCopies& areas) {
        TextArea& area = *areas.m_pTextArea;
        if (box->multiLine)
            area.bMultiLine = 1;
        if (!areas.m_pTextListResult)
            areas.m_pTextListResult = ZeroedArea();
        TextArea& result = *areas.m_pTextListResult;
        qvtx::win::wideCopy(result.szText, kTextCapacity, out.text.data());
        std::memcpy(result.szFontName, area.szFontName, sizeof(result.szFontName));
        std::memcpy(result.szFontFile, area.szFontFile, sizeof(result.szFontFile));
        result.nFontSize = out.fontSize;
        result.fScale = 1.0;
    });
    std::copy(out.rect, out.rect + 4, b.m_fAreaRect);
    std::copy(out.size, out.size + 2, b.m_nAreaSize);
    std::copy(box->stretch, box->stretch + 4, b.m_rtStretchPx);
    g.m_nTextWidth = box->textWidth;
    g.m_nTextHeight = box->textHeight;
    b.m_dBgScale = box->scale;
    b.m_nMaxAreaWidth = box->maxWidth;
    b.m_nMaxAreaHeight = box->maxHeight;
    b.m_nBgBoxWidth = box->boxWidth;
    b.m_nBgBoxHeight = box->boxHeight;
    return 1;
}

int CTextDlg::ResizeTextWindow()
{
    return m_box.background.m_nBgCount ? CalcTextWndSizeBg(0) : CalcTextWndSizeMulti(0);
}
