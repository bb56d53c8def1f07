// Mouse manipulation of one box: selecting, moving (with the host's veto), resizing by its edges
// and corners, the cursor of each zone, entering editing by double click, and the group operations
// through which the focus coordination drives boxes that are not under the mouse.
#include "layout/WindowSizing.h"
#include "platform/win/Cursors.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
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

bool IsCorner(int code)
{
    return code == HTTOPLEFT || code == HTTOPRIGHT || code == HTBOTTOMLEFT || code == HTBOTTOMRIGHT;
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

// Puts the caret under the cursor, shows it there and starts its blink afresh.
void ShowCaretAtCursor(CTextDlg* dlg)
{
    StopCaretBlink(dlg);
    dlg->m_bCaretShow = 1;
    dlg->m_nCaretPos = GetCaretIndexFromCursor(dlg);
    RedrawArea(dlg);
    StartCaretBlink(dlg);
}

enum class Centre { Keep, Later };

// Moves the box to `r` when the host's change callback (kind 1, the fractions of the box at `r`)
// allows it. Refused, the box stays, and its bookkeeping follows where it is.
void MoveAsked(CTextDlg* dlg, const CRect& r, Centre centre)
{
    if (!MoveAllowed(dlg, r)) {
        CRect w;
        dlg->GetWindowRect(&w);
        dlg->UpdateVisibleRect(w);
        KeepOffsets(dlg, w);
        if (centre == Centre::Keep)
            KeepCentre(dlg, w);
        return;
    }
    UpdateRollback rollback(dlg);
    BoxUpdate update;
    update.layout = Layout::Keep;
    update.place = [r](const CTextDlg&, const CRect&) { return r; };
    if (centre == Centre::Keep)
        update.settled = [](CTextDlg& moved, const CRect& placed) { KeepCentre(&moved, placed); };
    update.report = Report::None;
    RunUpdateChain(dlg, update, rollback);
}

} // namespace

void CTextDlg::OnLButtonDown(UINT flags, CPoint point)
{
    CDialog::OnLButtonDown(flags, point);
    debugPrintf("OnLButtonDown");
    if (m_bFixed) {
        ReCtrlFocusStatus(m_pCtrl, -1);
        return;
    }
    const int code = CheckMouseStaus(point);
    m_nHitTest = code;
    auto recordStart = [&] {
        GetWindowRect(&m_rtSizeStart);
        m_rtMoveStart = m_rtSizeStart;
        m_ptLButtonDown = ToScreen(this, point);
    };

    if (!m_bEditing && (!m_bSelected || m_nCaretPos < 0)) {
        recordStart();
        FireMouseEvent(this, 0, m_ptLButtonDown);
        if (code == HTNOWHERE || code == HTCLIENT) {
            m_nHitTest = 0;
            m_bMoving = 1;
        }
        SetCapture();
        m_bSelected = 1;
        UpdateTextWndLayer();
        if (m_bMoving)
            ReCtrlFocusStatus(m_pCtrl, AreaIndexOf(this));
        return;
    }

    if (IsEdge(code)) {
        // While editing, an edge moves the box; the mouse hook's group moves carry the move out.
        recordStart();
        m_nHitTest = 0;
        SetCapture();
        m_bMoving = 1;
    } else if (code == HTCLIENT) {
        // The body only places the caret; later moves do nothing until the button is released.
        ShowCaretAtCursor(this);
    } else {
        recordStart();
        SetCapture();
    }
}

void CTextDlg::OnMouseMove(UINT flags, CPoint point)
{
    // The cursor of the zone under the point, kept for WM_SETCURSOR and shown now.
    auto feedback = [&](bool editing) {
        const int code = CheckMouseStaus(point);
        if (const WCHAR* name = ZoneCursor(code, editing))
            m_hCursor = LoadCursorW(nullptr, name);
        if (code == HTRIGHT && !editing)
            debugPrintf("HTRIGHT IDC_SIZEWE");
        SetCursor(m_hCursor);
    };

    if (m_bEditing && m_nHitTest == 0) {
        feedback(true);
        return;
    }
    if (!m_bSelected) {
        m_hCursor = LoadCursorW(nullptr, IDC_ARROW);
        return;
    }
    if (m_bMoving && (flags & MK_LBUTTON)) {
        const POINT p = ToScreen(this, point);
        FireMouseEvent(this, 2, p);
        CRect r = m_rtMoveStart;
        r.OffsetRect(p.x - m_ptLButtonDown.x, p.y - m_ptLButtonDown.y);
        MoveAsked(this, r, Centre::Keep);
        return;
    }
    if (m_nHitTest != 0) {
        ResizeBy(m_nHitTest, ToScreen(this, point));
        return;
    }
    feedback(false);
}

// Resizes the box by the zone `code` to the screen point `p`, from the rectangle the drag started
// with. A text box scales its text with the new width and is sized again from its new text box.
void CTextDlg::ResizeBy(int code, POINT p)
{
    if (!IsEdge(code) && !IsCorner(code))
        return;
    const CRect& s = m_rtSizeStart;
    const int dx = p.x - m_ptLButtonDown.x;
    const int dy = p.y - m_ptLButtonDown.y;
    const CRect& v = m_rtVideo;
    const int m = m_nHandleSize;
    const double k = IsRotated(m_nAngle) || m_nTextHeight <= 0 ? 1.0 : static_cast<double>(m_nTextWidth) / m_nTextHeight;
    const bool keep = m_bKeepAspect != 0;
    // Each frame edge limits only when it lies past the screen's origin.
    auto limitLeft = [&](int x) { return v.left > 0 ? std::max(x, int(v.left)) : x; };
    auto limitTop = [&](int y) { return v.top > 0 ? std::max(y, int(v.top)) : y; };
    auto limitRight = [&](int x) { return v.right > 0 ? std::min(x, int(v.right)) : x; };
    auto limitBottom = [&](int y) { return v.bottom > 0 ? std::min(y, int(v.bottom)) : y; };

    int l = s.left, t = s.top, r = s.right, b = s.bottom;
    auto heightFromWidth = [&] { return qvtx::truncToInt(t + m + (r - l - m) / k); };
    auto widthFromHeight = [&] { return qvtx::truncToInt(l + m + (b - t - m) * k); };
    switch (code) {
    case HTLEFT:
        l = limitLeft(s.left + dx);
        if (keep)
            b = heightFromWidth();
        break;
    case HTRIGHT:
        r = limitRight(s.right + dx);
        if (keep)
            b = heightFromWidth();
        break;
    case HTTOP:
        t = limitTop(s.top + dy);
        if (keep)
            r = widthFromHeight();
        break;
    case HTTOPLEFT:
        l = limitLeft(s.left + dx);
        t = keep ? qvtx::truncToInt(b - m - (r - l - m) / k) : s.top + dy;
        break;
    case HTTOPRIGHT:
        t = limitTop(s.top + dy);
        r = keep ? widthFromHeight() : s.right + dx;
        break;
    case HTBOTTOM:
        b = limitBottom(s.bottom + dy);
        if (keep)
            r = widthFromHeight();
        break;
    case HTBOTTOMLEFT:
        l = limitLeft(s.left + dx);
        b = keep ? heightFromWidth() : s.bottom + dy;
        break;
    case HTBOTTOMRIGHT:
        r = limitRight(s.right + dx);
        b = keep ? heightFromWidth() : s.bottom + dy;
        break;
    default:
        return;
    }
    if (!keep) {
        l = limitLeft(l);
        t = limitTop(t);
        r = limitRight(r);
        b = limitBottom(b);
    }
    const bool swappedX = l > r, swappedY = t > b;
    if (swappedX)
        std::swap(l, r);
    if (swappedY)
        std::swap(t, b);
    const bool vertical = m_pTextArea && m_pTextArea->bVertical == 1;
    if ((vertical ? b - t : r - l) <= kMinimumSide)
        return;

    const CRect dragged(l, t, r, b);
    UpdateRollback rollback(this);
    BoxUpdate update;
    update.move = Move::Quiet;
    update.settled = [](CTextDlg& dlg, const CRect& placed) { KeepCentre(&dlg, placed); };
    if (m_pTextArea && m_pTextArea->nType == kAreaText) {
        if (m_nTextWidth > 0) {
            m_pTextArea->fScale = static_cast<double>(r - l - m) / m_nTextWidth * m_pTextArea->fScale;
            ++m_nAreaChanges;
        }
        // The new text box differs a little from the dragged rectangle: the window takes the box,
        // the edges the drag did not move staying where they are. An edge dragged past its opposite
        // one is on the other side once swapped.
        const bool fromLeft = (code == HTLEFT || code == HTTOPLEFT || code == HTBOTTOMLEFT) != swappedX;
        const bool fromTop = (code == HTTOP || code == HTTOPLEFT || code == HTTOPRIGHT) != swappedY;
        update.place = [dragged, fromLeft, fromTop](const CTextDlg& dlg, const CRect&) {
            const SIZE size = BoxWindowSize(dlg);
            const int x = fromLeft ? dragged.right - size.cx : dragged.left;
            const int y = fromTop ? dragged.bottom - size.cy : dragged.top;
            return CRect(x, y, x + size.cx, y + size.cy);
        };
        RunUpdateChain(this, update, rollback);
        return;
    }
    update.layout = Layout::Keep;
    update.place = [dragged](const CTextDlg&, const CRect&) { return dragged; };
    update.report = Report::None;
    if (m_pTextArea && m_nVideoWidth > 0 && m_nVideoHeight > 0) {
        // The new size is the area's own from now on, so that sizing it again for a resized host
        // keeps it rather than going back to the template's. Only the size is read again: the
        // left and top stay, and with them whether the area is fixed. The sizing truncates the
        // fractions it is given: a quarter pixel more keeps float rounding from losing a pixel.
        TextArea* area = m_pTextArea;
        area->rtShow[2] = static_cast<float>(1.0 - area->rtShow[0] - (r - l - m + 0.25) / m_nVideoWidth);
        area->rtShow[3] = static_cast<float>(1.0 - area->rtShow[1] - (b - t - m + 0.25) / m_nVideoHeight);
        ++m_nAreaChanges;
    }
    RunUpdateChain(this, update, rollback);
}

void CTextDlg::OnLButtonUp(UINT flags, CPoint point)
{
    debugPrintf("OnLButtonUp");
    FireMouseEvent(this, 1, ToScreen(this, point));
    m_bMoving = 0;
    m_nHitTest = 0;
    ReleaseCapture();
    CDialog::OnLButtonUp(flags, point);
}

void CTextDlg::OnMouseLeave()
{
    m_bMoving = 0;
    m_nHitTest = 0;
    CDialog::OnMouseLeave();
}

BOOL CTextDlg::OnSetCursor(CWnd*, UINT, UINT)
{
    SetCursor(m_hCursor);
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
    if (m_pTextArea && m_pTextArea->bVertical)
        return;
    if (!m_bEditing) {
        m_bEditing = 1;
        if (takeFocus)
            SetFocus();
    }
    if (m_nCaretPos < 1)
        m_nCaretPos = GetCaretIndexFromCursor(this);
    RedrawArea(this);
    StartCaretBlink(this);
}

int CTextDlg::SetLBottomDownEvenet(POINT point)
{
    debugPrintf("SetLBottomDownEvenet %p index:%d", static_cast<void*>(this), AreaIndexOf(this));
    if (!m_bEditing && (!m_bSelected || m_nCaretPos < 0)) {
        GetWindowRect(&m_rtMoveStart);
        m_bMoving = 1;
        m_ptLButtonDown = point;
        return 1;
    }
    ShowCaretAtCursor(this);
    return 1;
}

int CTextDlg::SetLBottomMove(POINT point)
{
    if (!m_bMoving)
        return 1;
    CRect r = m_rtMoveStart;
    r.OffsetRect(point.x - m_ptLButtonDown.x, point.y - m_ptLButtonDown.y);
    RECT h{};
    ::GetWindowRect(m_hParentWnd, &h);
    const int k = m_nHandleSize / 2;
    // A move that leaves less than half a handle over the host window is ignored.
    if (!(r.right > h.left + k && r.left < h.right - k && r.bottom > h.top + k && r.top < h.bottom - k))
        return 1;
    // The centre fractions are left for SetLBottomUp.
    MoveAsked(this, r, Centre::Later);
    return 1;
}

int CTextDlg::SetLBottomUp(POINT point)
{
    if (m_bMoving) {
        CRect w;
        GetWindowRect(&w);
        KeepCentre(this, w);
    }
    m_bMoving = 0;
    m_nHitTest = 0;
    FireMouseEvent(this, 1, point);
    debugPrintf("%p SetLBottomUp index:%d", static_cast<void*>(this), AreaIndexOf(this));
    return 1;
}
