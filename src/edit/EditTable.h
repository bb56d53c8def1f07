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

// The caret counts UTF-16 units, 0 to the text's length, and stands between characters: between
// extended grapheme clusters (a letter with its combining marks, CR LF, a surrogate pair, a flag,
// an emoji sequence joined by ZWJ or with its skin tone, a Hangul syllable in jamo). A caret of -1
// (none placed) or beyond the text stands at its end; one inside a character stands after it.
//
// Characters: Enter (13) inserts CR LF; Backspace (8) removes the whole character before the
// caret, and nothing at the start of the text (still accepted, so the host hears of it); Escape
// (27), NUL, surrogate units and values beyond U+10FFFF are not accepted; every other character is
// inserted, control characters included.
// Keys: the left and right arrows move the caret by one character. In a line (the text between
// line breaks) that runs left to right throughout, Left moves back and Right forward, over the
// line break to the next or previous line at either end. In a line with right-to-left text they
// move as the line is drawn, each to the nearest caret place drawn to the left or right (a caret
// is drawn after the character before it, at that character's far side in its own direction;
// at the start of a line, at the near side of the first character); past the line's left or
// right end they go to the previous or next line as its direction has it. Other keys are not
// accepted.
//
// The length limit of a text is not applied here: the text update refuses a text that is too long.
EditOutcome EditText(std::u16string_view text, int caret, Keystroke keystroke);

// The caret as the tables place it: within the text, never inside a character (see above).
int CaretBetweenCharacters(std::u16string_view text, int caret);
