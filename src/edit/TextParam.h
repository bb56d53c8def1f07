// The TextParam record exchanged with the host: how it is read from an area and taken into one.
#pragma once

#include "QVTXTextCtrl.h"
#include "platform/win/WinTypes.h"
#include "template/TextArea.h"

#include <optional>
#include <string>

// Fills `out` from the area: its kind (a video reports an image), motion and timing and, for a
// text, its text and style (an empty font name reports "Times New Roman"), or a colour rectangle's
// colour. The rest of the record stays as it was.
void FillTextParam(const TextArea& area, TextParam* out);

// The area with the record taken in: motion, motion time and delay for every kind (duration and
// fades can be read but not changed), the text and style for a text (alignment codes other than 1
// and 2 give "left"), the colour of a colour rectangle.
TextArea AreaWithTextParam(const TextArea& area, const TextParam& param);

// The text an update stores: empty for a null text or one of white space only, else the text as
// given, leading white space included. Nothing for a text of 1024 units or more.
std::optional<std::u16string> TextToStore(const WCHAR* text);
