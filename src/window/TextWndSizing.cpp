#include "window/TextWndSizing.h"

#include "layout/WindowSizing.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "window/TextDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

using qvtx::win::debugPrintf;

void PlaceVideoFrame(CTextDlg* dlg)
{
    RECT client{};
    RECT window{};
    GetClientRect(dlg->m_hParentWnd, &client);
    GetWindowRect(dlg->m_hParentWnd, &window);
    const VideoFrame frame = VideoFrameIn(client.right, client.bottom, POINT{window.left, window.top}, dlg->m_dAspectRatio);
    dlg->m_nVideoWidth = frame.width;
    dlg->m_nVideoHeight = frame.height;
    dlg->m_nVideoLeft = frame.left;
    dlg->m_nVideoTop = frame.top;
    dlg->m_rtVideo = frame.screen;
}

int CalcTextWndSizeMulti(CTextDlg* dlg, int nInit)
{
    PlaceVideoFrame(dlg);
    TextArea* area = dlg->m_pTextArea;
    TextBoxLayout box = LayOutTextBox(*area, dlg->m_nVideoWidth, dlg->m_nVideoHeight, dlg->m_nTextWidth);
    if (box.fixed)
        dlg->m_bFixed = 1;
    if (!dlg->m_pTextListResult) {
        dlg->m_pTextListResult = static_cast<TextArea*>(std::calloc(1, sizeof(TextArea)));
        if (!dlg->m_pTextListResult)
            return 0;
    }
    if (box.keepBox) {
        dlg->m_arrLines = box.lines;
        std::memcpy(dlg->m_pTextListResult, area, sizeof(TextArea));
        ++dlg->m_nAreaChanges;
        return 1;
    }

    // A box too large for the pictures a window keeps cannot be drawn or shown: the sizing fails and
    // the window keeps the box it had.
    if (!TextBoxFits(box.width, box.height, dlg->m_nAngle, dlg->m_nHandleSize)) {
        debugPrintf("TextWnd CalcTextWndSizeMulti index:%d size:%d x %d is beyond the picture limits", area->nIndex,
                    box.width, box.height);
        return 0;
    }
    // The fitted size becomes the area's own, and the working copy the renderers draw from is the
    // area as measured.
    if (area->nType == kAreaText)
        dlg->m_arrLines = box.lines;
    area->nFontSize = box.fontSize;
    std::memcpy(dlg->m_pTextListResult, area, sizeof(TextArea));
    ++dlg->m_nAreaChanges;
    if (nInit && area->nType == kAreaText)
        dlg->m_fCenterX = 2.0f;
    debugPrintf("TextWnd CalcTextWndSizeMulti index:%d nInit:%d nFontSize:%d  size:%d x %d rtShow %.1f %.1f %.1f %.1f "
                "fScale:%.3f",
                area->nIndex, nInit, dlg->m_pTextListResult->nFontSize, box.width, box.height, area->rtShow[0],
                area->rtShow[1], area->rtShow[2], area->rtShow[3], area->fScale);
    dlg->m_nTextWidth = box.width;
    dlg->m_nTextHeight = box.height;
    return 1;
}

namespace {

template <typename T>
bool EnsureZeroed(T** block, std::size_t count)
{
    if (!*block)
        *block = static_cast<T*>(std::calloc(count, sizeof(T)));
    return *block != nullptr;
}

} // namespace

int CalcTextWndSizeBg(CTextDlg* dlg, int nInit)
{
    PlaceVideoFrame(dlg);
    if (!dlg->m_pTextArea)
        return 0;
    BgBoxView view;
    view.area = dlg->m_pTextArea;
    view.background = dlg->m_pBackground;
    view.videoWidth = dlg->m_nVideoWidth;
    view.videoHeight = dlg->m_nVideoHeight;
    view.aspectRatio = dlg->m_dAspectRatio;
    view.width = dlg->m_fWidth;
    view.height = dlg->m_fHeight;
    view.centerX = dlg->m_fCenterX;
    view.settledScale = dlg->m_dBgScale;
    std::copy(dlg->m_rtStretchPx, dlg->m_rtStretchPx + 4, view.stretchPx);
    auto box = std::make_unique<BgBoxLayout>();
    if (!LayOutBackgroundBox(view, nInit, box.get()))
        return 0;

    // A box too large for the pictures a window keeps cannot be drawn or shown; the window keeps the
    // box it had.
    if (!TextBoxFits(box->textWidth, box->textHeight, dlg->m_nAngle, dlg->m_nHandleSize)) {
        debugPrintf("TextWnd CalcTextWndSizeBg size:%d x %d is beyond the picture limits", box->textWidth,
                    box->textHeight);
        return 0;
    }
    // The stored sizes are the last pass's; the array replaces the one the window had.
    int (*sizes)[2] = static_cast<int (*)[2]>(std::calloc(kBgAreaCount, sizeof(int[2])));
    if (!sizes || !EnsureZeroed(&dlg->m_pAreaRects, kBgAreaCount) ||
        !EnsureZeroed(&dlg->m_pTextListResult, kBgAreaCount)) {
        std::free(sizes);
        return 0;
    }
    ++dlg->m_nAreaChanges;
    if (box->multiLine)
        dlg->m_pTextArea->bMultiLine = 1;
    const TextArea* area = dlg->m_pTextArea;
    for (int i = 0; i < kBgAreaCount; ++i) {
        const BgAreaLayout& out = box->areas[i];
        TextArea* result = &dlg->m_pTextListResult[i];
        qvtx::win::wideCopy(result->szText, kTextCapacity, out.text.data());
        std::memcpy(result->szFontName, area->szFontName, sizeof(result->szFontName));
        std::memcpy(result->szFontFile, area->szFontFile, sizeof(result->szFontFile));
        result->nFontSize = out.fontSize;
        // The areas are measured in box pixels at their font size, so that size is the one drawn.
        result->fScale = 1.0;
        std::copy(out.rect, out.rect + 4, dlg->m_pAreaRects[i]);
        sizes[i][0] = out.size[0];
        sizes[i][1] = out.size[1];
    }
    std::copy(box->stretch, box->stretch + 4, dlg->m_rtStretchPx);
    dlg->m_nTextWidth = box->textWidth;
    dlg->m_nTextHeight = box->textHeight;
    dlg->m_dBgScale = box->scale;
    std::free(dlg->m_pAreaSizes);
    dlg->m_pAreaSizes = sizes;
    dlg->m_nMaxAreaWidth = box->maxWidth;
    dlg->m_nMaxAreaHeight = box->maxHeight;
    dlg->m_nBgBoxWidth = box->boxWidth;
    dlg->m_nBgBoxHeight = box->boxHeight;
    return 1;
}

int ResizeTextWindow(CTextDlg* dlg)
{
    return dlg->m_nBgCount ? CalcTextWndSizeBg(dlg, 0) : CalcTextWndSizeMulti(dlg, 0);
}
