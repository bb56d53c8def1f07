// The control's state as JSON, under the system's own field names.
#pragma once

#include "Json.h"
#include "QVTXTextCtrl.h"

#include <functional>
#include <memory>

namespace qvtxtool {

// The state of area `index`, or of the control for -1; null when there is no such area.
std::unique_ptr<QvtxState> stateOf(SubtitleCtrl* control, int index);

// The control's state as one object; `more` adds members of the caller's before its end.
void writeState(JsonWriter& json, SubtitleCtrl* control, const std::function<void(JsonWriter&)>& more = {});

// One field of a public record under its own name: text as UTF-8, a rectangle on one line.
void writeField(JsonWriter& json, const char* key, const char16_t* text);
void writeField(JsonWriter& json, const char* key, const float (&rect)[4]);
void writeField(JsonWriter& json, const char* key, int number);
void writeField(JsonWriter& json, const char* key, unsigned number);
void writeField(JsonWriter& json, const char* key, double number);

} // namespace qvtxtool
