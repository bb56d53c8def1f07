// An input method's composition (its preedit): text the user is putting together, shown at the
// caret of the box being edited until the input method commits it or cancels it. Showing it
// changes nothing of the box's text.
#pragma once

#include "edit/EditTable.h"

#include <optional>
#include <string>
#include <string_view>

struct Composition {
    std::u16string text;
    // The input method's caret within the text: 0 to its length.
    int caret = 0;
    // The segment being converted, [segmentStart, segmentStart + segmentLength), drawn with a
    // thicker underline; none when segmentLength is 0.
    int segmentStart = 0;
    int segmentLength = 0;
};

// Why a composition from outside cannot be shown, or null when it can: a text longer than a box's
// text may be, a control character or half a surrogate pair in it, a caret or a segment outside it
// or between the halves of a pair. A caret of -1 stands for the end and is set to it.
const char* CompositionProblem(Composition* composition);

// What a box shows while it composes: its text with the composition in place of the selection
// (the text between anchor and caret, placed as EditText places them), the caret where the
// input method has it, the composition underlined and its segment underlined thicker, as ranges
// of the shown text (the segment empty when there is none).
struct ComposedText {
    std::u16string text;
    int caret = 0;
    TextRange underline{0, 0};
    TextRange segment{0, 0};
};

// Null when the shown text would be longer than kMaxEditTextLength: such a composition could not
// be committed either.
std::optional<ComposedText> ComposeAtCaret(std::u16string_view text, int caret, int anchor,
                                           const Composition& composition);
