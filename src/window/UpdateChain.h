// The update chain: the one way a box follows a change of its content or shape. It sizes and
// renders the box again (unless its picture stays), places its window, moves it there, composes and
// presents it, and tells the host. Text and parameter updates, scale, show rectangle, angle, mouse
// resizing and the host-follow timer all end in it; each says only where the window goes.
#pragma once

#include "platform/afx/Geometry.h"
#include "window/BoxState.h"

#include <functional>

class CTextDlg;
class UpdateRollback;

// Size and render the box again, or keep its picture (a change of place or shape only).
enum class Layout { Again, Keep };
// How the window moves: with a repaint, without one, hidden while it changes shape (an interactive
// window shows again once the new picture is presented), or not at all.
enum class Move { Repaint, Quiet, Reshape, None };
// Whether the host's change callback hears of the new rectangle (kind 0).
enum class Report { Change, None };

struct BoxUpdate {
    Layout layout = Layout::Again;
    // The window's new rectangle, from the box the layout left and the window rectangle `now`.
    std::function<CRect(const CTextDlg& dlg, const CRect& now)> place;
    Move move = Move::Repaint;
    // Runs once the window stands at `placed`, before the picture is presented.
    std::function<void(CTextDlg& dlg, const CRect& placed)> settled;
    Report report = Report::Change;
};

// CTextDlg::RunUpdateChain returns 1, or 0 when sizing, rendering or presenting fails; the rollback,
// taken before the change, then puts the window back as it was.

// The window a box of the window's text box needs: the box plus the handle band when upright, the
// square of its diagonal plus the band while turned.
SIZE BoxWindowSize(const CTextDlg& dlg);

// The two updates centre a horizontal box on its anchor with different arithmetic: a parameter
// update in double with a half added, a text update (and a scale) in single precision with an
// integer halving.
enum class AnchorRounding { Double, Single };
// The placement of text and parameter updates and of a new scale: an upright text about its anchor
// along its writing direction, keeping its place across it; any other area where it is; a turned
// box about its present centre.
std::function<CRect(const CTextDlg&, const CRect&)> AboutAnchor(AnchorRounding rounding);

// A failed call changes nothing: an operation takes a rollback before it changes the window, and
// when a step fails puts back the window's whole value state (BoxState: its geometry, area copies
// and lines, background layout and edit state) as one value, and the window's place and
// visibility. A failed sizing touches neither the picture nor the screen, so those stay (Restore);
// after a render the picture is drawn again as it was, and presented again when the screen was
// reached too (RestoreAndRedraw). When something is thrown through the operation, the rollback puts
// the window back as it goes. A window that lost the keyboard focus meanwhile (a reshape hides it)
// takes it back, without coming forward, and its caret blinks again if it did.
enum class Present { No, Yes };

class UpdateRollback {
public:
    explicit UpdateRollback(CTextDlg* dlg);
    ~UpdateRollback();
    UpdateRollback(const UpdateRollback&) = delete;
    UpdateRollback& operator=(const UpdateRollback&) = delete;
    void Restore();
    void RestoreAndRedraw(Present present);

private:
    CTextDlg* dlg_;
    int uncaught_;
    BoxState saved_;
    bool focused_;
    bool blinking_;
    CRect window_;
    bool visible_;
};
