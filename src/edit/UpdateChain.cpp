/*
 * Takes a changed text box through sizing, drawing, placing, moving and composing, then tells the
 * host. Each step uses the previous one's results: placement reads the text size that sizing left
 * in the dialog, and composition follows the move. An UpdateRollback must be built before the
 * caller changes anything, because it photographs the dialog's state in its constructor. A failing
 * step hands control to it, and how much it redraws depends on how far the chain got.
 */
#include "edit/UpdateChain.h"

#include "layout/WindowSizing.h"
#include "platform/win/Desktop.h"
#include "window/TextDlg.h"
#include "platform/win/Numeric.h"

#include <algorithm>
#include <cmath>

namespace {

// The window's new rectangle after its text box changed: about its anchor when upright, about its
// present centre when rotated.
CRect PlaceAboutAnchor(CTextDlg* dlg, AnchorRounding rounding)
{
    CRect w;
    dlg->GetWindowRect(&w);
    const int m = dlg->m_nHandleSize;
    // A rotated box gets a square window whose side is the box's diagonal plus the handle size, so
    // it fits at any angle. A 300 by 400 box with handle size 100 gives 500 + 100 = 600, and a
    // window 500 wide moves left by 50 to keep its centre.
    if (dlg->m_nAngle > 0) {
        int tw = dlg->m_nTextWidth, th = dlg->m_nTextHeight;
        int s = qvtx::truncToInt(std::sqrt(static_cast<double>(tw * tw + th * th))) + m;
        int x = w.left - (s - w.Width()) / 2;
        int y = w.top - (s - w.Height()) / 2;
        // The insets are the margin on one side as a fraction of the square: for that box (600 -
        // 300) / 1200 = 0.25 across. An upright box leaves them as they were.
        dlg->m_dInsetX = (s - tw) / (2.0 * s);
        dlg->m_dInsetY = (s - th) / (2.0 * s);
        return CRect(x, y, x + s, y + s);
    }
    int cx = dlg->m_nTextWidth + m;
    int cy = dlg->m_nTextHeight + m;
    const TextArea* area = dlg->m_pTextArea;
    // Areas that are not text keep their top left corner and grow right and down.
    int x = w.left, y = w.top;
    if (area->nType == kAreaText) {
        RECT p{};
        GetWindowRect(dlg->m_hParentWnd, &p);
        // Vertical text is centred on its anchor along y only and keeps its left edge; the
        // rounding choice plays no part. Horizontal text is centred along x only and keeps its
        // top. The anchor is a fraction of the video frame, so the frame's offset and the parent's
        // screen position are added.
        if (area->bVertical) {
            double anchor = static_cast<float>(dlg->m_nVideoHeight) * dlg->m_fCenterY;
            y = qvtx::toPixel(anchor - cy * 0.5 + 0.5 + (dlg->m_nVideoTop + p.top));
        } else if (rounding == AnchorRounding::Double) {
            double anchor = static_cast<float>(dlg->m_nVideoWidth) * dlg->m_fCenterX;
            x = qvtx::toPixel(anchor - cx * 0.5 + 0.5 + (dlg->m_nVideoLeft + p.left));
        } else {
            // The two branches differ for even widths: with cx 100 this one subtracts 50 from the
            // anchor, the one above 49.5. With cx 101 both subtract 50.
            float anchor = static_cast<float>(dlg->m_nVideoWidth) * dlg->m_fCenterX;
            x = qvtx::toPixel(anchor - static_cast<float>(cx / 2) + static_cast<float>(dlg->m_nVideoLeft + p.left));
        }
    }
    return CRect(x, y, x + cx, y + cy);
}

} // namespace

// Chooses by the same field as RenderTextWindow, so a window is drawn by the renderer that matches
// its sizing.
int ResizeTextWindow(CTextDlg* dlg)
{
    return dlg->m_nBgCount ? CalcTextWndSizeBg(dlg, 0) : CalcTextWndSizeMulti(dlg, 0);
}

int RenderTextWindow(CTextDlg* dlg)
{
    return dlg->m_nBgCount ? dlg->apiDrawEffectText2Graphic() : dlg->apiDrawText2Graphic();
}

bool ResizeAndRender(CTextDlg* dlg, UpdateRollback& rollback)
{
    if (!ResizeTextWindow(dlg)) {
        rollback.Restore();
        return false;
    }
    if (!RenderTextWindow(dlg)) {
        rollback.RestoreAndRedraw(Present::No);
        return false;
    }
    return true;
}

int RunUpdateChain(CTextDlg* dlg, AnchorRounding rounding, UpdateRollback& rollback)
{
    if (!ResizeAndRender(dlg, rollback))
        return 0;

    // Must follow the sizing, which settles the text width and height read here.
    CRect r = PlaceAboutAnchor(dlg, rounding);
    dlg->UpdateVisibleRect(r);
    dlg->MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
    // The offsets keep the window in its new place when the host window moves.
    dlg->m_nOffsetX = r.left - dlg->m_rtParent.left;
    dlg->m_nOffsetY = r.top - dlg->m_rtParent.top;

    // By now the window has moved and the picture has changed, so a failure has to undo both and
    // present the old picture again.
    if (!dlg->UpdateTextWndLayer()) {
        rollback.RestoreAndRedraw(Present::Yes);
        return 0;
    }

    // The host hears of the change only once every step has succeeded, and gets the rectangle of
    // the window in its new place.
    if (dlg->m_pfnChangeEvent) {
        double left = 0, top = 0, right = 0, bottom = 0;
        dlg->GetShowRect(&left, &top, &right, &bottom);
        dlg->m_pfnChangeEvent(dlg->m_pTextArea->nIndex, 0, left, top, right, bottom, dlg->m_pChangeEventUser);
    }
    return 1;
}

UpdateRollback::UpdateRollback(CTextDlg* dlg)
    : dlg_(dlg), lines_(dlg->m_arrLines), textWidth_(dlg->m_nTextWidth), textHeight_(dlg->m_nTextHeight),
      fixed_(dlg->m_bFixed), vertical_(dlg->m_bVertical), angle_(dlg->m_nAngle), offsetX_(dlg->m_nOffsetX),
      offsetY_(dlg->m_nOffsetY), centerX_(dlg->m_fCenterX), centerY_(dlg->m_fCenterY), insetX_(dlg->m_dInsetX),
      insetY_(dlg->m_dInsetY), bgScale_(dlg->m_dBgScale), bgBoxWidth_(dlg->m_nBgBoxWidth),
      bgBoxHeight_(dlg->m_nBgBoxHeight), maxAreaWidth_(dlg->m_nMaxAreaWidth), maxAreaHeight_(dlg->m_nMaxAreaHeight),
      videoWidth_(dlg->m_nVideoWidth), videoHeight_(dlg->m_nVideoHeight), videoLeft_(dlg->m_nVideoLeft),
      videoTop_(dlg->m_nVideoTop), video_(dlg->m_rtVideo),
      clip_{dlg->m_nClipX, dlg->m_nClipY, dlg->m_nClipWidth, dlg->m_nClipHeight}
{
    std::copy(dlg->m_rtStretchPx, dlg->m_rtStretchPx + 4, stretchPx_);
    // The background arrays may be absent; the saved values then stay zero and Restore skips them
    // while the pointers are null.
    if (dlg->m_pAreaRects)
        std::copy(dlg->m_pAreaRects[0], dlg->m_pAreaRects[0] + 4, areaRect_);
    if (dlg->m_pAreaSizes)
        std::copy(dlg->m_pAreaSizes[0], dlg->m_pAreaSizes[0] + 2, areaSize_);
    // Whole copies are kept, not pointers, since the change writes into the live areas.
    if (dlg->m_pTextArea)
        area_ = std::make_unique<TextArea>(*dlg->m_pTextArea);
    if (dlg->m_pTextListResult)
        layout_ = std::make_unique<TextArea>(*dlg->m_pTextListResult);
    dlg->GetWindowRect(&window_);
}

void UpdateRollback::Restore()
{
    CTextDlg* dlg = dlg_;
    // Contents are assigned back into the existing object, so pointers to it held elsewhere stay
    // valid. The saved copy is not consumed, so restoring twice gives the same state.
    if (area_ && dlg->m_pTextArea)
        *dlg->m_pTextArea = *area_;
    if (layout_ && dlg->m_pTextListResult)
        *dlg->m_pTextListResult = *layout_;
    dlg->m_arrLines = lines_;
    dlg->m_nTextWidth = textWidth_;
    dlg->m_nTextHeight = textHeight_;
    dlg->m_bFixed = fixed_;
    dlg->m_bVertical = vertical_;
    dlg->m_nAngle = angle_;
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
    if (dlg->m_pAreaSizes)
        std::copy(areaSize_, areaSize_ + 2, dlg->m_pAreaSizes[0]);
    dlg->m_nClipX = clip_[0];
    dlg->m_nClipY = clip_[1];
    dlg->m_nClipWidth = clip_[2];
    dlg->m_nClipHeight = clip_[3];
    CRect now;
    dlg->GetWindowRect(&now);
    // A failed sizing usually leaves the window where it was; comparing first avoids a needless
    // move and repaint.
    if (now != window_)
        dlg->MoveWindow(window_.left, window_.top, window_.Width(), window_.Height(), TRUE);
}

void UpdateRollback::RestoreAndRedraw(Present present)
{
    // The state has to be back before drawing, because the renderer works from the dialog's
    // fields.
    Restore();
    RenderTextWindow(dlg_);
    if (present == Present::Yes)
        dlg_->UpdateTextWndLayer();
}
