// The editing tables: each keystroke on a text and caret gives a new text and caret.
#include "edit/EditTable.h"

#include "platform/win/Utf.h"
#include "platform/win/WinTypes.h"

#include "support/UnicodeTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Keystroke Char(char32_t c)
{
    return {KeystrokeKind::Character, c};
}

Keystroke Key(UINT vk)
{
    return {KeystrokeKind::Key, vk};
}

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
        EXPECT_EQ(qvtx::win::utf16ToUtf8(out.text), qvtx::win::utf16ToUtf8(c.newText)) << c.what;
        EXPECT_EQ(out.caret, c.newCaret) << c.what;
        EXPECT_EQ(out.accepted, c.accepted) << c.what;
    }
}

// No keystroke leaves the caret outside the text or between the halves of a pair, nor half a pair
// in the text.
TEST(EditTable, NoKeystrokeSplitsACharacter)
{
    const std::u16string text = u"a\U0001F600\r\nb\U00020000";
    const Keystroke strokes[] = {Char(8), Char('x'), Char(13), Key(VK_LEFT), Key(VK_RIGHT), Char(0x1F601)};
    auto whole = [](const std::u16string& t) {
        for (std::size_t i = 0; i < t.size(); ++i) {
            const bool high = t[i] >= 0xD800 && t[i] <= 0xDBFF, low = t[i] >= 0xDC00 && t[i] <= 0xDFFF;
            if (high && !(i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF))
                return false;
            if (low && !(i > 0 && t[i - 1] >= 0xD800 && t[i - 1] <= 0xDBFF))
                return false;
        }
        return true;
    };
    for (int caret = -1; caret <= int(text.size()) + 1; ++caret) {
        for (const Keystroke& k : strokes) {
            const EditOutcome out = EditText(text, caret, k);
            EXPECT_TRUE(whole(out.text)) << "caret " << caret << " code " << std::uint32_t(k.code);
            ASSERT_GE(out.caret, 0);
            ASSERT_LE(out.caret, int(out.text.size()));
            const std::size_t p = std::size_t(out.caret);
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
