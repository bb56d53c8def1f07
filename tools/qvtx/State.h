// The control's state as JSON, under the system's own field names.
#pragma once

#include "Json.h"
#include "QVTXTextCtrl.h"

namespace qvtxtool {

void writeState(JsonWriter& json, SubtitleCtrl* control);

} // namespace qvtxtool
