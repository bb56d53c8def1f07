// Mouse manipulation of one box: selecting, moving (with the host's veto), resizing by its edges
// and corners, the cursor of each zone, entering editing by double click, and the group operations
// through which the focus coordination drives boxes that are not under the mouse.
#include "edit/EditTable.h"
#include "layout/ResizeRect.h"
#include "layout/WindowSizing.h"
#include "platform/win/Cursors.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
#include "platform/win/KeyState.h"
#include "platform/win/Numeric.h"
#include "window/BoxMotion.h"
#include "window/CaretPlacement.h"
#include "window/ControlState.h"
#include "window/FocusCoordination.h"
#include "window/TextDlg.h"
#include "window/UpdateChain.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

using qvtx::win::debugPrintf;

namespace {

// A box narrower (or, written vertically, lower) than this is not made by a resize.
constexpr int kMinimumSide = 40;

bool IsEdge(int code)
{
    return code == HTLEFT || code == HTRIGHT || code == HTTOP || code == HTBOTTOM;
}

POINT ToScreen(const CTextDlg* dlg, POINT client)
{
    dlg->ClientToScreen(&client);
    return client;
}

// The cursor of a zone: while the box is selected, or while it is being edited. Null for a code
// outside the table.
const WCHAR* ZoneCursor(int code, bool editing)
{
    switch (code) {
    case HTNOWHERE:
        return IDC_ARROW;
    case HTCLIENT:
        return editing ? IDC_ARROW : IDC_SIZEALL;
    case HTLEFT:
    case HTRIGHT:
        return editing ? IDC_SIZEALL : IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
        return editing ? IDC_SIZEALL : IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return IDC_SIZENESW;
    default:
        return nullptr;
    }
}

} // namespace

// Puts the caret under the cursor, shows it there and starts its blink afresh. With Shift held in a
// box being edited, the selection reaches from where it began (the caret, without one) to there;
// otherwise nothing stays selected. Either ends the run of typing the next undo takes back.
void CTextDlg::ShowCaretAtCursor()
{
    StopCaretBlink(this);
    EditingState& e = m_box.edit;
    const bool extend = e.m_bEditing && e.m_nCaretPos >= 0 && GetKeyState(VK_SHIFT) < 0;
    if (extend && e.m_nAnchorPos < 0)
        e.m_nAnchorPos = e.m_nCaretPos;
    const bool composed = e.m_composition.has_value();
    e.m_composition.reset();
    e.m_bCaretShow = 1;
    e.m_nCaretPos = GetCaretIndexFromCursor(this);
    if (!extend)
        e.m_nAnchorPos = e.m_nCaretPos;
    e.m_history.endRun();
    if (composed)
        LayOutComposition();
    else
        RedrawArea(this);
    StartCaretBlink(this);
}

// Moves the box to `r` when the host's change callback (kind 1, the fractions of the box at `r`)
// allows it. Refused, the box stays, and its bookkeeping follows where it is. The anchor follows
// the move now, or when the move ends.
void CTextDlg::MoveAsked(const CRect& r, bool keepCentre)
{
    if (!MoveAllowed(this, r)) {
        CRect w;
        GetWindowRect(&w);
        UpdateVisibleRect(w);
        KeepOffsets(w);
        if (keepCentre)
            KeepCentre(w);
        return;
    }
    UpdateRollback rollback(this);
    BoxUpdate update;
    update.layout = Layout::Keep;
    update.place = [r](const CTextDlg&, const CRect&) { return r; };
    if (keepCentre)
        update.settled = [](CTextDlg& moved, const CRect& placed) { moved.KeepCentre(placed); };
    update.report = Report::None;
    RunUpdateChain(update, rollback);
}

int CTextDlg::KeepAspect(int keep)
{
    m_input.m_bKeepAspect = keep;
    return 1;
}

void CTextDlg::OnLButtonDown(UINT flags, CPoint point)
{
    CDialog::OnLButtonDown(flags, point);
    debugPrintf("OnLButtonDown");
    if (m_box.geometry.m_bFixed) {
        ReCtrlFocusStatus(m_host.m_pCtrl, -1);
        return;
    }
    InputState& in = m_input;
    EditingState& e = m_box.edit;
    const int code = CheckMouseStaus(point);
    in.m_nHitTest = code;
    auto recordStart = [&] {
        GetWindowRect(&in.m_rtSizeStart);
        in.m_rtMoveStart = in.m_rtSizeStart;
        in.m_ptLButtonDown = ToScreen(this, point);
    };

    if (!e.m_bEditing && (!e.m_bSelected || e.m_nCaretPos < 0)) {
        recordStart();
        FireMouseEvent(this, 0, in.m_ptLButtonDown);
        if (code == HTNOWHERE || code == HTCLIENT) {
            in.m_nHitTest = 0;
            in.m_bMoving = 1;
        }
        SetCapture();
        e.m_bSelected = 1;
        UpdateTextWndLayer();
        if (in.m_bMoving)
            ReCtrlFocusStatus(m_host.m_pCtrl, AreaIndexOf(this));
        return;
    }

    if (IsEdge(code)) {
        // While editing, an edge moves the box; the mouse hook's group moves carry the move out.
        recordStart();
        in.m_nHitTest = 0;
        SetCapture();
        in.m_bMoving = 1;
    } else if (code == HTCLIENT) {
        // The body only places the caret; later moves do nothing until the button is released.
        ShowCaretAtCursor();
    } else {
        recordStart();
        SetCapture();
    }
}

void CTextDlg::OnMouseMove(UINT flags, CPoint point)
{
    // The cursor of the zone under the point, kept for WM_SETCURSOR and shown now.
    InputState& in = m_input;
    auto feedback = [&](bool editing) {
        const int code = CheckMouseStaus(point);
        if (const WCHAR* name = ZoneCursor(code, editing))
            in.m_hCursor = LoadCursorW(nullptr, name);
        if (code == HTRIGHT && !editing)
            debugPrintf("HTRIGHT IDC_SIZEWE");
        SetCursor(in.m_hCursor);
    };

    if (m_box.edit.m_bEditing && in.m_nHitTest == 0) {
        feedback(true);
        return;
    }
    if (!m_box.edit.m_bSelected) {
        in.m_hCursor = LoadCursorW(nullptr, IDC_ARROW);
        return;
    }
    if (in.m_bMoving && (flags & MK_LBUTTON)) {
        const POINT p = ToScreen(this, point);
        FireMouseEvent(this, 2, p);
        CRect r = in.m_rtMoveStart;
        r.OffsetRect(p.x - in.m_ptLButtonDown.x, p.y - in.m_ptLButtonDown.y);
        MoveAsked(r, true);
        return;
    }
    if (in.m_nHitTest != 0) {
        ResizeBy(in.m_nHitTest, ToScreen(this, point));
        return;
    }
    feedback(false);
}

// Resizes the box by the zone `code` to the screen point `p`, from the rectangle the drag started
// with. A text box scales its text with the new width and is sized again from its new text box.
void CTextDlg::ResizeBy(int code, POINT p)
{
    const BoxGeometry& g = m_box.geometry;
    const InputState& in = m_input;
    ResizeDrag drag;
    drag.code = code;
    drag.start = in.m_rtSizeStart;
    drag.delta = POINT{p.x - in.m_ptLButtonDown.x, p.y - in.m_ptLButtonDown.y};
    drag.frame = g.m_video.Screen();
    drag.handleSize = g.m_nHandleSize;
    drag.aspect = IsRotated(g.m_nAngle) || g.m_nTextHeight <= 0
                      ? 1.0
                      : static_cast<double>(g.m_nTextWidth) / g.m_nTextHeight;
    drag.keepAspect = in.m_bKeepAspect != 0;
    const std::optional<ResizedRect> resized = ResizeRectangle(drag);
    if (!resized)
        return;
    const CRect dragged(resized->rect);
    const std::optional<TextArea>& area = m_box.areas.m_pTextArea;
    const bool vertical = area && area->bVertical == 1;
    if ((vertical ? dragged.Height() : dragged.Width()) <= kMinimumSide)
        return;

    const int m = g.m_nHandleSize;
    UpdateRollback rollback(this);
    BoxUpdate update;
    update.move = Move::Quiet;
    update.settled = [](CTextDlg& dlg, const CRect& placed) { dlg.KeepCentre(placed); };
    if (area && area->nType == kAreaText) {
        if (g.m_nTextWidth > 0) {
            const double factor = static_cast<double>(dragged.Width() - m) / g.m_nTextWidth;
            ChangeAreas([factor](AreaCopies& areas) { areas.m_pTextArea->fScale = factor * areas.m_pTextArea->fScale; });
        }
        // The new text box differs a little from the dragged rectangle: the window takes the box,
        // the edges the drag did not move staying where they are. An edge dragged past its opposite
        // one is on the other side once swapped.
        const bool fromLeft = (code == HTLEFT || code == HTTOPLEFT || code == HTBOTTOMLEFT) != resized->swappedX;
        const bool fromTop = (code == HTTOP || code == HTTOPLEFT || code == HTTOPRIGHT) != resized->swappedY;
        update.place = [dragged, fromLeft, fromTop](const CTextDlg& dlg, const CRect&) {
            const SIZE size = BoxWindowSize(dlg);
            const int x = fromLeft ? dragged.right - size.cx : dragged.left;
            const int y = fromTop ? dragged.bottom - size.cy : dragged.top;
            return CRect(x, y, x + size.cx, y + size.cy);
        };
        RunUpdateChain(update, rollback);
        return;
    }
    update.layout = Layout::Keep;
    update.place = [dragged](const CTextDlg&, const CRect&) { return dragged; };
    update.report = Report::None;
    const VideoFrame& v = g.m_video;
    if (area && v.width > 0 && v.height > 0) {
        // The new size is the area's own from now on, so that sizing it again for a resized host
        // keeps it rather than going back to the template's. Only the size is read again: the
        // left and top stay, and with them whether the area is fixed. The sizing truncates the
        // fractions it is given: a quarter pixel more keeps float rounding from losing a pixel.
        const double w = dragged.Width() - m + 0.25, h = dragged.Height() - m + 0.25;
        ChangeAreas([&](AreaCopies& areas) {
            float* show = areas.m_pTextArea->rtShow;
            show[2] = static_cast<float>(1.0 - show[0] - w / v.width);
            show[3] = static_cast<float>(1.0 - show[1] - h / v.height);
        });
    }
    RunUpdateChain(update, rollback);
}

void CTextDlg::OnLButtonUp(UINT flags, CPoint point)
{
    debugPrintf("OnLButtonUp");
    FireMouseEvent(this, 1, ToScreen(this, point));
    m_input.m_bMoving = 0;
    m_input.m_nHitTest = 0;
    ReleaseCapture();
    CDialog::OnLButtonUp(flags, point);
}

void CTextDlg::OnMouseLeave()
{
    m_input.m_bMoving = 0;
    m_input.m_nHitTest = 0;
    CDialog::OnMouseLeave();
}

BOOL CTextDlg::OnSetCursor(CWnd*, UINT, UINT)
{
    SetCursor(m_input.m_hCursor);
    return TRUE;
}

void CTextDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    EnterEditing(false);
    CDialog::OnLButtonDblClk(flags, point);
}

int CTextDlg::SetLBottomDblClk(POINT)
{
    EnterEditing(true);
    return 1;
}

// Vertical text cannot be edited: the blink stays off.
void CTextDlg::EnterEditing(bool takeFocus)
{
    StopCaretBlink(this);
    if (m_box.areas.m_pTextArea && m_box.areas.m_pTextArea->bVertical)
        return;
    EditingState& e = m_box.edit;
    if (e.m_bEditing && !e.m_composition) {
        // A double click in the box being edited selects the word under the pointer.
        const TextRange word = WordAround(StoredText(), GetCaretIndexFromCursor(this));
        e.m_nAnchorPos = word.start;
        e.m_nCaretPos = word.end;
        e.m_bCaretShow = 1;
        e.m_history.endRun();
        RedrawArea(this);
        StartCaretBlink(this);
        return;
    }
    if (!e.m_bEditing) {
        e.m_bEditing = 1;
        if (takeFocus)
            SetFocus();
    }
    if (e.m_nCaretPos < 1)
        e.m_nCaretPos = GetCaretIndexFromCursor(this);
    e.m_nAnchorPos = e.m_nCaretPos;
    RedrawArea(this);
    StartCaretBlink(this);
}

int CTextDlg::SetLBottomDownEvenet(POINT point)
{
    debugPrintf("SetLBottomDownEvenet %p index:%d", static_cast<void*>(this), AreaIndexOf(this));
    const EditingState& e = m_box.edit;
    if (!e.m_bEditing && (!e.m_bSelected || e.m_nCaretPos < 0)) {
        GetWindowRect(&m_input.m_rtMoveStart);
        m_input.m_bMoving = 1;
        m_input.m_ptLButtonDown = point;
        return 1;
    }
    ShowCaretAtCursor();
    return 1;
}

int CTextDlg::SetLBottomMove(POINT point)
{
    const InputState& in = m_input;
    if (!in.m_bMoving)
        return 1;
    CRect r = in.m_rtMoveStart;
    r.OffsetRect(point.x - in.m_ptLButtonDown.x, point.y - in.m_ptLButtonDown.y);
    RECT h{};
    ::GetWindowRect(m_host.m_hParentWnd, &h);
    const int k = m_box.geometry.m_nHandleSize / 2;
    // A move that leaves less than half a handle over the host window is ignored.
    if (!(r.right > h.left + k && r.left < h.right - k && r.bottom > h.top + k && r.top < h.bottom - k))
        return 1;
    // The centre fractions are left for SetLBottomUp.
    MoveAsked(r, false);
    return 1;
}

int CTextDlg::SetLBottomUp(POINT point)
{
    if (m_input.m_bMoving) {
        CRect w;
        GetWindowRect(&w);
        KeepCentre(w);
    }
    m_input.m_bMoving = 0;
    m_input.m_nHitTest = 0;
    FireMouseEvent(this, 1, point);
    debugPrintf("%p SetLBottomUp index:%d", static_cast<void*>(this), AreaIndexOf(this));
    return 1;
}
