// The caret search on one line: the three-fifths rule, its ends, and the shaped search against the
// search that measures every beginning of the line afresh.
#include "layout/CaretIndex.h"

#include "LayoutFixtures.h"

#include <string>
#include <vector>

using namespace layouttest;

namespace {

// Checks the caret index that CaretIndexInLine gives for a horizontal position x on a line. Search
// passes the line, a resolved font and x to it, and measures by CaretMeasure::Shaped unless the
// caller names Fresh. The first two tests expect hand-picked indices at points derived from
// outline widths, while the last two sweep x across a line and require both measures to agree. The
// fixture skips the tests when a needed face is missing.
class CaretIndexTest : public FontTest {};

TextPathFont Font(const char16_t* family, int size, int style = 0)
{
    return ResolveTextFont(family, size, style);
}

int Search(const std::u16string& line, const TextPathFont& font, int x, CaretMeasure measure = CaretMeasure::Shaped)
{
    return CaretIndexInLine(line.c_str(), int(line.size()), font, x, measure);
}

TEST_F(CaretIndexTest, ThreeFifthsOfACharacterPutTheCaretBeforeIt)
{
    const TextPathFont font = Font(u"Liberation Serif", 48);
    const float w0 = PathBounds(u"a", u"Liberation Serif", 48).Width;
    const float w1 = PathBounds(u"ab", u"Liberation Serif", 48).Width;
    struct Case {
        double fraction;
        int caret;
    };
    // Fractions of the second character's width past the end of the first.
    const Case cases[] = {{0.7, 2}, {0.5, 1}, {0.65, 2}, {0.55, 1}};
    for (const Case& c : cases) {
        // Truncation moves x left by less than one pixel. The nearest fractions lie 0.05 from the
        // 0.6 limit, so a second character of 20 pixels or more keeps 0.65 past it.
        const int x = int(w0 + c.fraction * (w1 - w0));
        EXPECT_EQ(Search(u"ab", font, x), c.caret) << "at " << c.fraction << " of the b";
        EXPECT_EQ(Search(u"ab", font, x, CaretMeasure::Fresh), c.caret) << "at " << c.fraction << " of the b";
    }
}

TEST_F(CaretIndexTest, TheEndsOfTheLine)
{
    const TextPathFont font = Font(u"Liberation Serif", 48);
    const float wa = PathBounds(u"a", u"Liberation Serif", 48).Width;
    const Gdiplus::RectF whole = PathBounds(u"abc", u"Liberation Serif", 48);
    EXPECT_EQ(Search(u"", font, 10), 0);
    EXPECT_EQ(Search(u"abc", font, -20), 0) << "left of the text";
    EXPECT_EQ(Search(u"abc", font, 0), 0);
    EXPECT_EQ(Search(u"abc", font, int(wa * 0.5f)), 0) << "the first three fifths of the first character";
    EXPECT_EQ(Search(u"abc", font, int(wa * 0.8f) + 1), 1);
    // X + Width is the right edge, as the outlines may begin off the origin. The added 1 makes up
    // for truncation: an edge at 63.4 gives x 64.
    EXPECT_EQ(Search(u"abc", font, int(whole.X + whole.Width) + 1), 3) << "right of the last glyph";
    EXPECT_EQ(Search(u"abc", font, 5000), 3);
}

TEST_F(CaretIndexTest, ASurrogatePairIsOneCharacter)
{
    // U+20000 (a CJK ideograph outside the basic plane) between two letters.
    const std::u16string line = u"a\U00020000b";
    ASSERT_EQ(line.size(), 4u);
    const TextPathFont font = Font(u"DejaVu Sans", 48);
    std::vector<int> seen;
    for (int x = -5; x < 200; ++x) {
        const int caret = Search(line, font, x);
        EXPECT_NE(caret, 2) << "between the halves at x " << x;
        EXPECT_EQ(caret, Search(line, font, x, CaretMeasure::Fresh)) << "x " << x;
        // Only changes are kept, so the list also proves that the caret moves forward and never
        // returns: a step back would add an index a second time.
        if (seen.empty() || seen.back() != caret)
            seen.push_back(caret);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 4}));
}

// Every click along each line gives the same caret by both measures.
TEST_F(CaretIndexTest, TheShapedSearchGivesTheIndexOfTheFreshOne)
{
    struct Line {
        const char16_t* text;
        const char16_t* family;
        int size;
        int style;
    };
    const Line lines[] = {
        {u"The quick brown fox jumps over the lazy dog", u"Liberation Serif", 48, 0},
        {u"AVATAR Toyota, WAVE; \"quoted\" -- 50% off", u"Liberation Sans", 37, 0},
        {u"Bold italic kerning: Te Yo LT P. V,", u"Liberation Sans", 31, 3},
        {u"  blanks   between  and after   ", u"DejaVu Sans", 40, 0},
        {u"Tabs\tand\tcontrol\x01units", u"DejaVu Sans", 24, 0},
        {u"\u6587\u5B57\u6392\u7248 mixed \u4E2D\u6587 text", u"WenQuanYi Micro Hei", 36, 0},
        {u"e\u0301le\u0300ve, na\u00EFve, fi fl ffi", u"DejaVu Sans", 44, 0},
        {u"Underlined caption", u"Liberation Serif", 40, 4},
        // Long enough that the search halves many times, with ligatures laid out anew among them.
        {u"A long caption line: AVAWAY To. Ty, offer fi ffl fjord; e\u0301te\u0301, 1234567890 and "
         u"more words to the end of a line that fills the box, WAVE after WAVE.",
         u"DejaVu Sans", 21, 0},
    };
    for (const Line& l : lines) {
        const std::u16string text = l.text;
        const TextPathFont font = Font(l.family, l.size, l.style);
        const Gdiplus::RectF whole = PathBounds(text, l.family, float(l.size), l.style);
        for (int x = -4; x < int(whole.X + whole.Width) + 6; x += 2)
            ASSERT_EQ(Search(text, font, x), Search(text, font, x, CaretMeasure::Fresh))
                << qvtx::win::utf16ToUtf8(text) << " at x " << x;
    }
}

// A sweep of clicks from left to right over a line: each character drawn under the point gives the
// caret before it over the first three fifths of its extent in its own direction and after it over
// the rest, a character being a whole cluster.
TEST_F(CaretIndexTest, ClicksLandOnTheCharacterDrawnUnderThem)
{
    const TextPathFont font = Font(u"DejaVu Sans", 40);
    struct Case {
        const char16_t* line;
        std::vector<int> carets; // the carets met along the sweep, each change once
    };
    const Case cases[] = {
        // A letter and its combining mark are one character.
        {u"xe\u0301y", {0, 1, 3, 4}},
        // Drawn a b c, blank, ג ב א, blank, d e f.
        {u"abc \u05D0\u05D1\u05D2 def", {0, 1, 2, 3, 4, 7, 6, 5, 4, 7, 8, 9, 10, 11}},
        // A right-to-left line: the caret before its first letter is at the right.
        {u"\u05D0\u05D1\u05D2", {3, 2, 1, 0}},
        // Digits in a right-to-left line run left to right.
        {u"\u05D0 12", {2, 3, 4, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        const std::u16string line = c.line;
        const Gdiplus::RectF whole = PathBounds(line, u"DejaVu Sans", 40);
        std::vector<int> seen;
        for (int x = -10; x < int(whole.X + whole.Width) + 10; ++x) {
            const int caret = Search(line, font, x);
            if (seen.empty() || seen.back() != caret)
                seen.push_back(caret);
        }
        EXPECT_EQ(seen, c.carets) << qvtx::win::utf16ToUtf8(line);
    }
}

} // namespace
