// What the host hears: the control's callbacks, each printed as one JSON line as it arrives.
#pragma once

#include "QVTXTextCtrl.h"

namespace qvtxtool {

// The mouse slot holds the group handler, which moves several selected boxes together, until a host
// registers its own mouse callback; printing mouse events takes the slot.
enum class MouseEvents { Printed, LeftToGroup };

// Registers callbacks that print every change (answering 1, so every move goes ahead), text change,
// focus and kill focus, and with MouseEvents::Printed every mouse event.
void printHostEvents(SubtitleCtrl* ctrl, MouseEvents mouse);

// {"event":"cursor","id":N}: the cursor shown changed to the system cursor N.
void printCursor(int id);

} // namespace qvtxtool
