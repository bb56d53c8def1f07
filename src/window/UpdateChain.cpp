/*
 * Carries a changed box through to its shown picture, and undoes the change when a step fails. An
 * operation first takes an UpdateRollback, then changes the window's fields, then calls
 * RunUpdateChain with a rule for the window's new rectangle, such as AboutAnchor. Placement asks
 * BoxWindowSize for a size built from fields the layout has just stored, so sizing has to come
 * before placing. The steps talk to each other through the fields of the one CTextDlg, which is
 * why undoing means copying those fields back.
 */
#include "window/UpdateChain.h"

#include "layout/WindowSizing.h"
#include "platform/win/Desktop.h"
#include "platform/win/Numeric.h"
#include "window/BoxMotion.h"
#include "window/BoxPicture.h"
#include "window/TextDlg.h"
#include "window/TextWndSizing.h"

#include <algorithm>
#include <exception>

// Reads the stored text size and angle, so a call before the sizing gives the old box. An upright
// 300 x 100 box with a band of 20 needs a 320 x 120 window.
SIZE BoxWindowSize(const CTextDlg& dlg)
{
    const int m = dlg.m_nHandleSize;
    if (IsRotated(dlg.m_nAngle)) {
        const int side = TurnedSquareOf(dlg.m_nTextWidth, dlg.m_nTextHeight, m).side;
        return SIZE{side, side};
    }
    return SIZE{dlg.m_nTextWidth + m, dlg.m_nTextHeight + m};
}

std::function<CRect(const CTextDlg&, const CRect&)> AboutAnchor(AnchorRounding rounding)
{
    // The rounding is captured by value because the returned function is called after AboutAnchor
    // has returned.
    return [rounding](const CTextDlg& dlg, const CRect& w) {
        const SIZE size = BoxWindowSize(dlg);
        const int cx = size.cx, cy = size.cy;
        if (IsRotated(dlg.m_nAngle)) {
            // Half of the growth goes to each side. A window at 100 that grows from 200 to 260
            // wide moves to 70, so its centre stays at 200.
            const int x = w.left - (cx - w.Width()) / 2;
            const int y = w.top - (cy - w.Height()) / 2;
            return CRect(x, y, x + cx, y + cy);
        }
        const TextArea* area = dlg.m_pTextArea;
        int x = w.left, y = w.top;
        if (area && area->nType == kAreaText) {
            RECT p{};
            GetWindowRect(dlg.m_hParentWnd, &p);
            if (area->bVertical) {
                double anchor = static_cast<float>(dlg.m_nVideoHeight) * dlg.m_fCenterY;
                // Only y follows the anchor here; x keeps the window's present left edge. The
                // anchor is a fraction of the video frame, so the frame's offset in the host and
                // the host's screen position are added.
                y = qvtx::toPixel(anchor - cy * 0.5 + 0.5 + (dlg.m_nVideoTop + p.top));
            } else if (rounding == AnchorRounding::Double) {
                double anchor = static_cast<float>(dlg.m_nVideoWidth) * dlg.m_fCenterX;
                x = qvtx::toPixel(anchor - cx * 0.5 + 0.5 + (dlg.m_nVideoLeft + p.left));
            } else {
                // The halving drops the odd pixel: widths 100 and 101 both move the edge 50 left
                // of the anchor. The double branch moves it 49.5 and 50 left.
                float anchor = static_cast<float>(dlg.m_nVideoWidth) * dlg.m_fCenterX;
                x = qvtx::toPixel(anchor - static_cast<float>(cx / 2) + static_cast<float>(dlg.m_nVideoLeft + p.left));
            }
        }
        return CRect(x, y, x + cx, y + cy);
    };
}

int RunUpdateChain(CTextDlg* dlg, const BoxUpdate& update, UpdateRollback& rollback)
{
    if (update.layout == Layout::Again) {
        // The sizing places the video frame before it can fail, so the fields need restoring even
        // though nothing was drawn.
        if (!ResizeTextWindow(dlg)) {
            rollback.Restore();
            return 0;
        }
        if (!RenderTextWindow(dlg)) {
            rollback.RestoreAndRedraw(Present::No);
            return 0;
        }
        // A turned box is drawn upright in the middle of its square.
        if (IsRotated(dlg->m_nAngle)) {
            // Uses the text size the sizing has just stored. An upright box leaves the insets as
            // they are.
            const TurnedSquare square = TurnedSquareOf(dlg->m_nTextWidth, dlg->m_nTextHeight, dlg->m_nHandleSize);
            dlg->m_dInsetX = square.insetX;
            dlg->m_dInsetY = square.insetY;
        }
    }

    CRect now;
    dlg->GetWindowRect(&now);
    // Without a placement rule the window's present rectangle is used for the move, the offsets
    // and the settled call alike.
    const CRect r = update.place ? update.place(*dlg, now) : now;
    const bool interactive = dlg->m_pfnRaiseAll != nullptr;
    if (update.move != Move::None) {
        dlg->UpdateVisibleRect(r);
        switch (update.move) {
        case Move::Repaint:
        case Move::Quiet:
            dlg->MoveWindow(r.left, r.top, r.Width(), r.Height(), update.move == Move::Repaint ? TRUE : FALSE);
            break;
        case Move::Reshape:
            dlg->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                              SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOZORDER | (interactive ? SWP_HIDEWINDOW : 0));
            break;
        case Move::None:
            break;
        }
        // The offsets keep the window in its new place when the host window moves.
        dlg->m_nOffsetX = r.left - dlg->m_rtParent.left;
        // Measured from the stored host rectangle, not a fresh one, so FollowHost updates
        // m_rtParent before it runs the chain. A window at 350 with the host at 100 gets an offset
        // of 250.
        dlg->m_nOffsetY = r.top - dlg->m_rtParent.top;
    }
    if (update.settled)
        update.settled(*dlg, r);

    // The result is held until after the next step, because a window hidden by a reshape has to
    // show again even when presenting failed.
    const int presented = dlg->UpdateTextWndLayer();
    // A reshaped window shows again once its picture is there; a window that only saves images
    // stays hidden and inactive.
    if (update.move == Move::Reshape)
        dlg->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                          SWP_NOACTIVATE | SWP_NOZORDER | (interactive ? SWP_SHOWWINDOW : 0));
    // A picture that could not be presented left the screen as it was: the window goes back, and
    // its bitmap is drawn again as it was when the chain drew a new one.
    if (!presented) {
        // With Layout::Keep the chain rendered nothing, so putting the fields and the window back
        // is enough.
        if (update.layout == Layout::Again)
            rollback.RestoreAndRedraw(Present::No);
        else
            rollback.Restore();
        return 0;
    }
    if (update.report == Report::Change)
        FireSizeChanged(dlg);
    return 1;
}

// Has to run before the operation's first change, since whatever the fields hold now is what a
// failure brings back. The count of exceptions in flight is noted for the destructor.
UpdateRollback::UpdateRollback(CTextDlg* dlg)
    : dlg_(dlg), uncaught_(std::uncaught_exceptions()), lines_(dlg->m_arrLines), textWidth_(dlg->m_nTextWidth), textHeight_(dlg->m_nTextHeight),
      fixed_(dlg->m_bFixed), vertical_(dlg->m_bVertical), angle_(dlg->m_nAngle), offsetX_(dlg->m_nOffsetX),
      offsetY_(dlg->m_nOffsetY), centerX_(dlg->m_fCenterX), centerY_(dlg->m_fCenterY), insetX_(dlg->m_dInsetX),
      insetY_(dlg->m_dInsetY), bgScale_(dlg->m_dBgScale), bgBoxWidth_(dlg->m_nBgBoxWidth),
      bgBoxHeight_(dlg->m_nBgBoxHeight), maxAreaWidth_(dlg->m_nMaxAreaWidth), maxAreaHeight_(dlg->m_nMaxAreaHeight),
      videoWidth_(dlg->m_nVideoWidth), videoHeight_(dlg->m_nVideoHeight), videoLeft_(dlg->m_nVideoLeft),
      videoTop_(dlg->m_nVideoTop), video_(dlg->m_rtVideo),
      clip_{dlg->m_nClipX, dlg->m_nClipY, dlg->m_nClipWidth, dlg->m_nClipHeight}
{
    std::copy(dlg->m_rtStretchPx, dlg->m_rtStretchPx + 4, stretchPx_);
    if (dlg->m_pAreaRects)
        std::copy(dlg->m_pAreaRects[0], dlg->m_pAreaRects[0] + 4, areaRect_);
    if (dlg->m_pAreaSizes)
        std::copy(dlg->m_pAreaSizes[0], dlg->m_pAreaSizes[0] + 2, areaSize_);
    // The area is copied by value, as the operation writes into the same object. Without an area
    // the copy stays empty and Restore skips it.
    if (dlg->m_pTextArea)
        area_ = std::make_unique<TextArea>(*dlg->m_pTextArea);
    if (dlg->m_pTextListResult)
        layout_ = std::make_unique<TextArea>(*dlg->m_pTextListResult);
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

// The saved values are copied out, not moved, so a second call gives the same result. Rollbacks
// can nest: in SetVertical the inner one, taken by UpdateText, returns to the state after the
// direction changed, and the outer one then undoes the direction too.
void UpdateRollback::Restore()
{
    CTextDlg* dlg = dlg_;
    if (area_ && dlg->m_pTextArea)
        *dlg->m_pTextArea = *area_;
    if (layout_ && dlg->m_pTextListResult)
        *dlg->m_pTextListResult = *layout_;
    dlg->m_arrLines = lines_;
    // The counter goes forward here as well. Setting it back would reuse a number that has already
    // stood for other contents.
    ++dlg->m_nAreaChanges;
    dlg->m_nTextWidth = textWidth_;
    dlg->m_nTextHeight = textHeight_;
    dlg->m_bFixed = fixed_;
    dlg->m_bVertical = vertical_;
    dlg->m_nAngle = angle_;
    // FollowHost relies on these after a failed chain: it adds the old offsets to the host's new
    // corner.
    dlg->m_nOffsetX = offsetX_;
    dlg->m_nOffsetY = offsetY_;
    dlg->m_fCenterX = centerX_;
    dlg->m_fCenterY = centerY_;
    dlg->m_dInsetX = insetX_;
    dlg->m_dInsetY = insetY_;
    dlg->m_nVideoWidth = videoWidth_;
    dlg->m_nVideoHeight = videoHeight_;
    dlg->m_nVideoLeft = videoLeft_;
    dlg->m_nVideoTop = videoTop_;
    dlg->m_rtVideo = video_;
    dlg->m_dBgScale = bgScale_;
    dlg->m_nBgBoxWidth = bgBoxWidth_;
    dlg->m_nBgBoxHeight = bgBoxHeight_;
    dlg->m_nMaxAreaWidth = maxAreaWidth_;
    dlg->m_nMaxAreaHeight = maxAreaHeight_;
    std::copy(stretchPx_, stretchPx_ + 4, dlg->m_rtStretchPx);
    if (dlg->m_pAreaRects)
        std::copy(areaRect_, areaRect_ + 4, dlg->m_pAreaRects[0]);
    // A background sizing frees the old array and stores a new one, so the values go through the
    // window's present pointer.
    if (dlg->m_pAreaSizes)
        std::copy(areaSize_, areaSize_ + 2, dlg->m_pAreaSizes[0]);
    dlg->m_nClipX = clip_[0];
    dlg->m_nClipY = clip_[1];
    dlg->m_nClipWidth = clip_[2];
    dlg->m_nClipHeight = clip_[3];
    CRect now;
    dlg->GetWindowRect(&now);
    if (now != window_)
        dlg->MoveWindow(window_.left, window_.top, window_.Width(), window_.Height(), TRUE);
    // A reshape hides the window until its new picture is there.
    if ((IsWindowVisible(dlg->GetSafeHwnd()) != FALSE) != visible_)
        dlg->SetWindowPos(nullptr, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                              (visible_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void UpdateRollback::RestoreAndRedraw(Present present)
{
    // The fields come first because the render works from them. The results of the redraw are
    // dropped, as there is no further state to fall back to.
    Restore();
    RenderTextWindow(dlg_);
    if (present == Present::Yes)
        dlg_->UpdateTextWndLayer();
}
