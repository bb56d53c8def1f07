// The editing tables: each keystroke on a text and caret gives a new text and caret.
#include "edit/EditTable.h"

#include "platform/win/Utf.h"
#include "platform/win/WinTypes.h"

#include "support/UnicodeTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Control codes come through here too: 8, 13 and 27 are characters to the table, while the arrows
// need Key.
Keystroke Char(char32_t c)
{
    return {KeystrokeKind::Character, c};
}

Keystroke Key(UINT vk, Modifiers held = {})
{
    return {KeystrokeKind::Key, vk, held};
}

Keystroke Char(char32_t c, Modifiers held)
{
    return {KeystrokeKind::Character, c, held};
}

const Modifiers kShift{true, false, false};
const Modifiers kCtrl{false, true, false};
const Modifiers kCtrlShift{true, true, false};
const Modifiers kAltGr{false, true, true};

// A text with its caret written into it as '|' and, when there is a selection, its anchor as '~'.
struct Marked {
    std::u16string text;
    int caret = 0;
    int anchor = 0;
};

Marked Parse(const char16_t* marked)
{
    Marked m;
    int anchor = -1;
    for (const char16_t* c = marked; *c; ++c) {
        if (*c == u'|')
            m.caret = int(m.text.size());
        else if (*c == u'~')
            anchor = int(m.text.size());
        else
            m.text += *c;
    }
    m.anchor = anchor < 0 ? m.caret : anchor;
    return m;
}

std::string Show(const std::u16string& text, int caret, int anchor)
{
    std::u16string marked;
    for (int i = 0; i <= int(text.size()); ++i) {
        if (i == anchor && anchor != caret)
            marked += u'~';
        if (i == caret)
            marked += u'|';
        if (i < int(text.size()))
            marked += text[std::size_t(i)];
    }
    return qvtx::win::utf16ToUtf8(marked);
}

// Both carets count UTF-16 units, and -1 stands for no caret. A row with accepted false expects
// its text and caret back unchanged; the reverse does not hold, as Backspace at the start is
// accepted and changes nothing either.
struct Case {
    const char16_t* text;
    int caret;
    Keystroke keystroke;
    const char16_t* newText;
    int newCaret;
    bool accepted;
    const char* what;
};

const Case kCases[] = {
    {u"ab", 1, Char('x'), u"axb", 2, true, "a character goes in at the caret"},
    {u"ab", 2, Char(13), u"ab\r\n", 4, true, "Enter inserts CR LF"},
    {u"ab\r\n", 4, Char(8), u"ab", 2, true, "Backspace after a line break removes the pair"},
    {u"ab\r\ncd", 4, Char(8), u"abcd", 2, true, "... also inside a text"},
    {u"abc", 0, Char(8), u"abc", 0, true, "Backspace at the start removes nothing"},
    {u"", 0, Char(8), u"", 0, true, "Backspace on an empty text"},
    {u"a\nb", 2, Char(8), u"ab", 1, true, "a lone LF is one character"},
    {u"a\rb", 2, Char(8), u"ab", 1, true, "a lone CR is one character"},
    {u"x\U0001F600y", 3, Char(8), u"xy", 1, true, "Backspace removes a surrogate pair whole"},
    {u"50 off", 2, Char('%'), u"50% off", 3, true, "a percent sign is typed"},
    {u"dont", 3, Char('\''), u"don't", 4, true, "an apostrophe is typed"},
    {u"ab", 1, Char(' '), u"a b", 2, true, "a blank"},
    {u"ab", 1, Char('\t'), u"a\tb", 2, true, "a tab"},
    {u"ab", 1, Char(0x1F600), u"a\U0001F600b", 3, true, "a character outside the basic plane is two units"},
    {u"ab", 1, Char(27), u"ab", 1, false, "Escape"},
    {u"ab", 1, Char(0), u"ab", 1, false, "NUL would cut the text"},
    {u"ab", 1, Char(0x110000), u"ab", 1, false, "not a code point"},
    {u"ab", 1, Char(0xD83D), u"ab", 1, false, "half a surrogate pair is no character"},
    {u"ab", 1, Char(3), u"ab", 1, false, "Ctrl+C's control code is never typed"},
    {u"ab", 1, Char(22), u"ab", 1, false, "nor Ctrl+V's"},
    {u"ab", 1, Char(26), u"ab", 1, false, "nor Ctrl+Z's"},
    {u"ab", 1, Char(10), u"ab", 1, false, "nor a lone LF: Enter makes the line break"},
    {u"ab", 1, Char(0x1F), u"ab", 1, false, "nor the last control character below the blank"},
    {u"ab", 1, Char(0x7F), u"ab", 1, false, "nor DEL"},
    {u"ab", 1, Char(0x9B), u"ab", 1, false, "nor a C1 control"},
    {u"ab", 1, Char(0xA0), u"a\u00A0b", 2, true, "the no-break space after them is typed"},
    {u"abc", -1, Char('x'), u"abcx", 4, true, "no caret: typing goes to the end"},
    {u"abc", -1, Char(8), u"ab", 2, true, "no caret: Backspace at the end"},
    {u"abc", 7, Char('x'), u"abcx", 4, true, "a caret past the end stands at the end"},
    {u"\U0001F600", 1, Char('x'), u"\U0001F600x", 3, true, "a caret inside a pair stands after it"},
    {u"ab\r\ncd", 4, Key(VK_LEFT), u"ab\r\ncd", 2, true, "left over a line break"},
    {u"ab\r\ncd", 2, Key(VK_RIGHT), u"ab\r\ncd", 4, true, "right over a line break"},
    {u"a\nb", 2, Key(VK_LEFT), u"a\nb", 1, true, "left over a lone LF"},
    {u"a\rb", 1, Key(VK_RIGHT), u"a\rb", 2, true, "right over a lone CR"},
    {u"x\U0001F600y", 3, Key(VK_LEFT), u"x\U0001F600y", 1, true, "left over a pair"},
    {u"x\U0001F600y", 1, Key(VK_RIGHT), u"x\U0001F600y", 3, true, "right over a pair"},
    {u"ab", 0, Key(VK_LEFT), u"ab", 0, true, "left stops at the start"},
    {u"ab", 2, Key(VK_RIGHT), u"ab", 2, true, "right stops at the end"},
    {u"ab", -1, Key(VK_LEFT), u"ab", 1, true, "no caret: left from the end"},
    {u"e\u0301x", 2, Key(VK_LEFT), u"e\u0301x", 0, true, "left over a letter and its combining mark"},
    {u"e\u0301x", 0, Key(VK_RIGHT), u"e\u0301x", 2, true, "right over them"},
    {u"xe\u0301", 3, Char(8), u"x", 1, true, "Backspace removes the letter with its mark"},
    {u"a\U0001F1F8\U0001F1EA", 5, Char(8), u"a", 1, true, "... a flag"},
    {u"a\U0001F468\u200D\U0001F469\u200D\U0001F467", 9, Char(8), u"a", 1, true, "... a family joined by ZWJ"},
    {u"\U0001F44D\U0001F3FD", 4, Key(VK_LEFT), u"\U0001F44D\U0001F3FD", 0, true, "left over an emoji with its skin tone"},
    {u"\u1100\u1161\u11A8", 3, Char(8), u"", 0, true, "... a Hangul syllable written in jamo"},
    {u"e\u0301", 1, Char('x'), u"e\u0301x", 3, true, "a caret inside a character stands after it"},
    // "abc אבג def": drawn a b c, space, ג ב א, space, d e f.
    {u"abc \u05D0\u05D1\u05D2 def", 3, Key(VK_RIGHT), u"abc \u05D0\u05D1\u05D2 def", 4, true,
     "right over the blank before a right-to-left word"},
    {u"abc \u05D0\u05D1\u05D2 def", 4, Key(VK_RIGHT), u"abc \u05D0\u05D1\u05D2 def", 6, true,
     "right into the word lands after its last letter, drawn at its left end"},
    {u"abc \u05D0\u05D1\u05D2 def", 6, Key(VK_RIGHT), u"abc \u05D0\u05D1\u05D2 def", 5, true,
     "right within the word moves back in the text"},
    {u"abc \u05D0\u05D1\u05D2 def", 5, Key(VK_RIGHT), u"abc \u05D0\u05D1\u05D2 def", 8, true,
     "right past the word's right end: no caret is drawn there, the next place is after the blank"},
    {u"abc \u05D0\u05D1\u05D2 def", 6, Key(VK_LEFT), u"abc \u05D0\u05D1\u05D2 def", 7, true,
     "left out of the word at its left end: after the word, drawn where the caret after the blank is"},
    {u"abc \u05D0\u05D1\u05D2 def", 10, Key(VK_LEFT), u"abc \u05D0\u05D1\u05D2 def", 9, true,
     "left in the left-to-right part stays as it was"},
    {u"\u05D0\u05D1\u05D2", 0, Key(VK_LEFT), u"\u05D0\u05D1\u05D2", 1, true,
     "left in a right-to-left line moves forward in the text"},
    {u"\u05D0\u05D1\u05D2", 2, Key(VK_RIGHT), u"\u05D0\u05D1\u05D2", 1, true, "right moves back"},
    {u"\u05D0\u05D1\u05D2", 0, Key(VK_RIGHT), u"\u05D0\u05D1\u05D2", 0, true,
     "right stops at the right end of the first line"},
    {u"\u05D0\u05D1\r\nab", 2, Key(VK_LEFT), u"\u05D0\u05D1\r\nab", 4, true,
     "left past the left end of a right-to-left line goes on to the next line"},
    {u"ab\r\n\u05D0\u05D1", 4, Key(VK_RIGHT), u"ab\r\n\u05D0\u05D1", 2, true,
     "right past its right end goes back to the previous line"},
    {u"ab", 1, Key(VK_UP), u"ab", 1, false, "up means nothing while editing"},
    {u"ab", 1, Key(VK_DOWN), u"ab", 1, false, "down neither"},
    {u"ab", 1, Key('X'), u"ab", 1, false, "a letter key: its character comes as WM_CHAR"},
};

TEST(EditTable, EachKeystrokeGivesItsTextAndCaret)
{
    for (const Case& c : kCases) {
        const EditOutcome out = EditText(c.text, c.caret, c.keystroke);
        // Both sides are turned into UTF-8 so that a failure prints readable text instead of a
        // list of units.
        EXPECT_EQ(qvtx::win::utf16ToUtf8(out.text), qvtx::win::utf16ToUtf8(c.newText)) << c.what;
        EXPECT_EQ(out.caret, c.newCaret) << c.what;
        EXPECT_EQ(out.accepted, c.accepted) << c.what;
    }
}

struct SelectionCase {
    const char16_t* before; // marked as Parse reads it
    Keystroke keystroke;
    const char16_t* clipboard; // what Ctrl+V finds
    const char16_t* after;     // marked; null: not accepted
    EditAction action;
    const char16_t* copied; // the clipboard's new text; null: left as it is
    const char* what;
};

const SelectionCase kSelectionCases[] = {
    // Selecting: Shift keeps the anchor.
    {u"ab|c", Key(VK_LEFT, kShift), u"", u"a|b~c", EditAction::Moved, nullptr, "Shift+Left selects a character"},
    {u"a|b~c", Key(VK_LEFT, kShift), u"", u"|ab~c", EditAction::Moved, nullptr, "... and another"},
    {u"a~b|c", Key(VK_LEFT, kShift), u"", u"a|bc", EditAction::Moved, nullptr, "back to the anchor: none selected"},
    {u"|e\u0301x", Key(VK_RIGHT, kShift), u"", u"~e\u0301|x", EditAction::Moved, nullptr, "by whole characters"},
    {u"ab\r\ncd|e", Key(VK_HOME, kShift), u"", u"ab\r\n|cd~e", EditAction::Moved, nullptr, "Shift+Home: to the line's start"},
    {u"a|bc\r\nd", Key(VK_END, kShift), u"", u"a~bc|\r\nd", EditAction::Moved, nullptr, "Shift+End: to its end"},
    {u"|one two", Key(VK_RIGHT, kCtrlShift), u"", u"~one |two", EditAction::Moved, nullptr, "Shift+Ctrl+Right: a word"},
    {u"one two|", Key(VK_LEFT, kCtrlShift), u"", u"one |two~", EditAction::Moved, nullptr, "Shift+Ctrl+Left"},
    // Left and Right without Shift end a selection at its end drawn on that side.
    {u"a~bc|d", Key(VK_LEFT), u"", u"a|bcd", EditAction::Moved, nullptr, "Left: to the selection's start"},
    {u"a|bc~d", Key(VK_RIGHT), u"", u"abc|d", EditAction::Moved, nullptr, "Right: to its end"},
    {u"~\u05D0\u05D1|", Key(VK_LEFT), u"", u"\u05D0\u05D1|", EditAction::Moved, nullptr,
     "in a right-to-left line the selection's end is drawn on the left"},
    {u"~\u05D0\u05D1|", Key(VK_RIGHT), u"", u"|\u05D0\u05D1", EditAction::Moved, nullptr, "... and its start on the right"},
    {u"a~b\r\nc|d", Key(VK_LEFT), u"", u"a|b\r\ncd", EditAction::Moved, nullptr, "over two lines: the start"},
    {u"\u05D0~\u05D1\r\n\u05D2|", Key(VK_LEFT), u"", u"\u05D0\u05D1\r\n\u05D2|", EditAction::Moved, nullptr,
     "over two lines from a right-to-left one: the end"},
    {u"a~b|c", Key(VK_HOME), u"", u"|abc", EditAction::Moved, nullptr, "Home ends a selection too"},
    // Home and End.
    {u"ab\r\nc|d", Key(VK_HOME), u"", u"ab\r\n|cd", EditAction::Moved, nullptr, "Home: the caret's line"},
    {u"a|b\r\ncd", Key(VK_END), u"", u"ab|\r\ncd", EditAction::Moved, nullptr, "End: before the line break"},
    {u"ab\r\nc|d", Key(VK_HOME, kCtrl), u"", u"|ab\r\ncd", EditAction::Moved, nullptr, "Ctrl+Home: the text's start"},
    {u"a|b\r\ncd", Key(VK_END, kCtrl), u"", u"ab\r\ncd|", EditAction::Moved, nullptr, "Ctrl+End: its end"},
    // What is typed replaces the selection.
    {u"a~bc|d", Char('x'), u"", u"ax|d", EditAction::Typed, nullptr, "a character"},
    {u"a~b\U0001F600|c", Char(0x1F601), u"", u"a\U0001F601|c", EditAction::Typed, nullptr, "a pair"},
    {u"a~bc|d", Char(13), u"", u"a\r\n|d", EditAction::Changed, nullptr, "Enter"},
    {u"a|bc~d", Char(8), u"", u"a|d", EditAction::Changed, nullptr, "Backspace removes the selection"},
    {u"a|bc~d", Key(VK_DELETE), u"", u"a|d", EditAction::Changed, nullptr, "and so does Delete"},
    {u"ab~|c", Char(0x1F), u"", nullptr, EditAction::None, nullptr, "a control character keeps it"},
    // Delete.
    {u"a|\U0001F600b", Key(VK_DELETE), u"", u"a|b", EditAction::Erased, nullptr, "Delete: the character after"},
    {u"a|e\u0301b", Key(VK_DELETE), u"", u"a|b", EditAction::Erased, nullptr, "... with its mark"},
    {u"ab|\r\ncd", Key(VK_DELETE), u"", u"ab|cd", EditAction::Erased, nullptr, "... a line break"},
    {u"ab|", Key(VK_DELETE), u"", nullptr, EditAction::None, nullptr, "at the end: nothing"},
    {u"|", Key(VK_DELETE), u"", nullptr, EditAction::None, nullptr, "in an empty text: nothing"},
    // Words, as Unicode's word boundaries have them.
    {u"|Hello, world!", Key(VK_RIGHT, kCtrl), u"", u"Hello, |world!", EditAction::Moved, nullptr,
     "Ctrl+Right: over the comma to the next word"},
    {u"Hello, |world!", Key(VK_RIGHT, kCtrl), u"", u"Hello, world!|", EditAction::Moved, nullptr, "... then to the end"},
    {u"Hello, world!|", Key(VK_LEFT, kCtrl), u"", u"Hello, |world!", EditAction::Moved, nullptr, "Ctrl+Left: a word's start"},
    {u"Hello, |world!", Key(VK_LEFT, kCtrl), u"", u"|Hello, world!", EditAction::Moved, nullptr, "... the one before"},
    {u"Hel|lo world", Key(VK_LEFT, kCtrl), u"", u"|Hello world", EditAction::Moved, nullptr, "from inside a word"},
    {u"Hel|lo world", Key(VK_RIGHT, kCtrl), u"", u"Hello |world", EditAction::Moved, nullptr, "... forward"},
    {u"|e.g. this", Key(VK_RIGHT, kCtrl), u"", u"e.g. |this", EditAction::Moved, nullptr, "\"e.g\" is one word"},
    {u"|don't stop", Key(VK_RIGHT, kCtrl), u"", u"don't |stop", EditAction::Moved, nullptr, "so is \"don't\""},
    {u"|3.14 pi", Key(VK_RIGHT, kCtrl), u"", u"3.14 |pi", EditAction::Moved, nullptr, "and a number"},
    {u"|\U0001F600 go", Key(VK_RIGHT, kCtrl), u"", u"\U0001F600 |go", EditAction::Moved, nullptr, "an emoji is no word"},
    {u"|\u6771\u4EAC\u90FD\u306B\u4F4F\u3080", Key(VK_RIGHT, kCtrl), u"", u"\u6771\u4EAC|\u90FD\u306B\u4F4F\u3080",
     EditAction::Moved, nullptr, "Japanese by its words: Tokyo..."},
    {u"\u6771\u4EAC\u90FD\u306B\u4F4F\u3080|", Key(VK_LEFT, kCtrl), u"", u"\u6771\u4EAC\u90FD\u306B|\u4F4F\u3080",
     EditAction::Moved, nullptr, "... back over \"to live\""},
    {u"ab|c\r\ndef", Key(VK_RIGHT, kCtrl), u"", u"abc|\r\ndef", EditAction::Moved, nullptr, "forward stops at the line's end"},
    {u"abc|\r\ndef", Key(VK_RIGHT, kCtrl), u"", u"abc\r\n|def", EditAction::Moved, nullptr, "... then goes on"},
    {u"abc\r\n|def", Key(VK_LEFT, kCtrl), u"", u"|abc\r\ndef", EditAction::Moved, nullptr, "back: over the line break"},
    {u"abc\r\n  |def", Key(VK_LEFT, kCtrl), u"", u"abc\r\n|  def", EditAction::Moved, nullptr, "... stopping at a line's start"},
    {u"|\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", Key(VK_LEFT, kCtrl), u"",
     u"\u05E9\u05DC\u05D5\u05DD |\u05E2\u05D5\u05DC\u05DD", EditAction::Moved, nullptr,
     "in a right-to-left line Ctrl+Left goes forward"},
    {u"ab|", Key(VK_RIGHT, kCtrl), u"", u"ab|", EditAction::Moved, nullptr, "at the end it stays"},
    // Removing words.
    {u"one two|", Key(VK_BACK, kCtrl), u"", u"one |", EditAction::Changed, nullptr, "Ctrl+Backspace: the word before"},
    {u"one |two", Key(VK_BACK, kCtrl), u"", u"|two", EditAction::Changed, nullptr, "... with the blank after it"},
    {u"|one two", Key(VK_DELETE, kCtrl), u"", u"|two", EditAction::Changed, nullptr, "Ctrl+Delete: the word after"},
    {u"one| two", Key(VK_DELETE, kCtrl), u"", u"one|two", EditAction::Changed, nullptr, "... up to the next word"},
    {u"a~bc|d", Key(VK_BACK, kCtrl), u"", u"a|d", EditAction::Changed, nullptr, "... or the selection"},
    {u"|ab", Key(VK_BACK, kCtrl), u"", nullptr, EditAction::None, nullptr, "at the start: nothing"},
    {u"ab|", Key(VK_DELETE, kCtrl), u"", nullptr, EditAction::None, nullptr, "at the end: nothing"},
    {u"ab|", Key(VK_BACK), u"", nullptr, EditAction::None, nullptr, "Backspace comes as its character"},
    // The clipboard.
    {u"ab|c", Key('A', kCtrl), u"", u"~abc|", EditAction::Moved, nullptr, "Ctrl+A selects the text"},
    {u"a~bc|d", Key('C', kCtrl), u"", u"a~bc|d", EditAction::Copied, u"bc", "Ctrl+C copies the selection"},
    {u"ab|c", Key('C', kCtrl), u"", nullptr, EditAction::None, nullptr, "... and nothing without one"},
    {u"a~bc|d", Key('X', kCtrl), u"", u"a|d", EditAction::Changed, u"bc", "Ctrl+X cuts it"},
    {u"ab|c", Key('X', kCtrl), u"", nullptr, EditAction::None, nullptr, "... and nothing without one"},
    {u"a|d", Key('V', kCtrl), u"bc", u"abc|d", EditAction::Changed, nullptr, "Ctrl+V pastes at the caret"},
    {u"a~xx|d", Key('V', kCtrl), u"bc", u"abc|d", EditAction::Changed, nullptr, "... in place of the selection"},
    {u"|", Key('V', kCtrl), u"1\n2\r3\r\n4", u"1\r\n2\r\n3\r\n4|", EditAction::Changed, nullptr,
     "lone LF and CR become CR LF"},
    {u"|", Key('V', kCtrl), u"a\x01\tb\x7F\u0085" u"c\u2029", u"a\tb\r\nc\r\n|", EditAction::Changed, nullptr,
     "control characters are left out, Tab stays, the other line separators break lines"},
    {u"|", Key('V', kCtrl), u"x\xD800y", u"x\uFFFDy|", EditAction::Changed, nullptr, "half a pair becomes U+FFFD"},
    {u"|\u0301", Key('V', kCtrl), u"e", u"e\u0301|", EditAction::Changed, nullptr, "the caret after the character made"},
    {u"a|b", Key('V', kCtrl), u"", nullptr, EditAction::None, nullptr, "an empty clipboard pastes nothing"},
    {u"a|b", Key('V', kCtrl), u"\x01\x02", nullptr, EditAction::None, nullptr, "... nor one of control characters"},
    // Undo and redo are the history's.
    {u"a~b|", Key('Z', kCtrl), u"", u"a~b|", EditAction::Undo, nullptr, "Ctrl+Z asks for undo"},
    {u"a~b|", Key('Y', kCtrl), u"", u"a~b|", EditAction::Redo, nullptr, "Ctrl+Y for redo"},
    {u"a~b|", Key('Z', kCtrlShift), u"", u"a~b|", EditAction::Redo, nullptr, "... and Ctrl+Shift+Z"},
    // Ctrl with a letter that is no shortcut does nothing, its character neither.
    {u"ab|", Key('B', kCtrl), u"", nullptr, EditAction::None, nullptr, "Ctrl+B"},
    {u"ab|", Char(2, kCtrl), u"", nullptr, EditAction::None, nullptr, "... its control code"},
    {u"ab|", Char(8, kCtrl), u"", nullptr, EditAction::None, nullptr, "Ctrl+H is no Backspace"},
    {u"ab|", Char('@', kAltGr), u"", u"ab@|", EditAction::Typed, nullptr, "AltGr (Ctrl and Alt) types"},
    {u"a|b", Key(VK_UP, kShift), u"", nullptr, EditAction::None, nullptr, "Shift+Up means nothing"},
};

TEST(EditTable, SelectionWordsAndTheClipboard)
{
    for (const SelectionCase& c : kSelectionCases) {
        const Marked before = Parse(c.before);
        const EditOutcome out = EditText(before.text, before.caret, before.anchor, c.keystroke, c.clipboard);
        const Marked after = Parse(c.after ? c.after : c.before);
        EXPECT_EQ(Show(out.text, out.caret, out.anchor), Show(after.text, after.caret, after.anchor)) << c.what;
        EXPECT_EQ(out.accepted, c.after != nullptr) << c.what;
        EXPECT_EQ(out.action, c.action) << c.what;
        EXPECT_EQ(out.clipboard.has_value(), c.copied != nullptr) << c.what;
        if (out.clipboard && c.copied) {
            EXPECT_EQ(qvtx::win::utf16ToUtf8(*out.clipboard), qvtx::win::utf16ToUtf8(c.copied)) << c.what;
        }
        EXPECT_FALSE(out.tooLong) << c.what;
    }
}

// No anchor (-1) or one beyond the text stands at the caret; one inside a character after it.
TEST(EditTable, AnAnchorOutsideTheTextStandsAtTheCaret)
{
    for (int anchor : {-1, 4, 99}) {
        const EditOutcome out = EditText(u"abc", 1, anchor, Key(VK_RIGHT, kShift), {});
        EXPECT_EQ(Show(out.text, out.caret, out.anchor), "a~b|c") << anchor;
    }
    const EditOutcome inside = EditText(u"\U0001F600ab", 4, 1, Key(VK_LEFT, kShift), {});
    EXPECT_EQ(Show(inside.text, inside.caret, inside.anchor), "\U0001F600~a|b");
}

// A paste that would take the text beyond 1023 units is refused whole: nothing changes. Up to
// the limit it goes in, also where it replaces a selection.
TEST(EditTable, APasteBeyondTheLengthLimitIsRefusedWhole)
{
    const std::u16string text(1019, u'x');
    const EditOutcome fits = EditText(text, 0, 0, Key('V', kCtrl), u"abcd");
    EXPECT_TRUE(fits.accepted);
    EXPECT_EQ(fits.text.size(), 1023u);
    const EditOutcome over = EditText(text, 5, 2, Key('V', kCtrl), u"abcdefgh");
    EXPECT_FALSE(over.accepted);
    EXPECT_TRUE(over.tooLong);
    EXPECT_EQ(over.text, text);
    EXPECT_EQ(over.caret, 5);
    EXPECT_EQ(over.anchor, 2);
    const EditOutcome replacing = EditText(text, 0, 8, Key('V', kCtrl), u"abcdefgh");
    EXPECT_TRUE(replacing.accepted);
    EXPECT_EQ(replacing.text.size(), 1019u);
}

// What a double click selects.
TEST(EditTable, WordAroundACaretIndex)
{
    const std::u16string text = u"Hello, big world\r\n  next";
    const std::pair<int, std::u16string> cases[] = {
        {0, u"Hello"}, {3, u"Hello"}, {5, u"Hello"}, {6, u", "}, {7, u"big"}, {16, u"world"}, {19, u"  "},
        {20, u"next"},
    };
    for (const auto& [index, word] : cases) {
        const TextRange r = WordAround(text, index);
        EXPECT_EQ(qvtx::win::utf16ToUtf8(text.substr(std::size_t(r.start), std::size_t(r.end - r.start))),
                  qvtx::win::utf16ToUtf8(word))
            << index;
    }
}

// No keystroke leaves the caret outside the text or between the halves of a pair, nor half a pair
// in the text.
TEST(EditTable, NoKeystrokeSplitsACharacter)
{
    // Eight units: the pairs take 1-2 and 6-7, and CR LF takes 3-4. Carets 2 and 7 therefore start
    // inside a pair, and caret 4 inside the line break.
    const std::u16string text = u"a\U0001F600\r\nb\U00020000";
    const Keystroke strokes[] = {Char(8), Char('x'), Char(13), Key(VK_LEFT), Key(VK_RIGHT), Char(0x1F601)};
    auto whole = [](const std::u16string& t) {
        for (std::size_t i = 0; i < t.size(); ++i) {
            const bool high = t[i] >= 0xD800 && t[i] <= 0xDBFF, low = t[i] >= 0xDC00 && t[i] <= 0xDFFF;
            // A high half needs a low half after it and a low half needs a high half before it, so
            // a half at either end of the text also counts as broken.
            if (high && !(i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF))
                return false;
            if (low && !(i > 0 && t[i - 1] >= 0xD800 && t[i - 1] <= 0xDBFF))
                return false;
        }
        return true;
    };
    // The range runs from no caret to one unit past the end, so starting carets that must first be
    // moved to a valid place are covered too.
    for (int caret = -1; caret <= int(text.size()) + 1; ++caret) {
        for (const Keystroke& k : strokes) {
            const EditOutcome out = EditText(text, caret, k);
            EXPECT_TRUE(whole(out.text)) << "caret " << caret << " code " << std::uint32_t(k.code);
            // These two stop the test on failure, because the caret becomes an unsigned index
            // below and a negative one would turn into a huge number.
            ASSERT_GE(out.caret, 0);
            ASSERT_LE(out.caret, int(out.text.size()));
            const std::size_t p = std::size_t(out.caret);
            // Looking at the unit before the caret is enough: in a whole text a high half there
            // means that its low half follows the caret.
            EXPECT_FALSE(p > 0 && p < out.text.size() && out.text[p - 1] >= 0xD800 && out.text[p - 1] <= 0xDBFF)
                << "caret " << caret << " code " << std::uint32_t(k.code);
        }
    }
}

// Unicode's GraphemeBreakTest.txt (package unicode-data): Right from the start of each case stops
// at every published boundary, and Backspace from its end removes one whole cluster at a time.
// Right moves as the text is drawn; a left-to-right mark and override before each case draw it in
// the order of its characters, so that the published (logical) boundaries are the ones Right stops
// at.
TEST(EditTable, CaretStepsAndBackspaceFollowUnicodesCharacterBoundaries)
{
    const std::string path = qvtx::test::UnicodeDataFile("auxiliary/GraphemeBreakTest.txt");
    if (path.empty())
        GTEST_SKIP() << "GraphemeBreakTest.txt of the package unicode-data is not installed";
    const auto cases = qvtx::test::ReadBreakTest(path);
    ASSERT_GT(cases.size(), 600u);
    int stepped = 0, erased = 0;
    for (const auto& c : cases) {
        const std::u16string drawn = u"\u200E\u202D" + c.text;
        std::vector<std::size_t> stops;
        for (int caret = 2;;) {
            const EditOutcome out = EditText(drawn, caret, Key(VK_RIGHT));
            if (out.caret == caret)
                break;
            caret = out.caret;
            stops.push_back(std::size_t(caret - 2));
        }
        stepped += stops == c.breaks;
        EXPECT_EQ(stops, c.breaks) << "Right, GraphemeBreakTest.txt line " << c.lineNumber << ": " << c.source;

        std::vector<std::size_t> removed; // the caret after each Backspace, from the end
        std::u16string text = c.text;
        while (!text.empty()) {
            const EditOutcome out = EditText(text, int(text.size()), Char(8));
            ASSERT_LT(out.text.size(), text.size()) << c.source;
            ASSERT_EQ(out.text, text.substr(0, out.text.size())) << c.source;
            text = out.text;
            removed.insert(removed.begin(), text.size());
        }
        std::vector<std::size_t> expected{0};
        expected.insert(expected.end(), c.breaks.begin(), c.breaks.end() - 1);
        erased += removed == expected;
        EXPECT_EQ(removed, expected) << "Backspace, GraphemeBreakTest.txt line " << c.lineNumber << ": " << c.source;
    }
    EXPECT_EQ(stepped, int(cases.size()));
    EXPECT_EQ(erased, int(cases.size()));
}

} // namespace
