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
// beginning reaches x. A character is an extended grapheme cluster (a letter with its marks, a
// surrogate pair, an emoji sequence), so the caret never lands inside one. An empty line gives 0.
//
// A line with right-to-left text takes the character drawn under x (the nearest at either end):
// the caret goes before it when x lies in the first three fifths of its extent in its own
// direction (for a right-to-left letter, from its right side), after it otherwise.
int CaretIndexInLine(const WCHAR* line, int length, const TextPathFont& font, int x,
                     CaretMeasure measure = CaretMeasure::Shaped);
