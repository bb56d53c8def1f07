// Introspection for tools and host developers: a plain copy of what a control and one of its boxes
// hold, so that nothing outside the library needs the layout of its records or windows.
#include "QVTXTextCtrl.h"
#include "api/ExportGuard.h"
#include "layout/TextMeasure.h"
#include "platform/afx/ModuleState.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

#include <cstring>
#include <memory>

namespace {

template <typename To, typename From>
void CopyArray(To& to, const From& from)
{
    static_assert(sizeof to == sizeof from, "the public array has the record's capacity");
    std::memcpy(to, from, sizeof to);
}

void CopyRect(const RECT& r, int32_t out[4])
{
    out[0] = r.left;
    out[1] = r.top;
    out[2] = r.right;
    out[3] = r.bottom;
}

void FillArea(QvtxAreaState& out, const TextArea& a)
{
    out.nType = a.nType;
    out.nIndex = a.nIndex;
    CopyArray(out.rtShow, a.rtShow);
    out.nMotion = a.nMotion;
    out.dMotionTime = a.dMotionTime;
    out.dDelay = a.dDelay;
    out.dDuration = a.dDuration;
    out.dFadeInTime = a.dFadeInTime;
    out.dFadeOutTime = a.dFadeOutTime;
    CopyArray(out.szText, a.szText);
    CopyArray(out.szFontFile, a.szFontFile);
    CopyArray(out.szFontName, a.szFontName);
    out.nFontSize = a.nFontSize;
    out.fScale = a.fScale;
    out.clrFont = a.clrFont;
    out.nMaxNum = a.nMaxNum;
    CopyArray(out.szAlignment, a.szAlignment);
    out.dAlpha = a.dAlpha;
    out.nStrokeWidth = a.nStrokeWidth;
    out.clrStroke = a.clrStroke;
    out.nAngle = a.nAngle;
    out.nShadow = a.nShadow;
    out.clrShadow = a.clrShadow;
    out.bMultiLine = a.bMultiLine;
    out.bBold = a.bBold;
    out.bItalic = a.bItalic;
    out.bUnderline = a.bUnderline;
    out.bVertical = a.bVertical;
    out.bUseBackClr = a.bUseBackClr;
    out.clrBack = a.clrBack;
    out.dBackColorAlpha = a.dBackColorAlpha;
    out.clrRect = a.clrRect;
    CopyArray(out.szImagePath, a.szImagePath);
    CopyArray(out.szVideoPath, a.szVideoPath);
    CopyArray(out.szThumbPath, a.szThumbPath);
}

void FillWindow(QvtxWindowState& out, CTextDlg& w)
{
    RECT rect{};
    w.GetWindowRect(&rect);
    CopyRect(rect, out.rect);
    out.m_nTextWidth = w.m_nTextWidth;
    out.m_nTextHeight = w.m_nTextHeight;
    out.m_nHandleSize = w.m_nHandleSize;
    out.m_nVideoWidth = w.m_nVideoWidth;
    out.m_nVideoHeight = w.m_nVideoHeight;
    out.m_nVideoLeft = w.m_nVideoLeft;
    out.m_nVideoTop = w.m_nVideoTop;
    out.m_nAngle = w.m_nAngle;
    out.m_bSelected = w.m_bSelected;
    out.m_bEditing = w.m_bEditing;
    out.m_bFixed = w.m_bFixed;
    out.m_nCaretPos = w.m_nCaretPos;
    out.m_bMoving = w.m_bMoving;
    out.m_nHitTest = w.m_nHitTest;
    out.m_bHasFocus = w.m_bHasFocus;
    out.m_nOffsetX = w.m_nOffsetX;
    out.m_nOffsetY = w.m_nOffsetY;
    out.m_fCenterX = w.m_fCenterX;
    out.m_fCenterY = w.m_fCenterY;
    out.nFontSize = w.m_pTextListResult ? w.m_pTextListResult->nFontSize : 0;
    out.drawnFontSize = w.m_pTextListResult ? DrawnFontSize(w.m_pTextListResult) : 0;
    out.visible = IsWindowVisible(w.GetSafeHwnd()) ? 1 : 0;
    out.hasTextArea = w.m_pTextArea ? 1 : 0;
    if (w.m_pTextArea)
        FillArea(out.m_pTextArea, *w.m_pTextArea);
}

void FillControl(QvtxState& out, const SubtitleCtrl& c)
{
    out.nCount = c.nCount;
    out.nBgCount = c.nBgCount;
    out.fWidth = c.fWidth;
    out.fHeight = c.fHeight;
    out.fCenterX = c.fCenterX;
    out.fCenterY = c.fCenterY;
    out.nFocusIndex = c.nFocusIndex;
    out.nOnlySaveImg = c.nOnlySaveImg;
    out.bBgStretchMode = c.bBgStretchMode;
    RECT host{};
    GetWindowRect(c.hParent, &host);
    CopyRect(host, out.host);
    out.focus = -1;
    const HWND focus = GetFocus();
    for (int i = 0; i < c.nCount && out.focus < 0; ++i)
        if (c.pAreas[i].pTextDlg && focus && c.pAreas[i].pTextDlg->GetSafeHwnd() == focus)
            out.focus = i;
    out.hasBackground = c.pBackground ? 1 : 0;
    if (c.pBackground) {
        CopyArray(out.szBgImagePath, c.pBackground->szImagePath);
        out.nStretch = c.pBackground->nStretch;
        CopyArray(out.rtStretch, c.pBackground->rtStretch);
    }
}

} // namespace

extern "C" QVTX_API int qvtxHostGetState(SubtitleCtrl* ctrl, int index, QvtxState* state)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    if (!IsUsableControl(ctrl))
        return 0;
    if (!state || state->size != sizeof(QvtxState)) {
        qvtx::win::debugPrintf("qvtxHostGetState refused: %s", state ? "the state's size is not sizeof(QvtxState)"
                                                                      : "a null state");
        return 0;
    }
    if (index != -1 && (index < 0 || index >= ctrl->nCount)) {
        qvtx::win::debugPrintf("qvtxHostGetState refused: index %d is neither -1 nor an area of the control (it has "
                               "%d)",
                               index, ctrl->nCount);
        return 0;
    }
    // Built apart and copied out whole, so that a refused call leaves the caller's record alone.
    auto out = std::make_unique<QvtxState>();
    std::memset(out.get(), 0, sizeof(QvtxState));
    out->size = sizeof(QvtxState);
    FillControl(*out, *ctrl);
    out->index = index;
    out->refusedCalls = RefusedCalls();
    if (index >= 0) {
        const TextArea& area = ctrl->pAreas[index];
        FillArea(out->area, area);
        if (area.pTextDlg) {
            out->hasWindow = 1;
            FillWindow(out->window, *area.pTextDlg);
        }
    }
    std::memcpy(state, out.get(), sizeof(QvtxState));
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}
