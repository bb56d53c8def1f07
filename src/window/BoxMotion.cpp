/*
 * Passes a box's events to the host callbacks and writes its position back into the dialog's
 * fields. It keeps no state of its own. KeepOffsets measures from the stored m_rtParent, while
 * KeepCentre asks for the host's rectangle afresh.
 */
#include "window/BoxMotion.h"

#include "platform/win/Desktop.h"
#include "window/TextDlg.h"

// Without an area the result is 0, the same as for an area whose nIndex is 0.
int AreaIndexOf(const CTextDlg* dlg)
{
    return dlg->m_pTextArea ? dlg->m_pTextArea->nIndex : 0;
}

void FireMouseEvent(CTextDlg* dlg, int event, POINT screen)
{
    if (dlg->m_pfnMouseEvent)
        dlg->m_pfnMouseEvent(AreaIndexOf(dlg), event, screen.x, screen.y, dlg->m_pMouseEventUser);
}

void FireSizeChanged(CTextDlg* dlg)
{
    if (!dlg->m_pfnChangeEvent)
        return;
    double left = 0, top = 0, right = 0, bottom = 0;
    dlg->GetShowRect(&left, &top, &right, &bottom);
    dlg->m_pfnChangeEvent(AreaIndexOf(dlg), 0, left, top, right, bottom, dlg->m_pChangeEventUser);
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
