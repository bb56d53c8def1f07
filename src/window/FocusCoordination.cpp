#include "window/FocusCoordination.h"

#include "edit/EditTable.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Hooks.h"
#include "window/BoxMotion.h"
#include "window/ControlState.h"
#include "window/InputHooks.h"
#include "window/TextDlg.h"
#include "window/UpdateChain.h"

#include <algorithm>

using qvtx::win::debugPrintf;

namespace {

// A press this long after the last one the mouse hook saw means the hook no longer sees presses.
constexpr std::int64_t kHookSilenceMs = 1000;
// The width of the band inside a box's edges that belongs to its resize zones.
constexpr int kEdgeBand = 8;

bool InEdgeBand(const RECT& r, POINT p)
{
    // Distances of 1 to 8 count; 0, on the edge itself, and 9 do not.
    auto within = [](int d) { return d > 0 && d <= kEdgeBand; };
    return within(p.x - r.left) || within(r.right - p.x) || within(p.y - r.top) || within(r.bottom - p.y);
}

void ReinstallMouseHook()
{
    UnhookWindowsHookEx(g_hMouseHook);
    g_hMouseHook = nullptr;
    // If this fails the handle stays null, and ReCtrlFocusStatus then returns -1 at its first
    // test.
    g_hMouseHook = InstallMouseHook();
}

} // namespace

CTextDlg* EditedBox(SubtitleCtrl* ctrl)
{
    CTextDlg* found = nullptr;
    ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
        if (!found && dlg->Edit().m_bEditing && dlg->Input().m_bHasFocus)
            found = dlg;
    });
    return found;
}

bool TakesFocus(const TextArea& area)
{
    return area.nType == kAreaText || area.nType == kAreaImage || area.nType == kAreaVideo;
}

// Clears the selection, editing and caret, stops the blink, and draws the box again.
void CTextDlg::DeselectWindow()
{
    EditingState& e = m_box.edit;
    e.m_bSelected = 0;
    e.m_bEditing = 0;
    e.m_bCaretShow = 0;
    ForgetEdits();
    // A caret left blinking would show on a box that is no longer edited.
    StopCaretBlink(this);
    RedrawArea(this);
}

// Selects the box and draws it again.
void CTextDlg::Select()
{
    m_box.edit.m_bSelected = 1;
    RedrawArea(this);
}

// Deselecting ends editing. A box that cannot be drawn so goes back to its selection, editing and
// caret, drawn again as it was.
int CTextDlg::SetFocusStatus(int focus)
{
    UpdateRollback rollback(this);
    EditingState& e = m_box.edit;
    e.m_bSelected = focus;
    if (focus == 0) {
        e.m_bEditing = 0;
        e.m_bCaretShow = 0;
        ForgetEdits();
        // A blink left running would draw the caret again in a box no longer edited.
        StopCaretBlink(this);
    }
    if (!RedrawArea(this)) {
        rollback.RestoreAndRedraw(Present::Yes);
        return 0;
    }
    return 1;
}

// The caret indexes the text: a position outside it would make the renderer read outside it, and
// one inside a character would split it. Vertical text shows no caret.
int CTextDlg::UpdateCurSel(int position)
{
    const std::optional<TextArea>& area = m_box.areas.m_pTextArea;
    if (area && area->bVertical)
        return 1;
    UpdateRollback rollback(this);
    EditingState& e = m_box.edit;
    e.m_bCaretShow = 1;
    const std::u16string_view text = StoredText();
    const int length = static_cast<int>(text.size());
    e.m_nCaretPos = CaretBetweenCharacters(text, std::clamp(position, 0, length));
    e.m_nAnchorPos = e.m_nCaretPos;
    e.m_history.endRun();
    if (!RedrawArea(this)) {
        rollback.RestoreAndRedraw(Present::Yes);
        return 0;
    }
    return 1;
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
        if (w->Geometry().m_bFixed) {
            w->DeselectWindow();
            return best;
        }
        if (!w->Edit().m_bSelected) {
            ForEachAreaWindow(ctrl, [&](int i, CTextDlg* dlg) {
                if (i != best)
                    dlg->DeselectWindow();
            });
            w->SetFocus();
            w->Select();
            w->SetLBottomDownEvenet(p);
            ctrl->nFocusIndex = best;
            return best;
        }
        ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
            if (dlg->Edit().m_bSelected)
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
        ForEachAreaWindow(ctrl, [](int, CTextDlg* dlg) { dlg->DeselectWindow(); });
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
        if (!source || !source->Edit().m_bSelected) {
            ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
                if (dlg != source)
                    dlg->DeselectWindow();
            });
        }
        ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
            if (dlg != source && dlg->Edit().m_bSelected)
                dlg->SetLBottomDownEvenet(p);
        });
    } else if (event == 2) {
        ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
            if (dlg != source && dlg->Edit().m_bSelected)
                dlg->SetLBottomMove(p);
        });
    }
    return 1;
}

void CTextDlg::ShowAgain(bool visible, bool focus)
{
    m_bRegainingFocus = focus;
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (focus ? 0 : SWP_NOACTIVATE) |
                     (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    m_bRegainingFocus = false;
}

void CTextDlg::OnSetFocus(CWnd* previous)
{
    debugPrintf("OnSetFocus index:%d this:%p pOldWnd:%p", AreaIndexOf(this), static_cast<void*>(this),
                static_cast<void*>(previous));
    m_input.m_bHasFocus = 1;
    CDialog::OnSetFocus(previous);
    if (m_bRegainingFocus)
        return;
    if (m_callbacks.m_pfnRaiseAll)
        m_callbacks.m_pfnRaiseAll(AreaIndexOf(this), m_callbacks.m_pRaiseAllUser);
    if (m_box.geometry.m_bFixed) {
        ReCtrlFocusStatus(m_host.m_pCtrl, -1);
        return;
    }
    bool anyUnselected = false;
    if (SubtitleCtrl* current = g_pSubtitleCtrl)
        ForEachAreaWindow(current, [&](int, CTextDlg* dlg) { anyUnselected = anyUnselected || !dlg->Edit().m_bSelected; });
    if (anyUnselected)
        FireFocusEvent(this);
    ReCtrlFocusStatus(m_host.m_pCtrl, AreaIndexOf(this));
}

void CTextDlg::OnKillFocus(CWnd* next)
{
    m_input.m_bHasFocus = 0;
    CDialog::OnKillFocus(next);
    debugPrintf("OnKillFocus index:%d this:%p pNewWnd:%p", AreaIndexOf(this), static_cast<void*>(this),
                static_cast<void*>(next));
    m_input.m_nHitTest = 0;
    StopCaretBlink(this);
    EditingState& e = m_box.edit;
    e.m_nCaretPos = -1;
    e.m_nHighSurrogate = 0;
    // Also a box typed into without editing forgets its edits with the focus.
    ForgetEdits();
    if (e.m_bEditing) {
        e.m_bEditing = 0;
        e.m_bCaretShow = 0;
        RedrawArea(this);
    }
    FireKillFocusEvent(this);
}
