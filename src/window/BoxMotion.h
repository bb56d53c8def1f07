// Bookkeeping shared by the handlers that move, resize and redraw a box: the area's index, the
// host callbacks, the position fields kept in step with the window, and the caret blink timer.
#pragma once

#include "platform/win/WinTypes.h"

class CTextDlg;

constexpr UINT_PTR kTimerFollowHost = 1025;
constexpr UINT_PTR kTimerCaretBlink = 1026;
constexpr UINT kCaretBlinkPeriod = 500;

// The area's position in the control, which the host knows it by.
int AreaIndexOf(const CTextDlg* dlg);

// The host's callbacks, each fired only when registered. Once the window's control is going (the
// host destroyed it from a callback) none fires again: the host may have let go of what they use.
// Fires the mouse-event callback (0 button down, 1 button up, 2 move) with a screen point.
void FireMouseEvent(CTextDlg* dlg, int event, POINT screen);
// Fires the change callback with kind 0 and the fractions of the window rectangle.
void FireSizeChanged(CTextDlg* dlg);
// Asks the change callback (kind 1, the fractions of the box at `r`) whether the box may move
// there: true when it answers 1 or none is registered; false when it refuses, or the control is
// going.
bool MoveAllowed(CTextDlg* dlg, const RECT& r);
// Fires the text-change callback with the box's new text.
void FireTextChanged(CTextDlg* dlg, const WCHAR* text);
void FireFocusEvent(CTextDlg* dlg);
void FireKillFocusEvent(CTextDlg* dlg);

// The window's offsets from the host window, from its rectangle `r`.
void KeepOffsets(CTextDlg* dlg, const RECT& r);
// The box's centre as fractions of the video frame, from its window rectangle `r` and the host
// window's rectangle now. A frame without a size leaves the centre as it is.
void KeepCentre(CTextDlg* dlg, const RECT& r);

void StopCaretBlink(CTextDlg* dlg);
void StartCaretBlink(CTextDlg* dlg);
