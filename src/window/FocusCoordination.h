// Focus coordination between the boxes of a control: which box a click belongs to, group drags of
// the selected boxes, and deselection.
#pragma once

#include "template/TextArea.h"

class CTextDlg;

// Whether a box of the area takes the focus and the presses on its body: a text, an image or a
// video, not a colour rectangle.
bool TakesFocus(const TextArea& area);

// Decides the box under the last button down the mouse hook saw: selects it, gives it the focus
// and starts its move (with every other selected box when it was selected already). Returns its
// index, or -1: no mouse hook, a hook found dead (reinstalled), a press on a box's resize band
// (left to the window), or no box there (a press beside every box deselects them all).
int ReCtrlFocusStatus(SubtitleCtrl* ctrl, int current);

// The box of the control being edited with the keyboard focus, which takes the input method's
// composition and Ctrl+A; null when there is none.
CTextDlg* EditedBox(SubtitleCtrl* ctrl);

// The default mouse-event callback of every window: a press on an unselected box deselects the
// others, a press on a selected one and its moves carry every other selected box along.
int GroupMouseHandler(int index, int event, int x, int y, void* control);
