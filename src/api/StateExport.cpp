// Introspection for tools and host developers: a plain copy of what a control and one of its boxes
// hold, so that nothing outside the library needs the layout of its records or windows.
#include "QVTXTextCtrl.h"
#include "api/ExportGuard.h"
#include "layout/TextMeasure.h"
#include "platform/afx/ModuleState.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
#include "template/AreaFields.h"
#include "template/RecordLayout.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace {

template <typename To, typename From>
void CopyArray(To& to, const From& from)
{
    static_assert(sizeof to == sizeof from, "the public array has the record's capacity");
    std::memcpy(to, from, sizeof to);
}

template <typename T>
void CopyField(T& to, const T& from)
{
    to = from;
}

template <typename T, std::size_t N>
void CopyField(T (&to)[N], const T (&from)[N])
{
    std::copy(from, from + N, to);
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
#define QVTX_COPY_FIELD(member, kind, ...) QVTX_IN_AREA_##kind(CopyField(out.member, a.member);)
    QVTX_AREA_FIELDS(QVTX_COPY_FIELD)
#undef QVTX_COPY_FIELD
}

#define QVTX_AREA_STATE_STEP(member, kind, ...) QVTX_IN_AREA_##kind(QVTX_CHAIN_FIELD(chain, QvtxAreaState, member))
static_assert(HoldsFields<QvtxAreaState>(alignof(std::max_align_t),
                                         [](FieldChain& chain) { QVTX_AREA_FIELDS(QVTX_AREA_STATE_STEP) }),
              "QvtxAreaState declares the fields of AreaFields.h in their order");
#undef QVTX_AREA_STATE_STEP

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
