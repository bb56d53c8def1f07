#include "window/ControlState.h"

#include "edit/UpdateChain.h"
#include "platform/win/Hooks.h"
#include "window/TextDlg.h"

SubtitleCtrl* g_pSubtitleCtrl = nullptr;
HHOOK g_hMouseHook = nullptr;
HHOOK g_hKeyboardHook = nullptr;
SubtitleCtrl* g_pHookOwner = nullptr;
float g_fDpi = 1.0f;
std::int64_t g_nLastLButtonDownTime = 0;
POINT g_ptLastLButtonDown{0, 0};

void RemoveHooks()
{
    if (g_hMouseHook) {
        UnhookWindowsHookEx(g_hMouseHook);
        g_hMouseHook = nullptr;
    }
    if (g_hKeyboardHook) {
        UnhookWindowsHookEx(g_hKeyboardHook);
        g_hKeyboardHook = nullptr;
    }
    g_pHookOwner = nullptr;
}

CTextDlg* AreaWindow(SubtitleCtrl* ctrl, int index)
{
    if (!ctrl || index < 0 || index >= ctrl->nCount || !ctrl->pAreas)
        return nullptr;
    return ctrl->pAreas[index].pTextDlg;
}

void RedrawArea(CTextDlg* dlg)
{
    RenderTextWindow(dlg);
    dlg->UpdateTextWndLayer();
}

void SelectAllAreas()
{
    SubtitleCtrl* ctrl = g_pSubtitleCtrl;
    if (!ctrl)
        return;
    for (int i = 0; i < ctrl->nCount; ++i) {
        CTextDlg* dlg = ctrl->pAreas[i].pTextDlg;
        if (dlg && dlg->m_bFixed == 0) {
            dlg->m_bSelected = 1;
            RedrawArea(dlg);
        }
    }
}

int RaiseAllWindows(int, SubtitleCtrl* ctrl)
{
    if (!ctrl || ctrl->nCount <= 0 || !ctrl->pAreas[ctrl->nCount - 1].pTextDlg)
        return 0;
    for (int i = 0; i < ctrl->nCount; ++i) {
        if (CTextDlg* dlg = ctrl->pAreas[i].pTextDlg)
            dlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    return 1;
}
