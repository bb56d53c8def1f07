// The library's exported functions: each makes the library's module state current, checks its
// control and area, and hands the work to the area's window.
#include "api/ExportGuard.h"
#include "platform/afx/ModuleState.h"
#include "platform/win/DebugFormat.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"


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
    for (int i = 0; i < ctrl->nCount; ++i) {
        if (CTextDlg* dlg = ctrl->pAreas[i].pTextDlg)
            apply(dlg);
    }
    return 1;
}

// Stores a host callback and its user pointer in every window of the control.
template <typename Proc>
int SetCallback(SubtitleCtrl* ctrl, Proc HostCallbacks::*slot, void* HostCallbacks::*userSlot, Proc proc, void* user,
                const char* caller = __builtin_FUNCTION())
{
    return ForEachWindow(
        ctrl,
        [&](CTextDlg* dlg) {
            HostCallbacks callbacks = dlg->Callbacks();
            callbacks.*slot = proc;
            callbacks.*userSlot = user;
            dlg->SetCallbacks(callbacks);
        },
        caller);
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
    if (!dlg || !dlg->Areas().m_pTextArea)
        return 0.0f;
    return static_cast<float>(dlg->Areas().m_pTextArea->fScale);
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
    return dlg ? dlg->Geometry().m_nAngle : 0;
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
    return dlg ? dlg->SetFocusStatus(focus) : 0;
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
    return dlg ? dlg->UpdateCurSel(position) : 0;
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
    return dlg ? dlg->KeepAspect(keep) : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetMouseEventFun(SubtitleCtrl* ctrl, MouseEventProc proc, void* user)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return SetCallback(ctrl, &HostCallbacks::m_pfnMouseEvent, &HostCallbacks::m_pMouseEventUser, proc, user);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetFocusEventFun(SubtitleCtrl* ctrl, FocusEventProc proc, void* user)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return SetCallback(ctrl, &HostCallbacks::m_pfnFocusEvent, &HostCallbacks::m_pFocusEventUser, proc, user);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndKillFocusEventFun(SubtitleCtrl* ctrl, KillFocusEventProc proc, void* user)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return SetCallback(ctrl, &HostCallbacks::m_pfnKillFocusEvent, &HostCallbacks::m_pKillFocusEventUser, proc, user);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetTextChangeEventFun(SubtitleCtrl* ctrl, TextChangeEventProc proc, void* user)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return SetCallback(ctrl, &HostCallbacks::m_pfnTextChangeEvent, &HostCallbacks::m_pTextChangeEventUser, proc, user);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetChangeEventFun(SubtitleCtrl* ctrl, ChangeEventProc proc, void* user)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    return SetCallback(ctrl, &HostCallbacks::m_pfnChangeEvent, &HostCallbacks::m_pChangeEventUser, proc, user);
} catch (...) {
    return ExportFailed(__func__, 0);
}

} // extern "C"
