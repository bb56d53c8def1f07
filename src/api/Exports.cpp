// The library's exported functions: each makes the library's module state current, checks its
// control and area, and hands the work to the area's window.
#include "api/ExportGuard.h"
#include "edit/EditTable.h"
#include "layout/TextMeasure.h"
#include "platform/afx/ModuleState.h"
#include "platform/win/DebugFormat.h"
#include "window/BoxMotion.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

#include <algorithm>

using qvtx::win::debugPrintf;

namespace {

bool ValidIndex(const SubtitleCtrl* ctrl, int index, const char* caller = __builtin_FUNCTION())
{
    if (!IsUsableControl(ctrl, caller))
        return false;
    if (index >= 0 && index < ctrl->nCount)
        return true;
    debugPrintf("%s refused: index %d is not an area of the control (it has %d)", caller, index, ctrl->nCount);
    return false;
}

// Calls `apply` on every window of the control.
template <typename Apply>
int ForEachWindow(SubtitleCtrl* ctrl, Apply apply, const char* caller = __builtin_FUNCTION())
{
    if (!IsUsableControl(ctrl, caller))
        return 0;
    // Areas without a window are skipped, as happens over a stretched background, where only the
    // first area has one. The result is 1 even if no window was reached.
    for (int i = 0; i < ctrl->nCount; ++i) {
        if (CTextDlg* dlg = ctrl->pAreas[i].pTextDlg)
            apply(dlg);
    }
    return 1;
}

} // namespace

extern "C" {

QVTX_API int DestoryTextWnd(SubtitleCtrl* ctrl)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    return call && DestroyControl(ctrl) ? 1 : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndGetWindowCount(SubtitleCtrl* ctrl)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return IsUsableControl(ctrl) ? ctrl->nCount : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API HWND TextWndGetWindowHwnd(SubtitleCtrl* ctrl, int index)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return static_cast<HWND>(nullptr);
    CTextDlg* dlg = AreaWindow(ctrl, index);
    return dlg ? dlg->GetSafeHwnd() : nullptr;
} catch (...) {
    return ExportFailed(__func__, static_cast<HWND>(nullptr));
}

QVTX_API float TextWndGetScale(SubtitleCtrl* ctrl, int index)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0.0f;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg || !dlg->m_pTextArea)
        return 0.0f;
    return static_cast<float>(dlg->m_pTextArea->fScale);
} catch (...) {
    return ExportFailed(__func__, 0.0f);
}

QVTX_API int TextWndGetAngle(SubtitleCtrl* ctrl, int index)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    return dlg ? dlg->m_nAngle : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndShow(SubtitleCtrl* ctrl, int index, int show)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    if (!ValidIndex(ctrl, index))
        return 0;
    if (ctrl->nOnlySaveImg)
        return 1;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg)
        return 0;
    dlg->ShowWindow(show ? SW_SHOW : SW_HIDE);
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetFocusStatus(SubtitleCtrl* ctrl, int index, int focus)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg)
        return 0;
    const int selected = dlg->m_bSelected, editing = dlg->m_bEditing, caretShow = dlg->m_bCaretShow;
    dlg->m_bSelected = focus;
    if (focus == 0) {
        dlg->m_bEditing = 0;
        dlg->m_bCaretShow = 0;
        // A blink left running would draw the caret again in a box no longer edited.
        StopCaretBlink(dlg);
    }
    if (!RedrawArea(dlg)) {
        dlg->m_bSelected = selected;
        dlg->m_bEditing = editing;
        dlg->m_bCaretShow = caretShow;
        RedrawArea(dlg);
        return 0;
    }
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndUpdateCurSel(SubtitleCtrl* ctrl, int index, int position)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg)
        return 0;
    if (dlg->m_pTextArea && dlg->m_pTextArea->bVertical)
        return 1;
    const int caretShow = dlg->m_bCaretShow, caretPos = dlg->m_nCaretPos;
    dlg->m_bCaretShow = 1;
    // The caret indexes the text: a position outside it would make the renderer read outside it,
    // and one inside a character would split it.
    const int length = dlg->m_pTextArea ? static_cast<int>(AreaTextLength(dlg->m_pTextArea)) : 0;
    const std::u16string_view text(dlg->m_pTextArea ? dlg->m_pTextArea->szText : u"", std::size_t(length));
    dlg->m_nCaretPos = CaretBetweenCharacters(text, std::clamp(position, 0, length));
    if (!RedrawArea(dlg)) {
        dlg->m_bCaretShow = caretShow;
        dlg->m_nCaretPos = caretPos;
        RedrawArea(dlg);
        return 0;
    }
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetAllFocusStatus(SubtitleCtrl* ctrl)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return IsUsableControl(ctrl) ? 1 : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndKeepAspect(SubtitleCtrl* ctrl, int index, int keep)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg)
        return 0;
    dlg->m_bKeepAspect = keep;
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetMouseEventFun(SubtitleCtrl* ctrl, MouseEventProc proc, void* user)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return ForEachWindow(ctrl, [&](CTextDlg* dlg) {
        dlg->m_pfnMouseEvent = proc;
        dlg->m_pMouseEventUser = user;
    });
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetFocusEventFun(SubtitleCtrl* ctrl, FocusEventProc proc, void* user)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return ForEachWindow(ctrl, [&](CTextDlg* dlg) {
        dlg->m_pfnFocusEvent = proc;
        dlg->m_pFocusEventUser = user;
    });
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndKillFocusEventFun(SubtitleCtrl* ctrl, KillFocusEventProc proc, void* user)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return ForEachWindow(ctrl, [&](CTextDlg* dlg) {
        dlg->m_pfnKillFocusEvent = proc;
        dlg->m_pKillFocusEventUser = user;
    });
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetTextChangeEventFun(SubtitleCtrl* ctrl, TextChangeEventProc proc, void* user)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return ForEachWindow(ctrl, [&](CTextDlg* dlg) {
        dlg->m_pfnTextChangeEvent = proc;
        dlg->m_pTextChangeEventUser = user;
    });
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetChangeEventFun(SubtitleCtrl* ctrl, ChangeEventProc proc, void* user)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return ForEachWindow(ctrl, [&](CTextDlg* dlg) {
        dlg->m_pfnChangeEvent = proc;
        dlg->m_pChangeEventUser = user;
    });
} catch (...) {
    return ExportFailed(__func__, 0);
}

} // extern "C"
