// What the host hears: the control's callbacks, each printed as one JSON line as it arrives.
#pragma once

#include "QVTXTextCtrl.h"

namespace qvtxtool {

// Registers callbacks that print every change, text change, focus and kill focus. The change
// callback refuses every move (kind 1) while `*veto` is true, and lets the others go ahead.
void printHostEvents(SubtitleCtrl* ctrl, const bool* veto);

// Registers a callback that prints every mouse event. It takes the mouse slot from the control's
// group handler, so several selected boxes no longer move together.
void printMouseEvents(SubtitleCtrl* ctrl);

// {"event":"cursor","id":N}: the cursor shown changed to the system cursor N.
void printCursor(int id);

} // namespace qvtxtool
