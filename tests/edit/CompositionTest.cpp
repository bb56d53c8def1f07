// An input method's composition shown at the caret: the text a box shows with it, the ranges it
// underlines, and the compositions from outside that are refused.
#include "edit/Composition.h"

#include "platform/win/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ShownCase {
    const char16_t* text;
    int caret, anchor;
    Composition composition;
    const char16_t* shown;
    int shownCaret;
    TextRange underline, segment;
    const char* what;
};

const ShownCase kShown[] = {
    {u"ab", 1, 1, {u"\u304B\u3093", 2, 0, 0}, u"a\u304B\u3093b", 3, {1, 3}, {0, 0}, "at the caret, its caret at its end"},
    {u"ab", 1, 1, {u"\u304B\u3093\u3058", 1, 1, 2}, u"a\u304B\u3093\u3058b", 2, {1, 4}, {2, 4},
     "a segment, the caret inside"},
    {u"abcd", 3, 1, {u"\u6F22", 1, 0, 1}, u"a\u6F22d", 2, {1, 2}, {1, 2}, "in place of the selection"},
    {u"ab", -1, -1, {u"x", 0, 0, 0}, u"abx", 2, {2, 3}, {0, 0}, "no caret: at the end"},
    {u"ab", 1, 1, {u"", 0, 0, 0}, u"ab", 1, {1, 1}, {0, 0}, "an empty composition shows nothing"},
    {u"e\u0301x", 1, 1, {u"y", 1, 0, 0}, u"e\u0301yx", 3, {2, 3}, {0, 0}, "never inside a character"},
};

TEST(Composition, ShownAtTheCaretInPlaceOfTheSelection)
{
    for (const ShownCase& c : kShown) {
        const std::optional<ComposedText> shown = ComposeAtCaret(c.text, c.caret, c.anchor, c.composition);
        ASSERT_TRUE(shown) << c.what;
        EXPECT_EQ(qvtx::win::utf16ToUtf8(shown->text), qvtx::win::utf16ToUtf8(c.shown)) << c.what;
        EXPECT_EQ(shown->caret, c.shownCaret) << c.what;
        EXPECT_EQ(shown->underline.start, c.underline.start) << c.what;
        EXPECT_EQ(shown->underline.end, c.underline.end) << c.what;
        EXPECT_EQ(shown->segment.start, c.segment.start) << c.what;
        EXPECT_EQ(shown->segment.end, c.segment.end) << c.what;
    }
}

// Up to 1023 units with the box's text it is shown; beyond, not (it could not be committed).
TEST(Composition, NotShownWhereItWouldNotFitTheBox)
{
    const std::u16string text(1020, u'x');
    EXPECT_TRUE(ComposeAtCaret(text, 0, 0, Composition{u"abc", 3, 0, 0}));
    EXPECT_FALSE(ComposeAtCaret(text, 0, 0, Composition{u"abcd", 4, 0, 0}));
    EXPECT_TRUE(ComposeAtCaret(text, 0, 1, Composition{u"abcd", 4, 0, 0}));
}

TEST(Composition, WhatComesFromOutsideIsChecked)
{
    struct Case {
        Composition composition;
        bool shown;
        const char* what;
    };
    const Case cases[] = {
        {{u"\u304B", 1, 0, 1}, true, "a whole segment"},
        {{u"\u304B", -1, 0, 0}, true, "-1: the caret at the end"},
        {{u"\U00020000", 2, 0, 2}, true, "a pair"},
        {{u"\U00020000", 1, 0, 0}, false, "the caret between its halves"},
        {{u"\U00020000a", 0, 1, 2}, false, "a segment from between them"},
        {{u"ab", 3, 0, 0}, false, "the caret past the end"},
        {{u"ab", -2, 0, 0}, false, "a caret below -1"},
        {{u"ab", 0, 1, 2}, false, "a segment past the end"},
        {{u"ab", 0, -1, 1}, false, "a segment before the start"},
        {{u"ab", 0, 1, -1}, false, "a segment of negative length"},
        {{u"ab", 0, 7, 0}, true, "no segment: its start does not matter"},
        {{u"a\nb", 0, 0, 0}, false, "a control character"},
        {{u"a\xD800", 0, 0, 0}, false, "half a pair"},
        {{std::u16string(1024, u'x'), 0, 0, 0}, false, "longer than a box's text"},
    };
    for (const Case& c : cases) {
        Composition composition = c.composition;
        const char* problem = CompositionProblem(&composition);
        EXPECT_EQ(problem == nullptr, c.shown) << c.what << ": " << (problem ? problem : "");
    }
    Composition atEnd{u"ab", -1, 5, 0};
    ASSERT_EQ(CompositionProblem(&atEnd), nullptr);
    EXPECT_EQ(atEnd.caret, 2);
    EXPECT_EQ(atEnd.segmentStart, 0);
}

} // namespace
