// The editing tables: what one keystroke does to a box's text and caret. Pure: the window's
// handlers (OnChar, KeyDown) call it, store what it gives and tell the host.
#pragma once

#include <string>
#include <string_view>

enum class KeystrokeKind {
    Character, // a typed character (WM_CHAR): a Unicode scalar value, surrogate pairs joined
    Key,       // a pressed key (WM_KEYDOWN) while editing: a virtual-key code
};

struct Keystroke {
    KeystrokeKind kind;
    char32_t code;
};

struct EditOutcome {
    std::u16string text;
    int caret = 0;
    // False when the keystroke means nothing here; text and caret are then the ones given.
    bool accepted = false;
};

// The caret counts UTF-16 units, 0 to the text's length. A caret of -1 (none placed) or beyond the
// text stands at its end; one between the halves of a surrogate pair stands after the pair.
//
// Characters: Enter (13) inserts CR LF; Backspace (8) removes the character before the caret, a
// CR LF pair or a surrogate pair whole, and nothing at the start of the text (still accepted, so
// the host hears of it); Escape (27), NUL, surrogate units and values beyond U+10FFFF are not
// accepted; every other character is inserted, control characters included.
// Keys: the left and right arrows move the caret by one character, stepping over a CR LF pair or
// a surrogate pair whole; other keys are not accepted.
//
// The length limit of a text is not applied here: the text update refuses a text that is too long.
EditOutcome EditText(std::u16string_view text, int caret, Keystroke keystroke);
