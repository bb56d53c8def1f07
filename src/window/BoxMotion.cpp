#include "window/BoxMotion.h"

#include "platform/win/Desktop.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

// Without an area the result is 0, the same as for an area whose nIndex is 0.
int AreaIndexOf(const CTextDlg* dlg)
{
    return dlg->m_pTextArea ? dlg->m_pTextArea->nIndex : 0;
}

namespace {
// Checked right before the host's code runs: what the library does to get there (a log line the
// host's sink receives) may already have given the control up.
bool Heard(const CTextDlg* dlg, const void* callback)
{
    return callback && !ControlGoing(dlg->m_pCtrl);
}
} // namespace

void FireMouseEvent(CTextDlg* dlg, int event, POINT screen)
{
    if (Heard(dlg, reinterpret_cast<const void*>(dlg->m_pfnMouseEvent)))
        dlg->m_pfnMouseEvent(AreaIndexOf(dlg), event, screen.x, screen.y, dlg->m_pMouseEventUser);
}

void FireSizeChanged(CTextDlg* dlg)
{
    if (!dlg->m_pfnChangeEvent)
        return;
    double left = 0, top = 0, right = 0, bottom = 0;
    dlg->GetShowRect(&left, &top, &right, &bottom);
    if (Heard(dlg, reinterpret_cast<const void*>(dlg->m_pfnChangeEvent)))
        dlg->m_pfnChangeEvent(AreaIndexOf(dlg), 0, left, top, right, bottom, dlg->m_pChangeEventUser);
}

bool MoveAllowed(CTextDlg* dlg, const RECT& r)
{
    if (!dlg->m_pfnChangeEvent)
        return !ControlGoing(dlg->m_pCtrl);
    double left = 0, top = 0, right = 0, bottom = 0;
    dlg->GetShowRectOf(r, &left, &top, &right, &bottom);
    if (!Heard(dlg, reinterpret_cast<const void*>(dlg->m_pfnChangeEvent)))
        return false;
    const int answer = dlg->m_pfnChangeEvent(AreaIndexOf(dlg), 1, left, top, right, bottom, dlg->m_pChangeEventUser);
    return answer == 1 && !ControlGoing(dlg->m_pCtrl);
}

void FireTextChanged(CTextDlg* dlg, const WCHAR* text)
{
    if (Heard(dlg, reinterpret_cast<const void*>(dlg->m_pfnTextChangeEvent)))
        dlg->m_pfnTextChangeEvent(AreaIndexOf(dlg), text, dlg->m_pTextChangeEventUser);
}

void FireFocusEvent(CTextDlg* dlg)
{
    if (Heard(dlg, reinterpret_cast<const void*>(dlg->m_pfnFocusEvent)))
        dlg->m_pfnFocusEvent(AreaIndexOf(dlg), dlg->m_pFocusEventUser);
}

void FireKillFocusEvent(CTextDlg* dlg)
{
    if (Heard(dlg, reinterpret_cast<const void*>(dlg->m_pfnKillFocusEvent)))
        dlg->m_pfnKillFocusEvent(AreaIndexOf(dlg), dlg->m_pKillFocusEventUser);
}

void KeepOffsets(CTextDlg* dlg, const RECT& r)
{
    dlg->m_nOffsetX = r.left - dlg->m_rtParent.left;
    dlg->m_nOffsetY = r.top - dlg->m_rtParent.top;
}

void KeepCentre(CTextDlg* dlg, const RECT& r)
{
    if (dlg->m_nVideoWidth <= 0 || dlg->m_nVideoHeight <= 0)
        return;
    RECT p{};
    GetWindowRect(dlg->m_hParentWnd, &p);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // With a width of 200, r.left 300, p.left 100 and m_nVideoLeft 50, x is 250, or 0.5 of a frame
    // 500 wide.
    const double x = width / 2 - dlg->m_nVideoLeft - p.left + r.left;
    const double y = r.top - dlg->m_nVideoTop - p.top + height * 0.5 + 0.5;
    dlg->m_fCenterX = static_cast<float>(x / dlg->m_nVideoWidth);
    dlg->m_fCenterY = static_cast<float>(y / dlg->m_nVideoHeight);
}

void StopCaretBlink(CTextDlg* dlg)
{
    dlg->KillTimer(kTimerCaretBlink);
}

// Starting it again under the same id replaces the running timer and restarts the period.
void StartCaretBlink(CTextDlg* dlg)
{
    dlg->SetTimer(kTimerCaretBlink, kCaretBlinkPeriod, nullptr);
}
