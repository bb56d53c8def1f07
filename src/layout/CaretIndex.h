// The caret search on one line of text: where a click puts the caret.
#pragma once

#include "layout/TextMeasure.h"

// How the search measures the beginnings of the line. Shaped reads them all from one shaping of
// the line; Fresh builds a path for every beginning, and is the reference.
enum class CaretMeasure { Shaped, Fresh };

// The caret index in `line` (`length` units, no line break) for a click `x` pixels from the line's
// origin, with the line laid out from the origin in `font` and the default format.
//
// The search walks the beginnings of the line, a character at a time, to the first whose bounds
// reach x (X + width >= x); the click lies in that beginning's last character. It puts the caret
// before that character when x lies in its first three fifths (measured from the width of the
// beginning before it, 0 for the first character), after it otherwise, and at the end when no
// beginning reaches x. A surrogate pair is one character, so the caret never lands between its
// halves. An empty line gives 0.
int CaretIndexInLine(const WCHAR* line, int length, const TextPathFont& font, int x,
                     CaretMeasure measure = CaretMeasure::Shaped);
