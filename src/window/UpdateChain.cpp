#include "window/UpdateChain.h"

#include "layout/WindowSizing.h"
#include "platform/win/Desktop.h"
#include "platform/win/Numeric.h"
#include "platform/win/Timers.h"
#include "window/BoxMotion.h"
#include "window/BoxPicture.h"
#include "window/TextDlg.h"

#include <exception>
#include <optional>

SIZE BoxWindowSize(const CTextDlg& dlg)
{
    const BoxGeometry& g = dlg.Geometry();
    const int m = g.m_nHandleSize;
    if (IsRotated(g.m_nAngle)) {
        const int side = TurnedSquareOf(g.m_nTextWidth, g.m_nTextHeight, m).side;
        return SIZE{side, side};
    }
    return SIZE{g.m_nTextWidth + m, g.m_nTextHeight + m};
}

std::function<CRect(const CTextDlg&, const CRect&)> AboutAnchor(AnchorRounding rounding)
{
    return [rounding](const CTextDlg& dlg, const CRect& w) {
        const BoxGeometry& g = dlg.Geometry();
        const VideoFrame& v = g.m_video;
        const SIZE size = BoxWindowSize(dlg);
        const int cx = size.cx, cy = size.cy;
        if (IsRotated(g.m_nAngle)) {
            const int x = w.left - (cx - w.Width()) / 2;
            const int y = w.top - (cy - w.Height()) / 2;
            return CRect(x, y, x + cx, y + cy);
        }
        const std::optional<TextArea>& area = dlg.Areas().m_pTextArea;
        int x = w.left, y = w.top;
        if (area && area->nType == kAreaText) {
            RECT p{};
            GetWindowRect(dlg.Host().m_hParentWnd, &p);
            if (area->bVertical) {
                double anchor = static_cast<float>(v.height) * g.m_fCenterY;
                y = qvtx::toPixel(anchor - cy * 0.5 + 0.5 + (v.top + p.top));
            } else if (rounding == AnchorRounding::Double) {
                double anchor = static_cast<float>(v.width) * g.m_fCenterX;
                x = qvtx::toPixel(anchor - cx * 0.5 + 0.5 + (v.left + p.left));
            } else {
                float anchor = static_cast<float>(v.width) * g.m_fCenterX;
                x = qvtx::toPixel(anchor - static_cast<float>(cx / 2) + static_cast<float>(v.left + p.left));
            }
        }
        return CRect(x, y, x + cx, y + cy);
    };
}

int CTextDlg::RunUpdateChain(const BoxUpdate& update, UpdateRollback& rollback)
{
    BoxGeometry& g = m_box.geometry;
    if (update.layout == Layout::Again) {
        if (!ResizeTextWindow()) {
            rollback.Restore();
            return 0;
        }
        if (!RenderTextWindow()) {
            rollback.RestoreAndRedraw(Present::No);
            return 0;
        }
        // A turned box is drawn upright in the middle of its square.
        if (IsRotated(g.m_nAngle)) {
            const TurnedSquare square = TurnedSquareOf(g.m_nTextWidth, g.m_nTextHeight, g.m_nHandleSize);
            g.m_dInsetX = square.insetX;
            g.m_dInsetY = square.insetY;
        }
    }

    CRect now;
    GetWindowRect(&now);
    const CRect r = update.place ? update.place(*this, now) : now;
    const bool interactive = m_callbacks.m_pfnRaiseAll != nullptr;
    if (update.move != Move::None) {
        UpdateVisibleRect(r);
        switch (update.move) {
        case Move::Repaint:
        case Move::Quiet:
            MoveWindow(r.left, r.top, r.Width(), r.Height(), update.move == Move::Repaint ? TRUE : FALSE);
            break;
        case Move::Reshape:
            SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                         SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOZORDER | (interactive ? SWP_HIDEWINDOW : 0));
            break;
        case Move::None:
            break;
        }
        // The offsets keep the window in its new place when the host window moves.
        KeepOffsets(r);
    }
    if (update.settled)
        update.settled(*this, r);

    const int presented = UpdateTextWndLayer();
    // A reshaped window shows again once its picture is there; a window that only saves images
    // stays hidden and inactive.
    if (update.move == Move::Reshape)
        SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOACTIVATE | SWP_NOZORDER | (interactive ? SWP_SHOWWINDOW : 0));
    // A picture that could not be presented left the screen as it was: the window goes back, and
    // its bitmap is drawn again as it was when the chain drew a new one.
    if (!presented) {
        if (update.layout == Layout::Again)
            rollback.RestoreAndRedraw(Present::No);
        else
            rollback.Restore();
        return 0;
    }
    if (update.report == Report::Change)
        FireSizeChanged(this);
    return 1;
}

UpdateRollback::UpdateRollback(CTextDlg* dlg)
    : dlg_(dlg), uncaught_(std::uncaught_exceptions()), saved_(dlg->State()), focused_(dlg->Input().m_bHasFocus != 0),
      blinking_(qvtx::win::hasTimer(dlg->GetSafeHwnd(), kTimerCaretBlink))
{
    dlg->GetWindowRect(&window_);
    visible_ = IsWindowVisible(dlg->GetSafeHwnd()) != FALSE;
}

UpdateRollback::~UpdateRollback()
{
    // Only a count above the noted one means that something was thrown during this rollback's
    // life. One built while another exception unwinds notes 1 and still does nothing on a normal
    // exit, where the count is again 1.
    if (std::uncaught_exceptions() <= uncaught_)
        return;
    // Something thrown is on its way to the export's guard: the window goes back as it was. What
    // cannot be drawn again now stays as the failure left it.
    try {
        // An exception leaving a destructor would end the process, so the redraw's own failures
        // are swallowed.
        RestoreAndRedraw(Present::Yes);
    } catch (...) {
    }
}

void UpdateRollback::Restore()
{
    CTextDlg* dlg = dlg_;
    dlg->SetState(saved_);
    CRect now;
    dlg->GetWindowRect(&now);
    if (now != window_)
        dlg->MoveWindow(window_.left, window_.top, window_.Width(), window_.Height(), TRUE);
    // A reshape hides the window until its new picture is there, and the focus goes with it.
    const bool regain = focused_ && visible_ && !dlg->Input().m_bHasFocus;
    if ((IsWindowVisible(dlg->GetSafeHwnd()) != FALSE) != visible_ || regain)
        dlg->ShowAgain(visible_, regain);
    if (regain && blinking_)
        StartCaretBlink(dlg);
}

void UpdateRollback::RestoreAndRedraw(Present present)
{
    Restore();
    dlg_->RenderTextWindow();
    if (present == Present::Yes)
        dlg_->UpdateTextWndLayer();
}
