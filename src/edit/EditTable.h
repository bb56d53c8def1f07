// The editing tables: what one keystroke does to a box's text, caret and selection. Pure: the
// window's handlers (OnChar, KeyDown) call it, store what it gives and tell the host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class KeystrokeKind {
    Character, // a typed character (WM_CHAR): a Unicode scalar value, surrogate pairs joined
    Key,       // a pressed key (WM_KEYDOWN) while editing: a virtual-key code
};

// The modifier keys held with a keystroke.
struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

struct Keystroke {
    KeystrokeKind kind;
    char32_t code;
    Modifiers modifiers{};
};

// What a keystroke did: the undo history groups and records by it, the window tells the host of
// every change of the text.
enum class EditAction {
    None,    // not accepted: nothing changes
    Moved,   // the caret or the selection moved (Ctrl+A too); the text is as it was
    Copied,  // the selection went to the clipboard; text, caret and selection are as they were
    Typed,   // a character was typed in, replacing the selection when there was one
    Erased,  // Backspace or Delete removed one character (or nothing, at the start of the text)
    Changed, // any other change of the text: Enter, a selection or a word removed, a cut, a paste
    Undo,    // Ctrl+Z: the undo history answers it (UndoHistory.h); nothing else changes
    Redo,    // Ctrl+Y or Ctrl+Shift+Z, the same
};

struct EditOutcome {
    std::u16string text;
    int caret = 0;
    // The selection is the text between anchor and caret; none when they are equal.
    int anchor = 0;
    // False when the keystroke means nothing here; text, caret and anchor are then the ones given.
    bool accepted = false;
    EditAction action = EditAction::None;
    // The clipboard's new text after a copy or a cut; empty otherwise.
    std::optional<std::u16string> clipboard;
    // A paste refused whole because the text would be longer than a box's text may be.
    bool tooLong = false;
};

// The text a box may hold: 1023 UTF-16 units.
constexpr int kMaxEditTextLength = 1023;

// The caret and the anchor count UTF-16 units, 0 to the text's length, and stand between
// characters: between extended grapheme clusters (a letter with its combining marks, CR LF, a
// surrogate pair, a flag, an emoji sequence joined by ZWJ or with its skin tone, a Hangul syllable
// in jamo). A caret of -1 (none placed) or beyond the text stands at its end; an anchor of -1 or
// beyond the text stands at the caret (no selection); one inside a character stands after it.
// After an edit they stand after the character they fall into.
//
// Characters (without Ctrl): Enter (13) puts CR LF in place of the selection; Backspace (8)
// removes the selection, or else the whole character before the caret, and nothing at the start
// of the text (still accepted, so the host hears of it); Tab and every character from U+0020 on
// but DEL and the C1 controls (U+007F to U+009F) are typed in place of the selection. Other
// control characters, NUL, Escape (27), surrogate units and values beyond U+10FFFF are not
// accepted, nor is a character typed with Ctrl held (the control code of Ctrl+letter) unless Alt
// is held as well (AltGr).
//
// Keys (Alt does not matter):
// - Left and Right move the caret by one character; with a selection and without Shift they only
//   end it, the caret going to its end drawn further left (Left) or right (Right); for a selection
//   over several lines, its start (Left) or end (Right), the other way round when the first of the
//   lines runs right to left. In a line (the text between line breaks) that runs left to right
//   throughout, Left moves back and Right forward, over the line break to the next or previous
//   line at either end. In a line with right-to-left text they move as the line is drawn, each to
//   the nearest caret place drawn to the left or right (a caret is drawn after the character before
//   it, at that character's far side in its own direction; at the start of a line, at the near side
//   of the first character); past the line's left or right end they go to the previous or next
//   line as its direction has it.
// - Ctrl+Left and Ctrl+Right move by words (IcuWords.h): forward to the next start of a word, end
//   of a line or end of the text, back to the previous start of a word, start of a line or start
//   of the text; Ctrl+Right is forward in a line whose paragraph runs left to right, back in one
//   that runs right to left, and Ctrl+Left the other way.
// - Home and End go to the start and end of the caret's line, Ctrl+Home and Ctrl+End to those of
//   the text.
// - With Shift, every move above keeps the anchor where it was and so extends the selection;
//   without it, the anchor goes with the caret.
// - Delete removes the selection, or else the character after the caret; at the end of the text it
//   is not accepted. Ctrl+Delete removes the selection, or else the text from the caret to where
//   the caret would go forward by a word; Ctrl+Backspace the text from where it would go back by a
//   word to the caret.
// - Ctrl+A selects the whole text (the caret at its end). Ctrl+C copies the selection to the
//   clipboard and Ctrl+X cuts it; without a selection they are not accepted. Ctrl+V puts the
//   clipboard's text in place of the selection (PastedText), the caret after it; not accepted
//   when there is nothing to paste, and refused whole (tooLong) when the text would grow beyond
//   kMaxEditTextLength. Ctrl+Z asks for undo, Ctrl+Y and Ctrl+Shift+Z for redo.
// - Up, Down, other Ctrl+letter keys and every other key are not accepted.
//
// The length limit applies to pastes only: the text update refuses a typed text that is too long.
EditOutcome EditText(std::u16string_view text, int caret, int anchor, Keystroke keystroke,
                     std::u16string_view clipboard);

// The same without a selection or a clipboard.
EditOutcome EditText(std::u16string_view text, int caret, Keystroke keystroke);

// `inserted` put in place of the selection as a paste puts it, the caret after it (an input
// method's commit uses it too). Not accepted when there is nothing to insert; refused whole
// (tooLong) beyond kMaxEditTextLength.
EditOutcome InsertText(std::u16string_view text, int caret, int anchor, std::u16string_view inserted);

// A clipboard's text as a paste inserts it: CR LF stays, a lone CR or LF and the other line
// separators (U+0085, U+2028, U+2029) become CR LF, the only line break a box knows; Tab stays;
// the other control characters are left out; half a surrogate pair becomes U+FFFD.
std::u16string PastedText(std::u16string_view clipboard);

// The caret as the tables place it: within the text, never inside a character (see above).
int CaretBetweenCharacters(std::u16string_view text, int caret);

// What a double click at caret index `index` selects, as [start, end): the word that holds the
// character after it, or else the word just before it; away from words, the run of blanks and
// punctuation around it within its line.
struct TextRange {
    int start;
    int end;
};
TextRange WordAround(std::u16string_view text, int index);
