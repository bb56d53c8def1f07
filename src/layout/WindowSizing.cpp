#include "layout/WindowSizing.h"

#include "platform/win/DebugFormat.h"
#include "layout/LineLayout.h"
#include "layout/TextMeasure.h"
#include "platform/win/Desktop.h"
#include "platform/win/Limits.h"
#include "platform/win/Utf.h"
#include "window/TextDlg.h"
#include "platform/win/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Texts longer than this are not fitted; they get the fixed size.
constexpr std::size_t kMaxFittedLength = 50;
constexpr int kUnfittedFontSize = 24;

// The short side of an empty text's box. The window adds 4 pixels on each side and its body lies
// inside an 8-pixel band along the window's edges, so this leaves a 10-pixel body around the caret
// (2 pixels wide) that a user can double-click to start typing.
constexpr int kEmptyBoxSide = 18;

void SplitLines(const WCHAR* text, std::size_t length, CStringArray* lines)
{
    lines->RemoveAll();
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (text[i] == u'\r' && text[i + 1] == u'\n') {
            lines->Add(CString(text + start, static_cast<int>(i - start)));
            start = i + 2;
            ++i;
        }
    }
    lines->Add(CString(text + start, static_cast<int>(length - start)));
}

// The first box of an empty text: one line of the area's font at fontSize across (the block measure
// of a one-letter line, or the size plus 3 when that measures nothing), kEmptyBoxSide along.
void MeasureEmptyBox(const TextArea* area, int fontSize, int* width, int* height)
{
    auto sample = std::make_unique<TextArea>(*area);
    qvtx::win::wideCopy(sample->szText, kTextCapacity, u"A");
    const int fallback = qvtx::clampToInt(static_cast<long long>(qvtx::absInt(fontSize)) + 3);
    int lineWidth = fallback;
    int lineHeight = fallback;
    if (!DetectTextWidth(sample.get(), fontSize, &lineWidth, &lineHeight))
        lineWidth = lineHeight = fallback;
    if (area->bVertical) {
        *width = std::max(lineWidth, 0);
        *height = kEmptyBoxSide;
    } else {
        *width = kEmptyBoxSide;
        *height = std::max(lineHeight, 0);
    }
}

} // namespace

bool TextBoxFits(int width, int height, int angle, int handleSize)
{
    if (width < 0 || height < 0)
        return false;
    if (angle > 0) {
        const double side = std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height);
        return side + handleSize <= qvtx::kMaxSurfaceSide &&
               qvtx::surfaceFits(static_cast<long long>(side) + handleSize, static_cast<long long>(side) + handleSize);
    }
    return qvtx::surfaceFits(static_cast<long long>(width) + handleSize, static_cast<long long>(height) + handleSize);
}

void PlaceVideoFrame(CTextDlg* dlg)
{
    RECT client{};
    RECT window{};
    GetClientRect(dlg->m_hParentWnd, &client);
    GetWindowRect(dlg->m_hParentWnd, &window);
    const int cw = client.right;
    const int ch = client.bottom;
    const double aspect = dlg->m_dAspectRatio;

    if (aspect > 0.0 && double(cw) / double(ch) > aspect) {
        dlg->m_nVideoHeight = ch;
        dlg->m_nVideoWidth = qvtx::truncToInt(ch * aspect);
        dlg->m_nVideoLeft = (cw - dlg->m_nVideoWidth) / 2;
        dlg->m_nVideoTop = 0;
    } else if (aspect > 0.0) {
        dlg->m_nVideoWidth = cw;
        dlg->m_nVideoHeight = qvtx::truncToInt(cw / aspect);
        dlg->m_nVideoLeft = 0;
        dlg->m_nVideoTop = (ch - dlg->m_nVideoHeight) / 2;
    } else {
        dlg->m_nVideoWidth = cw;
        dlg->m_nVideoHeight = ch;
        dlg->m_nVideoLeft = 0;
        dlg->m_nVideoTop = 0;
    }

    const int left = window.left + dlg->m_nVideoLeft;
    const int top = window.top + dlg->m_nVideoTop;
    dlg->m_rtVideo = CRect(left, top, left + dlg->m_nVideoWidth, top + dlg->m_nVideoHeight);
}

int CalcTextWndSizeMulti(CTextDlg* dlg, int nInit)
{
    PlaceVideoFrame(dlg);
    TextArea* area = dlg->m_pTextArea;
    if (area->rtShow[0] == 0.0f && area->rtShow[1] == 0.0f)
        dlg->m_bFixed = 1;

    if (!dlg->m_pTextListResult) {
        dlg->m_pTextListResult = static_cast<TextArea*>(std::calloc(1, sizeof(TextArea)));
        if (!dlg->m_pTextListResult)
            return 0;
    }
    std::memcpy(dlg->m_pTextListResult, area, sizeof(TextArea));
    TextArea* result = dlg->m_pTextListResult;

    int w = 0;
    int h = 0;
    if (area->nType == kAreaText) {
        const std::size_t length = AreaTextLength(area);
        SplitLines(area->szText, length, &dlg->m_arrLines);
        if (length == 0 && dlg->m_nTextWidth > 0)
            return 1;

        int fs = area->nFontSize;
        if (fs == 0) {
            // The fitted size becomes the area's own, so later sizings skip the fitting.
            // The fitted size is drawn fScale times larger, so it is fitted in the frame as the
            // unscaled design sees it; fitting in the real frame would overflow the box by fScale.
            const double scale = result->fScale > 0 ? result->fScale : 1.0;
            if (length <= kMaxFittedLength)
                apiGetTextBound(qvtx::truncToInt(dlg->m_nVideoWidth / scale),
                                qvtx::truncToInt(dlg->m_nVideoHeight / scale), 0, 1, area, &fs, nullptr);
            else
                fs = kUnfittedFontSize;
            area->nFontSize = fs;
        }

        fs = qvtx::truncToInt(fs * result->fScale);
        // The block measure leaves its outputs alone for an alignment other than left, right or
        // center, which would leave such a text without a box. The renderer draws it left-aligned,
        // and the box does not depend on the alignment: it is measured all the same.
        if (length > 0)
            MeasureTextBlock(area, fs, &w, &h);
        else
            MeasureEmptyBox(area, fs, &w, &h);
        // The renderers draw at the working copy's size times fScale, so the copy takes the fitted
        // size before scaling; the scaled size would be scaled twice and overflow the box.
        if (result->nFontSize == 0)
            result->nFontSize = area->nFontSize;
        if (nInit)
            dlg->m_fCenterX = 2.0f;
    } else if (area->nType == kAreaColorRect || area->nType == kAreaImage || area->nType == kAreaVideo) {
        w = qvtx::truncToInt((1.0 - area->rtShow[0] - area->rtShow[2]) * dlg->m_nVideoWidth);
        h = qvtx::truncToInt((1.0 - area->rtShow[1] - area->rtShow[3]) * dlg->m_nVideoHeight);
    }

    // A box too large for the pictures a window keeps cannot be drawn or shown: the sizing fails and
    // the window keeps the box it had.
    if (!TextBoxFits(w, h, dlg->m_nAngle, dlg->m_nHandleSize)) {
        qvtx::win::debugPrintf("TextWnd CalcTextWndSizeMulti index:%d size:%d x %d is beyond the picture limits",
                               area->nIndex, w, h);
        return 0;
    }
    qvtx::win::debugPrintf("TextWnd CalcTextWndSizeMulti index:%d nInit:%d nFontSize:%d  size:%d x %d rtShow %.1f %.1f %.1f %.1f "
              "fScale:%.3f",
              area->nIndex, nInit, result->nFontSize, w, h, area->rtShow[0], area->rtShow[1], area->rtShow[2],
              area->rtShow[3], area->fScale);
    dlg->m_nTextWidth = w;
    dlg->m_nTextHeight = h;
    return 1;
}
