/*
 * Checks the pixel box that DetectTextWidth reports for a text block, the blank width from
 * GetSpaceWidth, and the font and style bits resolved from a text area. Block measures an area at
 * a size and BoxFromBounds derives a box from PathBounds outlines; tests compare these two, or two
 * areas that should measure alike. Trailing blanks and trailing empty lines are stated as
 * additions to the box of the text without them. Input that gives no measurement is recognised by
 * outputs that keep their preset values.
 */
#include "layout/TextMeasure.h"

#include "LayoutFixtures.h"

#include <utility>

using namespace layouttest;

namespace {

using Box = std::pair<int, int>;

Box Block(const TextArea* area, int fontSize)
{
    // The preset -7 lets a call that reports success but writes nothing show up as a box no text
    // can have.
    Box box{-7, -7};
    EXPECT_EQ(DetectTextWidth(area, fontSize, &box.first, &box.second), 1);
    return box;
}

// The block box from the outline bounds: both margins doubled, 3 pixels more down.
Box BoxFromBounds(const Gdiplus::RectF& b)
{
    const float h3 = b.Height + 3.0f;
    // With X 2.5, Width 100, Y 10 and Height 30 the box is 105 x 53; with Y at -1 the upper margin
    // is left out and the height is 33.
    return {static_cast<int>(2.0f * b.X + b.Width), b.Y < 0 ? static_cast<int>(h3) : static_cast<int>(2.0f * b.Y + h3)};
}

class TextMeasureTest : public FontTest {};

} // namespace

TEST_F(TextMeasureTest, BlockBoxAddsTheOutlineMarginsOnTheFarSides)
{
    for (const char16_t* text : {u"Hello", u"Wy", u"two\r\nlines", u"\u6587\u5B57"}) {
        SCOPED_TRACE(qvtx::win::utf16ToUtf8(text));
        auto area = MakeArea(text);
        EXPECT_EQ(Block(area.get(), 40), BoxFromBounds(PathBounds(text, u"Liberation Serif", 40)));
    }
}

TEST_F(TextMeasureTest, EmptyFontNameMeasuresWithTimesNewRoman)
{
    auto unnamed = MakeArea(u"Hello world", u"");
    auto times = MakeArea(u"Hello world", u"Times New Roman");
    auto liberation = MakeArea(u"Hello world", u"Liberation Serif");
    auto dejavu = MakeArea(u"Hello world", u"DejaVu Sans");
    EXPECT_EQ(TextFamilyName(unnamed.get()), u"Times New Roman");
    EXPECT_EQ(Block(unnamed.get(), 48), Block(liberation.get(), 48));
    EXPECT_EQ(Block(times.get(), 48), Block(liberation.get(), 48));
    // Shows that the box can tell two faces apart; otherwise the equalities above would prove
    // nothing.
    EXPECT_NE(Block(unnamed.get(), 48), Block(dejavu.get(), 48));
}

TEST_F(TextMeasureTest, UnknownFamilyMeasuresWithGenericSansSerifSilently)
{
    const std::string generic = Gdiplus::FontFamily::GenericSansSerif()->resolvedName();
    // An empty name would measure with Times New Roman and make the comparison pointless.
    ASSERT_FALSE(generic.empty());
    auto unknown = MakeArea(u"Hello world", u"No Such Family 4711");
    auto named = MakeArea(u"Hello world", qvtx::win::utf8ToUtf16(generic));

    LogCapture log;
    const Box box = Block(unknown.get(), 36);
    EXPECT_EQ(box, Block(named.get(), 36));
    EXPECT_GT(box.first, 0);
    EXPECT_TRUE(log.lines.empty());

    const TextPathFont font = ResolveTextFont(unknown.get(), 36);
    EXPECT_EQ(font.family.resolvedName(), generic);
    EXPECT_EQ(font.emSize, 36.0f);
}

TEST_F(TextMeasureTest, NegativeSizeMeasuresLikeItsAbsoluteValue)
{
    auto area = MakeArea(u"Sized text");
    for (int size : {9, 40, 97}) {
        EXPECT_EQ(Block(area.get(), -size), Block(area.get(), size)) << size;
        EXPECT_EQ(ResolveTextFont(area.get(), -size).emSize, float(size));
    }
}

TEST_F(TextMeasureTest, StyleBitsGoToThePath)
{
    auto area = MakeArea(u"Styled");
    EXPECT_EQ(TextStyleBits(area.get()), 0);
    area->bBold = 1;
    area->bUnderline = 9;
    // Bold is 1, italic 2 and underline 4. The flag counts by being set, not by its value, so an
    // underline of 9 adds 4.
    EXPECT_EQ(TextStyleBits(area.get()), 5);
    area->bItalic = 1;
    EXPECT_EQ(TextStyleBits(area.get()), 7);

    area->bItalic = area->bUnderline = 0;
    EXPECT_EQ(Block(area.get(), 50), BoxFromBounds(PathBounds(u"Styled", u"Liberation Serif", 50, 1)));
    EXPECT_NE(Block(area.get(), 50), Block(MakeArea(u"Styled").get(), 50));
}

TEST_F(TextMeasureTest, OnlyKnownAlignmentsMeasure)
{
    const Box expected = Block(MakeArea(u"Align").get(), 30);
    for (const char16_t* alignment : {u"left", u"right", u"center", u"CENTER", u"cEnTeR", u"Right"}) {
        auto area = MakeArea(u"Align", u"Liberation Serif", alignment);
        EXPECT_EQ(Block(area.get(), 30), expected) << qvtx::win::utf16ToUtf8(alignment);
    }
    // Case does not matter, but the whole word must match: a trailing blank is enough to miss. The
    // call still returns 1, so its result does not show that nothing was written.
    for (const char16_t* alignment : {u"", u"centre", u"middle", u"left "}) {
        auto area = MakeArea(u"Align", u"Liberation Serif", alignment);
        int width = -7;
        int height = -9;
        EXPECT_EQ(DetectTextWidth(area.get(), 30, &width, &height), 1);
        EXPECT_EQ(width, -7) << qvtx::win::utf16ToUtf8(alignment);
        EXPECT_EQ(height, -9);
    }
}

TEST_F(TextMeasureTest, SpaceWidthIsATenthOfElevenBlanksBetweenTwoLetters)
{
    for (int size : {20, 48, 100}) {
        auto area = MakeArea(u"x");
        const float w1 = PathBounds(u"A", u"Liberation Serif", float(size), 0, false, true).Width;
        const float w2 = PathBounds(u"A           A", u"Liberation Serif", float(size), 0, false, true).Width;
        // The gap is cut to whole pixels before the division: 57.8 gives 57 and then 5. Eleven
        // blanks are shared among ten, so the result leans to the wide side.
        const int expected = static_cast<int>(w2 - 2.0f * w1) / 10;
        EXPECT_EQ(GetSpaceWidth(area.get(), size), expected) << size;
        // A blank of Liberation Serif is a quarter em; the measure comes out close to it.
        EXPECT_GE(expected, size / 4);
        EXPECT_LE(expected, size * 3 / 10 + 1);
    }
}

TEST_F(TextMeasureTest, TrailingBlanksWidenTheBoxBySpaceWidthsPlusFour)
{
    auto plain = MakeArea(u"Hello");
    auto blanks = MakeArea(u"Hello   ");
    const Box base = Block(plain.get(), 40);
    const Box wide = Block(blanks.get(), 40);
    // With a blank of 11 pixels, three of them and the extra 4 add 37 to the width.
    EXPECT_EQ(wide.first, base.first + 3 * GetSpaceWidth(plain.get(), 40) + 4);
    EXPECT_EQ(wide.second, base.second);

    int height = -1;
    // The width pointer may be null when only the height is wanted.
    EXPECT_EQ(DetectTextWidth(blanks.get(), 40, nullptr, &height), 1);
    EXPECT_EQ(height, base.second);
}

TEST_F(TextMeasureTest, TrailingEmptyLinesScaleTheBoxByLinesOverTextLines)
{
    struct Case {
        const char16_t* text;
        const char16_t* measured;  // the same outlines without the trailing breaks
        int lines;
        int breaks;
    };
    // The last row has blanks before its breaks: a line of blanks counts as empty, and the blank
    // after the letters adds no width.
    const Case cases[] = {
        {u"ab\r\n", u"ab", 2, 1},
        {u"ab\r\n\r\n", u"ab", 3, 2},
        {u"a\r\nb\r\n", u"a\r\nb", 3, 1},
        {u"ab \r\n \r\n", u"ab", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qvtx::win::utf16ToUtf8(c.text));
        for (int vertical : {0, 1}) {
            auto area = MakeArea(c.text);
            auto base = MakeArea(c.measured);
            area->bVertical = base->bVertical = vertical;
            const Box b = Block(base.get(), 40);
            const Box box = Block(area.get(), 40);
            const int k = c.breaks;
            const int n = c.lines;
            // Lines of vertical text stand side by side, so empty ones widen the box instead of
            // making it higher.
            if (vertical) {
                EXPECT_EQ(box.first, b.first + b.first * k / (n - k));
                EXPECT_EQ(box.second, b.second);
            } else {
                EXPECT_EQ(box.first, b.first);
                // Three lines with one trailing break: a height of 85 becomes 85 + 85 * 1 / 2 =
                // 127 in whole-number division.
                EXPECT_EQ(box.second, b.second + b.second * k / (n - k));
            }
        }
    }

    // "ab" CR LF: twice the height of "ab", its margins counted twice.
    const Box ab = Block(MakeArea(u"ab").get(), 40);
    EXPECT_EQ(Block(MakeArea(u"ab\r\n").get(), 40), Box(ab.first, 2 * ab.second));
}

TEST_F(TextMeasureTest, ALoneLineBreakIsTwoEmptyLines)
{
    // No outlines: 0 x 3 for the margins, doubled for the second line.
    EXPECT_EQ(Block(MakeArea(u"\r\n").get(), 40), Box(0, 6));
    auto vertical = MakeArea(u"\r\n");
    vertical->bVertical = 1;
    // The doubling goes to the width, where 0 stays 0, so the 3 pixels down are not doubled.
    EXPECT_EQ(Block(vertical.get(), 40), Box(0, 3));
}

TEST_F(TextMeasureTest, SizeZeroMakesNoFontAndFailsInTheAddStep)
{
    auto area = MakeArea(u"Hello");
    LogCapture log;
    int width = -7;
    int height = -9;
    EXPECT_EQ(DetectTextWidth(area.get(), 0, &width, &height), 0);
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -9);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "DetectTextWidth AddString Error: 2");
    // Asked after the log count is checked, so the last two calls say nothing about logging.
    EXPECT_FALSE(ResolveTextFont(area.get(), 0).family.IsAvailable());
    EXPECT_EQ(GetSpaceWidth(area.get(), 0), 0);
}
