// The control's state as JSON, under the system's own field names.
#pragma once

#include "Json.h"
#include "QVTXTextCtrl.h"

#include <memory>

namespace qvtxtool {

// The state of area `index`, or of the control for -1; null when there is no such area.
std::unique_ptr<QvtxState> stateOf(SubtitleCtrl* control, int index);

void writeState(JsonWriter& json, SubtitleCtrl* control);

} // namespace qvtxtool
