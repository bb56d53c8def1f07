#include "window/FocusCoordination.h"

#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Hooks.h"
#include "window/BoxMotion.h"
#include "window/ControlState.h"
#include "window/InputHooks.h"
#include "window/TextDlg.h"

#include <algorithm>

using qvtx::win::debugPrintf;

namespace {

// A press this long after the last one the mouse hook saw means the hook no longer sees presses.
constexpr std::int64_t kHookSilenceMs = 1000;
// The width of the band inside a box's edges that belongs to its resize zones.
constexpr int kEdgeBand = 8;

bool InEdgeBand(const RECT& r, POINT p)
{
    auto within = [](int d) { return d > 0 && d <= kEdgeBand; };
    return within(p.x - r.left) || within(r.right - p.x) || within(p.y - r.top) || within(r.bottom - p.y);
}

void ReinstallMouseHook()
{
    UnhookWindowsHookEx(g_hMouseHook);
    g_hMouseHook = nullptr;
    g_hMouseHook = InstallMouseHook();
}

} // namespace

bool TakesFocus(const TextArea& area)
{
    return area.nType == kAreaText || area.nType == kAreaImage || area.nType == kAreaVideo;
}

void DeselectWindow(CTextDlg* dlg)
{
    dlg->m_bSelected = 0;
    dlg->m_bEditing = 0;
    dlg->m_bCaretShow = 0;
    // A caret left blinking would show on a box that is no longer edited.
    StopCaretBlink(dlg);
    RedrawArea(dlg);
}

int ReCtrlFocusStatus(SubtitleCtrl* ctrl, int current)
{
    if (!ctrl || !g_hMouseHook)
        return -1;
    const POINT p = g_ptLastLButtonDown;
    const std::int64_t delta = GetLocalTimeMs() - g_nLastLButtonDownTime;
    if (delta >= kHookSilenceMs) {
        // The press reached a window without the hook seeing it: the system dropped the hook.
        ReinstallMouseHook();
        return -1;
    }

    int best = -1;
    CRect bestRect(0, 0, 5000, 5000);
    for (int i = 0; i < ctrl->nCount; ++i) {
        const TextArea& area = ctrl->pAreas[i];
        CTextDlg* dlg = area.pTextDlg;
        if (!dlg || !TakesFocus(area))
            continue;
        CRect r;
        dlg->GetWindowRect(&r);
        if (InEdgeBand(r, p)) {
            best = -1;
            break;
        }
        debugPrintf("ReCtrlFocusStatus rwWnd %d %d %d %d pt2 %dx%d\n", int(r.left), int(r.top), int(r.right),
                    int(r.bottom), int(p.x), int(p.y));
        if (dlg->IsPointInBox(p)) {
            CRect inner = r;
            inner.DeflateRect(kEdgeBand, kEdgeBand);
            inner.left = std::max(inner.left, LONG(0));
            inner.top = std::max(inner.top, LONG(0));
            // Of overlapping boxes under the point, the one whose corner lies further right and
            // down (a smaller box on a larger one) wins.
            if (inner.left >= bestRect.left && inner.top >= bestRect.top) {
                best = i;
                bestRect = r;
            }
            debugPrintf("ReCtrlFocusStatus rwWndCheck: %d %d %d %d rwWndMax:%d %d %d %d \n", int(inner.left),
                        int(inner.top), int(inner.right), int(inner.bottom), int(bestRect.left), int(bestRect.top),
                        int(bestRect.right), int(bestRect.bottom));
        }
    }
    debugPrintf("nDeltaTime:%lld nFocusIndex:%d nFocusedCur:%d\n", static_cast<long long>(delta), best, current);

    if (best >= 0) {
        CTextDlg* w = ctrl->pAreas[best].pTextDlg;
        if (w->m_bFixed) {
            DeselectWindow(w);
            return best;
        }
        if (!w->m_bSelected) {
            ForEachAreaWindow(ctrl, [&](int i, CTextDlg* dlg) {
                if (i != best)
                    DeselectWindow(dlg);
            });
            w->SetFocus();
            w->m_bSelected = 1;
            RedrawArea(w);
            w->SetLBottomDownEvenet(p);
            ctrl->nFocusIndex = best;
            return best;
        }
        ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
            if (dlg->m_bSelected)
                dlg->SetLBottomDownEvenet(p);
        });
        debugPrintf("ReCtrlFocusStatus OUT 1");
        return best;
    }

    bool onWindow = false;
    ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
        CRect r;
        dlg->GetWindowRect(&r);
        if (r.PtInRect(p) && r.left >= bestRect.left && r.top >= bestRect.top && r.right <= bestRect.right &&
            r.bottom <= bestRect.bottom) {
            onWindow = true;
            bestRect = r;
        }
    });
    if (!onWindow)
        ForEachAreaWindow(ctrl, [](int, CTextDlg* dlg) { DeselectWindow(dlg); });
    return -1;
}

int GroupMouseHandler(int index, int event, int x, int y, void* control)
{
    auto* ctrl = static_cast<SubtitleCtrl*>(control);
    if (!ctrl)
        return 0;
    CTextDlg* source = AreaWindow(ctrl, index);
    const POINT p{x, y};
    if (event == 0) {
        // The source reports the press before it marks itself selected.
        if (!source || !source->m_bSelected) {
            ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
                if (dlg != source)
                    DeselectWindow(dlg);
            });
        }
        ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
            if (dlg != source && dlg->m_bSelected)
                dlg->SetLBottomDownEvenet(p);
        });
    } else if (event == 2) {
        ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
            if (dlg != source && dlg->m_bSelected)
                dlg->SetLBottomMove(p);
        });
    }
    return 1;
}

void CTextDlg::OnSetFocus(CWnd* previous)
{
    debugPrintf("OnSetFocus index:%d this:%p pOldWnd:%p", AreaIndexOf(this), static_cast<void*>(this),
                static_cast<void*>(previous));
    m_bHasFocus = 1;
    CDialog::OnSetFocus(previous);
    if (m_pfnRaiseAll)
        m_pfnRaiseAll(AreaIndexOf(this), m_pRaiseAllUser);
    if (m_bFixed) {
        ReCtrlFocusStatus(m_pCtrl, -1);
        return;
    }
    bool anyUnselected = false;
    if (SubtitleCtrl* current = g_pSubtitleCtrl)
        ForEachAreaWindow(current, [&](int, CTextDlg* dlg) { anyUnselected = anyUnselected || !dlg->m_bSelected; });
    if (anyUnselected)
        FireFocusEvent(this);
    ReCtrlFocusStatus(m_pCtrl, AreaIndexOf(this));
}

void CTextDlg::OnKillFocus(CWnd* next)
{
    m_bHasFocus = 0;
    CDialog::OnKillFocus(next);
    debugPrintf("OnKillFocus index:%d this:%p pNewWnd:%p", AreaIndexOf(this), static_cast<void*>(this),
                static_cast<void*>(next));
    m_nHitTest = 0;
    StopCaretBlink(this);
    m_nCaretPos = -1;
    m_nHighSurrogate = 0;
    if (m_bEditing) {
        m_bEditing = 0;
        m_bCaretShow = 0;
        RedrawArea(this);
    }
    FireKillFocusEvent(this);
}
