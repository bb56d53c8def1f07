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

// Both parameters are references to arrays, so sizeof gives the size of the whole array and not of
// a pointer. A capacity changed on one side stops the build. The check compares bytes, not element
// types, so those have to be kept alike by hand.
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
    const BoxGeometry& g = w.Geometry();
    const EditingState& e = w.Edit();
    const InputState& in = w.Input();
    const AreaCopies& areas = w.Areas();
    RECT rect{};
    w.GetWindowRect(&rect);
    CopyRect(rect, out.rect);
    out.m_nTextWidth = g.m_nTextWidth;
    out.m_nTextHeight = g.m_nTextHeight;
    out.m_nHandleSize = g.m_nHandleSize;
    out.m_nVideoWidth = g.m_video.width;
    out.m_nVideoHeight = g.m_video.height;
    out.m_nVideoLeft = g.m_video.left;
    out.m_nVideoTop = g.m_video.top;
    out.m_nAngle = g.m_nAngle;
    out.m_bSelected = e.m_bSelected;
    out.m_bEditing = e.m_bEditing;
    out.m_bFixed = g.m_bFixed;
    out.m_nCaretPos = e.m_nCaretPos;
    out.m_bMoving = in.m_bMoving;
    out.m_nHitTest = in.m_nHitTest;
    out.m_bHasFocus = in.m_bHasFocus;
    out.m_nOffsetX = g.m_nOffsetX;
    out.m_nOffsetY = g.m_nOffsetY;
    out.m_fCenterX = g.m_fCenterX;
    out.m_fCenterY = g.m_fCenterY;
    out.nFontSize = areas.m_pTextListResult ? areas.m_pTextListResult->nFontSize : 0;
    out.drawnFontSize = areas.m_pTextListResult ? DrawnFontSize(&*areas.m_pTextListResult) : 0;
    out.visible = IsWindowVisible(w.GetSafeHwnd()) ? 1 : 0;
    out.hasTextArea = areas.m_pTextArea ? 1 : 0;
    if (areas.m_pTextArea)
        FillArea(out.m_pTextArea, *areas.m_pTextArea);
    out.m_nAnchorPos = e.m_nAnchorPos;
    RECT caret{};
    w.CaretOnScreen(&caret);
    CopyRect(caret, out.caret);
    out.composing = e.m_composition ? 1 : 0;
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
    // The index of the box whose window really has the keyboard focus, or -1 if none has. It is
    // worked out apart from nFocusIndex, the control's own note, so the two may differ.
    out.focus = -1;
    const HWND focus = GetFocus();
    // The test for a focus window keeps a box without a window handle from matching when nothing
    // has the focus. The loop ends at the first match, because focus is then no longer negative.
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
