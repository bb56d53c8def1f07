#include "window/BoxMotion.h"

#include "platform/win/Desktop.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

int AreaIndexOf(const CTextDlg* dlg)
{
    const std::optional<TextArea>& area = dlg->Areas().m_pTextArea;
    return area ? area->nIndex : 0;
}

namespace {
// Checked right before the host's code runs: what the library does to get there (a log line the
// host's sink receives) may already have given the control up.
bool Heard(const CTextDlg* dlg, const void* callback)
{
    return callback && !ControlGoing(dlg->Host().m_pCtrl);
}
} // namespace

void FireMouseEvent(CTextDlg* dlg, int event, POINT screen)
{
    const HostCallbacks& c = dlg->Callbacks();
    if (Heard(dlg, reinterpret_cast<const void*>(c.m_pfnMouseEvent)))
        c.m_pfnMouseEvent(AreaIndexOf(dlg), event, screen.x, screen.y, c.m_pMouseEventUser);
}

void FireSizeChanged(CTextDlg* dlg)
{
    const HostCallbacks& c = dlg->Callbacks();
    if (!c.m_pfnChangeEvent)
        return;
    double left = 0, top = 0, right = 0, bottom = 0;
    dlg->GetShowRect(&left, &top, &right, &bottom);
    if (Heard(dlg, reinterpret_cast<const void*>(c.m_pfnChangeEvent)))
        c.m_pfnChangeEvent(AreaIndexOf(dlg), 0, left, top, right, bottom, c.m_pChangeEventUser);
}

bool MoveAllowed(CTextDlg* dlg, const RECT& r)
{
    const HostCallbacks& c = dlg->Callbacks();
    if (!c.m_pfnChangeEvent)
        return !ControlGoing(dlg->Host().m_pCtrl);
    double left = 0, top = 0, right = 0, bottom = 0;
    dlg->GetShowRectOf(r, &left, &top, &right, &bottom);
    if (!Heard(dlg, reinterpret_cast<const void*>(c.m_pfnChangeEvent)))
        return false;
    const int answer = c.m_pfnChangeEvent(AreaIndexOf(dlg), 1, left, top, right, bottom, c.m_pChangeEventUser);
    return answer == 1 && !ControlGoing(dlg->Host().m_pCtrl);
}

void FireTextChanged(CTextDlg* dlg, const WCHAR* text)
{
    const HostCallbacks& c = dlg->Callbacks();
    if (Heard(dlg, reinterpret_cast<const void*>(c.m_pfnTextChangeEvent)))
        c.m_pfnTextChangeEvent(AreaIndexOf(dlg), text, c.m_pTextChangeEventUser);
}

void FireFocusEvent(CTextDlg* dlg)
{
    const HostCallbacks& c = dlg->Callbacks();
    if (Heard(dlg, reinterpret_cast<const void*>(c.m_pfnFocusEvent)))
        c.m_pfnFocusEvent(AreaIndexOf(dlg), c.m_pFocusEventUser);
}

void FireKillFocusEvent(CTextDlg* dlg)
{
    const HostCallbacks& c = dlg->Callbacks();
    if (Heard(dlg, reinterpret_cast<const void*>(c.m_pfnKillFocusEvent)))
        c.m_pfnKillFocusEvent(AreaIndexOf(dlg), c.m_pKillFocusEventUser);
}

void CTextDlg::KeepOffsets(const RECT& r)
{
    m_box.geometry.m_nOffsetX = r.left - m_rtParent.left;
    m_box.geometry.m_nOffsetY = r.top - m_rtParent.top;
}

void CTextDlg::KeepCentre(const RECT& r)
{
    BoxGeometry& g = m_box.geometry;
    const VideoFrame& v = g.m_video;
    if (v.width <= 0 || v.height <= 0)
        return;
    RECT p{};
    ::GetWindowRect(m_host.m_hParentWnd, &p);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const double x = width / 2 - v.left - p.left + r.left;
    const double y = r.top - v.top - p.top + height * 0.5 + 0.5;
    g.m_fCenterX = static_cast<float>(x / v.width);
    g.m_fCenterY = static_cast<float>(y / v.height);
}

void StopCaretBlink(CTextDlg* dlg)
{
    dlg->KillTimer(kTimerCaretBlink);
}

void StartCaretBlink(CTextDlg* dlg)
{
    dlg->SetTimer(kTimerCaretBlink, kCaretBlinkPeriod, nullptr);
}
