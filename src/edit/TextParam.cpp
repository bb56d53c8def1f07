#include "edit/TextParam.h"

#include "edit/UpdateChain.h"
#include "layout/TextMeasure.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "window/TextDlg.h"

#include <cstddef>
#include <cstring>

using qvtx::win::debugPrintf;
using qvtx::win::wideCopy;
using qvtx::win::wideLength;

static_assert(sizeof(TextParam) == 2300, "TextParam is 2300 bytes");
static_assert(offsetof(TextParam, nType) == 0);
static_assert(offsetof(TextParam, nIndex) == 4);
static_assert(offsetof(TextParam, nMotion) == 8);
static_assert(offsetof(TextParam, dMotionTime) == 12);
static_assert(offsetof(TextParam, dDelay) == 20);
static_assert(offsetof(TextParam, dDuration) == 28);
static_assert(offsetof(TextParam, dFadeInTime) == 36);
static_assert(offsetof(TextParam, dFadeOutTime) == 44);
static_assert(offsetof(TextParam, szText) == 52);
static_assert(offsetof(TextParam, szFontName) == 2100);
static_assert(offsetof(TextParam, nFontSize) == 2228);
static_assert(offsetof(TextParam, clrFont) == 2232);
static_assert(offsetof(TextParam, dAlpha) == 2236);
static_assert(offsetof(TextParam, nStrokeWidth) == 2244);
static_assert(offsetof(TextParam, clrStroke) == 2248);
static_assert(offsetof(TextParam, nShadow) == 2252);
static_assert(offsetof(TextParam, clrShadow) == 2256);
static_assert(offsetof(TextParam, bBold) == 2260);
static_assert(offsetof(TextParam, bItalic) == 2264);
static_assert(offsetof(TextParam, bUnderline) == 2268);
static_assert(offsetof(TextParam, nAlignment) == 2272);
static_assert(offsetof(TextParam, bVertical) == 2276);
static_assert(offsetof(TextParam, bUseBackClr) == 2280);
static_assert(offsetof(TextParam, clrBack) == 2284);
static_assert(offsetof(TextParam, dBackColorAlpha) == 2288);
static_assert(offsetof(TextParam, clrRect) == 2296);
static_assert(sizeof(TextParam::szText) / sizeof(WCHAR) == kTextCapacity);
static_assert(sizeof(TextParam::szFontName) / sizeof(WCHAR) == kNameCapacity);

namespace {

constexpr int kMaxTextLength = kTextCapacity - 1;

// Copies a fixed array of the record into the area's buffer of the same capacity. A value without
// a terminator inside its array is taken up to capacity - 1 units.
template <std::size_t N>
void CopyFixed(WCHAR (&to)[N], const WCHAR (&from)[N])
{
    wideCopy(to, N, from, wideLength(from, N));
}

// The record's alignment codes: 0 left, 1 center, 2 right. An area of another alignment reports 0,
// and a record of another code asks for left.
int AlignmentCode(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center:
        return 1;
    case TextAlignment::Right:
        return 2;
    case TextAlignment::Left:
    case TextAlignment::Other:
        break;
    }
    return 0;
}

TextAlignment AlignmentOfCode(int code)
{
    return code == 1 ? TextAlignment::Center : code == 2 ? TextAlignment::Right : TextAlignment::Left;
}

const WCHAR* AlignmentName(TextAlignment alignment)
{
    return alignment == TextAlignment::Center ? u"center" : alignment == TextAlignment::Right ? u"right" : u"left";
}

bool ValidAreaIndex(const CTextDlg* dlg, int index)
{
    return index >= 1 && index <= dlg->m_bHasTextArea && dlg->m_pTextArea;
}

// Makes the box's present centre its anchor, as fractions of the video frame. A frame without a
// size has no fractions: the anchor stays.
void AnchorAtPresentCentre(CTextDlg* dlg)
{
    if (dlg->m_nVideoWidth <= 0 || dlg->m_nVideoHeight <= 0)
        return;
    RECT w{}, p{};
    dlg->GetWindowRect(&w);
    GetWindowRect(dlg->m_hParentWnd, &p);
    double cx = (w.left - dlg->m_nVideoLeft - p.left) + (w.right - w.left) * 0.5 + 0.5;
    double cy = (w.top - dlg->m_nVideoTop - p.top) + (w.bottom - w.top) * 0.5 + 0.5;
    dlg->m_fCenterX = static_cast<float>(cx / dlg->m_nVideoWidth);
    dlg->m_fCenterY = static_cast<float>(cy / dlg->m_nVideoHeight);
}

} // namespace

int GetTextWndTextParam(CTextDlg* dlg, int index, TextParam* out)
{
    if (!dlg || !ValidAreaIndex(dlg, index) || !out)
        return 0;
    const TextArea* area = dlg->m_pTextArea;
    out->nIndex = area->nIndex;
    out->nType = area->nType == kAreaVideo ? kAreaImage : area->nType;
    out->nMotion = area->nMotion;
    out->dMotionTime = area->dMotionTime;
    out->dDelay = area->dDelay;
    out->dDuration = area->dDuration;
    out->dFadeInTime = area->dFadeInTime;
    out->dFadeOutTime = area->dFadeOutTime;
    if (area->nType == kAreaText) {
        CopyFixed(out->szText, area->szText);
        if (area->szFontName[0])
            CopyFixed(out->szFontName, area->szFontName);
        else
            wideCopy(out->szFontName, kNameCapacity, u"Times New Roman");
        out->nFontSize = area->nFontSize;
        out->clrFont = area->clrFont;
        out->dAlpha = area->dAlpha;
        out->nStrokeWidth = area->nStrokeWidth;
        out->clrStroke = area->clrStroke;
        out->nShadow = area->nShadow;
        out->clrShadow = area->clrShadow;
        out->bBold = area->bBold;
        out->bItalic = area->bItalic;
        out->bUnderline = area->bUnderline;
        out->bVertical = area->bVertical;
        out->bUseBackClr = area->bUseBackClr;
        out->clrBack = area->clrBack;
        out->dBackColorAlpha = area->dBackColorAlpha;
        out->nAlignment = AlignmentCode(AlignmentOf(area));
        debugPrintf("TextWnd GetTextWndTextParam index:%d nFontSize:%d", index, area->nFontSize);
    } else if (area->nType == kAreaColorRect) {
        out->clrRect = area->clrRect;
    }
    return 1;
}

int UpdateTextWndTextParam(CTextDlg* dlg, int, const TextParam* param)
{
    if (!dlg || dlg->m_bHasTextArea < 1 || !dlg->m_pTextArea || !param)
        return 0;
    debugPrintf("TextWnd UpdateTextWndTextParam index:%d nFontSize:%d \n", 1, param->nFontSize);
    UpdateRollback rollback(dlg);
    TextArea* area = dlg->m_pTextArea;
    // Duration and fades can be read but not changed.
    area->nMotion = param->nMotion;
    area->dMotionTime = param->dMotionTime;
    area->dDelay = param->dDelay;
    if (area->nType == kAreaText) {
        const TextAlignment alignment = AlignmentOfCode(param->nAlignment);
        // A new alignment anchors the box where it is now, so that it does not jump.
        if (alignment != AlignmentOf(area))
            AnchorAtPresentCentre(dlg);
        CopyFixed(area->szText, param->szText);
        CopyFixed(area->szFontName, param->szFontName);
        area->nFontSize = param->nFontSize;
        area->clrFont = param->clrFont;
        area->dAlpha = param->dAlpha;
        area->nStrokeWidth = param->nStrokeWidth;
        area->clrStroke = param->clrStroke;
        area->nShadow = param->nShadow;
        area->clrShadow = param->clrShadow;
        area->bBold = param->bBold;
        area->bItalic = param->bItalic;
        area->bUnderline = param->bUnderline;
        area->bVertical = param->bVertical;
        wideCopy(area->szAlignment, kNameCapacity, AlignmentName(alignment));
        area->bUseBackClr = param->bUseBackClr;
        area->clrBack = param->clrBack;
        area->dBackColorAlpha = param->dBackColorAlpha;
    } else if (area->nType == kAreaColorRect) {
        area->clrRect = param->clrRect;
    }
    return RunUpdateChain(dlg, AnchorRounding::Double, rollback);
}

int UpdateText(CTextDlg* dlg, int index, const WCHAR* text)
{
    if (!dlg || !ValidAreaIndex(dlg, index) || dlg->m_pTextArea->nType != kAreaText)
        return 0;
    TextArea* area = dlg->m_pTextArea;
    std::size_t length = text ? wideLength(text, kMaxTextLength + 1) : 0;
    if (length > static_cast<std::size_t>(kMaxTextLength)) {
        OutputDebugStringW(u"UpdateText More than max length");
        return 0;
    }
    UpdateRollback rollback(dlg);
    std::size_t lead = 0;
    while (lead < length && qvtx::win::isWideSpace(text[lead]))
        ++lead;
    if (lead == length)
        area->szText[0] = 0;
    else
        wideCopy(area->szText, kTextCapacity, text, length);
    return RunUpdateChain(dlg, AnchorRounding::Single, rollback);
}

int SetVertical(CTextDlg* dlg, int vertical)
{
    if (!dlg || vertical == dlg->m_bVertical)
        return 1;
    UpdateRollback rollback(dlg);
    dlg->m_bVertical = vertical;
    if (dlg->m_pTextArea)
        dlg->m_pTextArea->bVertical = vertical;
    // Reapplying the same text runs the chain, which lays the box out for the new direction. A text
    // box that cannot be laid out that way stays as it was, and the switch fails.
    TextParam param;
    std::memset(&param, 0, sizeof param);
    if (GetTextWndTextParam(dlg, 1, &param) && !UpdateText(dlg, 1, param.szText) && dlg->m_pTextArea &&
        dlg->m_pTextArea->nType == kAreaText) {
        rollback.Restore();
        return 0;
    }
    return 1;
}
