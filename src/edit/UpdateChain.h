// The update chain: every change that alters a box is sized, rendered, placed about its anchor,
// composed and reported to the host.
#pragma once

#include "platform/afx/Geometry.h"
#include "platform/afx/String.h"
#include "template/TextArea.h"

#include <memory>

class CTextDlg;

// The two updates centre a horizontal box on its anchor with different arithmetic: a parameter
// update in double with a half added, a text update in single precision with an integer halving.
enum class AnchorRounding { Double, Single };

class UpdateRollback;

// Returns 1, or 0 when sizing, rendering or composition fails; the rollback, taken before the
// change, then puts the window back as it was.
int RunUpdateChain(CTextDlg* dlg, AnchorRounding rounding, UpdateRollback& rollback);

// Sizes the window again (not the first sizing): the background window with its own sizing, every
// other window with the single-area one. 1, or 0 on failure.
int ResizeTextWindow(CTextDlg* dlg);
// Draws the window's bitmap again with the background renderer or the text renderer. 1 or 0.
int RenderTextWindow(CTextDlg* dlg);
// Sizes and draws the window again; when either fails, the rollback puts it back and the result is
// false.
bool ResizeAndRender(CTextDlg* dlg, UpdateRollback& rollback);

// A failed call changes nothing: an operation takes a rollback before it changes the window, and
// when a step fails puts back the window's area copies, its lines, box, anchor, insets, video frame,
// clip and place. A failed sizing touches neither the picture nor the screen, so those stay
// (Restore); after a render the picture is drawn again as it was, and presented again when the
// screen was reached too (RestoreAndRedraw).
enum class Present { No, Yes };

class UpdateRollback {
public:
    explicit UpdateRollback(CTextDlg* dlg);
    void Restore();
    void RestoreAndRedraw(Present present);

private:
    CTextDlg* dlg_;
    std::unique_ptr<TextArea> area_;
    std::unique_ptr<TextArea> layout_;
    CStringArray lines_;
    int textWidth_, textHeight_, fixed_, vertical_, angle_, offsetX_, offsetY_;
    float centerX_, centerY_;
    double insetX_, insetY_;
    CRect window_;
    // The background sizing's results (its per-area arrays hold kBgAreaCount entries).
    double bgScale_;
    int bgBoxWidth_, bgBoxHeight_, maxAreaWidth_, maxAreaHeight_;
    int stretchPx_[4];
    float areaRect_[4]{};
    int areaSize_[2]{};
    // The video frame as the window last placed it (a sizing places it anew).
    int videoWidth_, videoHeight_, videoLeft_, videoTop_;
    CRect video_;
    int clip_[4];
};
