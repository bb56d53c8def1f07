/*
 * Tests the search for the largest fitting font size and the cutting of text into lines at a given
 * size. Bound calls apiGetTextBound and WrapText calls DetectTextWidth; both prefill their outputs
 * with markers, so a test can tell a written value from one left alone. Expected sizes come from
 * repeating the search with PathBounds, or from frames built to fit one split exactly. ChunkText
 * and ChunkedLength are tested by themselves, and the buffer tests then build their expectations
 * with them.
 */
#include "layout/LineLayout.h"

#include "LayoutFixtures.h"

#include <cmath>

using namespace layouttest;

namespace {

class LineLayoutTest : public FontTest {};

struct Fit {
    int result = -1;
    int size = -1;
    std::u16string text;
};

constexpr char16_t kUntouched[] = u"untouched";

Fit Bound(int frameWidth, int frameHeight, int sample, int checkWidth, const TextArea* area)
{
    Fit fit;
    WCHAR out[kTextCapacity];
    qvtx::win::wideCopy(out, kTextCapacity, kUntouched);
    fit.result = apiGetTextBound(frameWidth, frameHeight, sample, checkWidth, area, &fit.size, out);
    fit.text = out;
    return fit;
}

// Spells out CR and LF, so a failed comparison shows on one line where the text was cut.
std::string Dump(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c == u'\r' ? std::string("\\r") : c == u'\n' ? std::string("\\n") : qvtx::win::utf16ToUtf8(&c, 1);
    return out;
}

// Where a candidate's outlines reach, from the origin: bounds X + width across, Y + height down.
float Across(const std::u16string& text, float size)
{
    const Gdiplus::RectF b = PathBounds(text, u"Liberation Serif", size);
    return b.X + b.Width;
}

float Down(const std::u16string& text, float size)
{
    const Gdiplus::RectF b = PathBounds(text, u"Liberation Serif", size);
    return b.Y + b.Height;
}

struct Wrap {
    int result = -1;
    int width = -1;
    int height = -1;
    std::u16string text;
};

Wrap WrapText(int frameHeight, int keepHeight, const TextArea* area, int fontSize, int maxWidth)
{
    Wrap wrap;
    WCHAR out[kTextCapacity];
    qvtx::win::wideCopy(out, kTextCapacity, kUntouched);
    // The frame width is fixed at 0: the expected values rest on the frame height, the insets and
    // maxWidth.
    wrap.result = DetectTextWidth(0, frameHeight, keepHeight, area, fontSize, maxWidth, &wrap.width, &wrap.height, out);
    wrap.text = out;
    return wrap;
}

} // namespace

TEST(LineLayout, ShowBoxTruncatesTheInsetEdges)
{
    const float insets[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    const ShowBox box = ShowBoxOf(insets, 800, 450);
    EXPECT_EQ(box.x0, 80);
    EXPECT_EQ(box.y0, 45);
    // (1.0 - 0.1f) in double is a little below 0.9.
    EXPECT_EQ(box.x1, 719);
    // The far edges are truncated after the product: 800 times the factor is just below 720, and
    // 450 times it just below 405.
    EXPECT_EQ(box.y1, 404);
}

TEST(LineLayout, ChunkingCutsAtFixedCountsWithoutATrailingBreak)
{
    const std::u16string text = u"0123456789";
    const struct {
        std::size_t chunk;
        const char16_t* expected;
    } cases[] = {
        {5, u"01234\r\n56789"}, {4, u"0123\r\n4567\r\n89"}, {3, u"012\r\n345\r\n678\r\n9"}, {10, u"0123456789"},
        {11, u"0123456789"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChunkText(text, c.chunk), c.expected) << c.chunk;
        // The predicted length must match the built text, each break adding 2: chunk 3 of ten
        // units makes 3 breaks and 16 units, chunk 10 makes none.
        EXPECT_EQ(ChunkedLength(text.size(), c.chunk), std::u16string(c.expected).size()) << c.chunk;
    }
}

TEST_F(LineLayoutTest, EmptyTextIsSizeEightAndLeavesTheTextAlone)
{
    auto area = MakeArea(u"");
    area->bMultiLine = 1;
    const Fit fit = Bound(1280, 720, 0, 1, area.get());
    EXPECT_EQ(fit.result, 1);
    EXPECT_EQ(fit.size, 8);
    EXPECT_EQ(fit.text, kUntouched);
}

TEST_F(LineLayoutTest, TextThatFitsAtTheLargestSizeIsReportedOneStepBelow)
{
    for (int multiLine : {0, 1}) {
        auto area = MakeArea(u"Hi\r\nthere");
        area->bMultiLine = multiLine;
        const Fit fit = Bound(1280, 720, 0, 1, area.get());
        EXPECT_EQ(fit.result, 1);
        // Size 72 fits at once, and the search reports the size one step of 3 below the one that
        // fitted.
        EXPECT_EQ(fit.size, 69);
        EXPECT_EQ(fit.text, u"Hi\r\nthere");
    }
}

TEST_F(LineLayoutTest, TextThatNeverFitsIsAcceptedUnsplitAtTheSmallestSize)
{
    auto area = MakeArea(u"abcdef");
    area->bMultiLine = 1;
    const Fit fit = Bound(2, 2, 0, 1, area.get());
    // Steps of 3 from 72 pass 6 and would reach 3; the size is held at 5 instead.
    EXPECT_EQ(fit.size, 5);
    EXPECT_EQ(fit.text, u"abcdef");
}

TEST_F(LineLayoutTest, SingleLineTextIsNeverSplit)
{
    const std::u16string text = u"A single line that is far too wide";
    auto area = MakeArea(text);
    area->rtShow[2] = 0.6f;  // a show box 512 pixels wide in 1280 x 720
    const Fit fit = Bound(1280, 720, 0, 1, area.get());
    EXPECT_EQ(fit.text, text);

    const ShowBox box = ShowBoxOf(area->rtShow, 1280, 720);
    // The fit leaves one pixel of the box unused each way, so a box 720 high takes outlines up to
    // 719.
    const float across = float(box.x1 - box.x0 - 1);
    const float down = float(box.y1 - box.y0 - 1);
    int expected = 72;
    while (expected > 5 && !(across >= Across(text, float(expected)) && down >= Down(text, float(expected))))
        expected -= 3;
    // Guards the case itself: the text must fail at both 72 and 69, or the width limit would not
    // be what decides.
    EXPECT_LT(expected, 69);
    EXPECT_EQ(fit.size, std::max(expected - 3, 5));
}

TEST_F(LineLayoutTest, WidthIsCheckedOnlyWhenAsked)
{
    auto area = MakeArea(u"A single line that is far too wide");
    area->rtShow[2] = 0.6f;
    // With the width check off only the height counts, and that fits at 72.
    EXPECT_EQ(Bound(1280, 720, 0, 0, area.get()).size, 69);
}

TEST_F(LineLayoutTest, LineCountsAreTriedInOrderBeforeTheSizeDrops)
{
    // Digits share one advance, so fewer lines are always wider. A box exactly as wide as the
    // expected split at size 72 (and high enough for any) must end the search there.
    const std::u16string text = u"0123456789";
    // Each split cuts at ten units over the line count, rounded up: 3 lines give 4 units a line, 4
    // lines give 3.
    const struct {
        int lines;
        const char16_t* split;
    } cases[] = {
        {2, u"01234\r\n56789"},
        {3, u"0123\r\n4567\r\n89"},
        {4, u"012\r\n345\r\n678\r\n9"},
        {5, u"01\r\n23\r\n45\r\n67\r\n89"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        auto area = MakeArea(text);
        area->bMultiLine = 1;
        // The added 1 offsets the pixel the fit leaves unused: a split 173.4 wide gives a frame of
        // 175 and room for 174.
        const int frameWidth = static_cast<int>(std::ceil(Across(c.split, 72))) + 1;
        const Fit fit = Bound(frameWidth, 4000, 0, 1, area.get());
        EXPECT_EQ(fit.size, 69);
        EXPECT_EQ(Dump(fit.text), Dump(c.split));
    }
}

TEST_F(LineLayoutTest, SplitTextNeverOverflowsTheTextBuffer)
{
    // 700 units: at most 162 lines leave room for their CR LFs in 1023 units, and no split fits
    // a 2 x 2 frame, so the search ends at size 72 with the last line count the buffer holds.
    const std::u16string text(700, u'x');
    auto area = MakeArea(text);
    area->bMultiLine = 1;
    std::size_t lastChunk = text.size();
    for (std::size_t lines = 2;; ++lines) {
        const std::size_t chunk = (text.size() + lines - 1) / lines;
        // Chunk 5 makes 140 lines and 978 units; chunk 4 would make 175 lines and 1048 units, over
        // 1023. The loop therefore ends with lastChunk at 5.
        if (ChunkedLength(text.size(), chunk) > kTextCapacity - 1)
            break;
        lastChunk = chunk;
    }
    const Fit fit = Bound(2, 2, 0, 1, area.get());
    EXPECT_EQ(fit.size, 69);
    EXPECT_LE(fit.text.size(), std::size_t(kTextCapacity - 1));
    EXPECT_EQ(fit.text, ChunkText(text, lastChunk));
}

TEST_F(LineLayoutTest, SampleModeFitsTheHeightOfTwoCharacters)
{
    for (const char16_t* face : {u"WenQuanYi Micro Hei", u"Liberation Serif"}) {
        auto area = MakeArea(u"ignored in sample mode", face);
        for (int boxHeight : {40, 73, 2}) {
            SCOPED_TRACE(boxHeight);
            int expected = 72;
            // Sample mode differs from the text search: it steps by 1, compares the full box
            // height and reports the size that fits, not the one below.
            while (expected > 5 && !(float(boxHeight) >= PathBounds(u"\u6587\u5B57", face, float(expected)).Height))
                --expected;
            const Fit fit = Bound(1280, boxHeight, 1, 1, area.get());
            EXPECT_EQ(fit.result, 1);
            EXPECT_EQ(fit.size, std::max(expected, 5));
            EXPECT_EQ(fit.text, kUntouched);
        }
    }
}

TEST_F(LineLayoutTest, WrapWithNoWidthReportsTheFirstCharacterAndTheShowBox)
{
    auto area = MakeArea(u"Hello");
    area->bMultiLine = 1;
    area->rtShow[1] = 0.25f;
    const Wrap wrap = WrapText(400, 1, area.get(), 30, 0);
    EXPECT_EQ(wrap.result, 1);
    EXPECT_EQ(wrap.width, static_cast<int>(Across(u"H", 30)));
    EXPECT_EQ(wrap.height, 300);
    EXPECT_EQ(wrap.text, u"Hello");
}

TEST_F(LineLayoutTest, WrapOfASingleLineAreaKeepsItsText)
{
    auto area = MakeArea(u"One line only");
    area->rtShow[3] = 0.5f;
    const Gdiplus::RectF b = PathBounds(u"One line only", u"Liberation Serif", 30);

    const Wrap automatic = WrapText(400, 0, area.get(), 30, 10);
    // The left margin counts twice here, and the limit of 10 pixels has no effect because the area
    // is not multi-line.
    EXPECT_EQ(automatic.width, static_cast<int>(2.0f * b.X + b.Width));
    EXPECT_EQ(automatic.height, 200);
    EXPECT_EQ(automatic.text, u"One line only");

    area->nFontSize = 30;
    const Wrap fixed = WrapText(400, 0, area.get(), 30, 10);
    EXPECT_EQ(fixed.width, automatic.width);
    // With nFontSize set, the height comes from the outlines plus 3 pixels rather than from the
    // show box, even though keepHeight is 0.
    EXPECT_EQ(fixed.height, static_cast<int>(b.Height + 3.0f));
}

TEST_F(LineLayoutTest, WrapOfATextThatFitsReportsItsOutlines)
{
    auto area = MakeArea(u"Short");
    area->bMultiLine = 1;
    const Gdiplus::RectF b = PathBounds(u"Short", u"Liberation Serif", 30);
    const Wrap kept = WrapText(400, 1, area.get(), 30, 1000);
    EXPECT_EQ(kept.width, static_cast<int>(b.X + b.Width));
    EXPECT_EQ(kept.height, static_cast<int>(b.Height));
    // Without keepHeight and with nFontSize at 0, the height is that of the show box, here the
    // full frame.
    EXPECT_EQ(WrapText(400, 0, area.get(), 30, 1000).height, 400);
}

TEST_F(LineLayoutTest, WrapCutsIntoTheLongestPrefixThatFits)
{
    auto area = MakeArea(u"0123456789");
    area->bMultiLine = 1;
    // Wide enough for four digits, not five.
    const int maxWidth = static_cast<int>(std::floor((PathBounds(u"0123", u"Liberation Serif", 30).Width +
                                                      PathBounds(u"01234", u"Liberation Serif", 30).Width) /
                                                     2));
    const Wrap wrap = WrapText(400, 1, area.get(), 30, maxWidth);
    EXPECT_EQ(Dump(wrap.text), Dump(u"0123\r\n4567\r\n89"));
    // A wrapped text reports the limit it was given, not the measured width of its lines.
    EXPECT_EQ(wrap.width, maxWidth);
    EXPECT_EQ(wrap.height, static_cast<int>(PathBounds(u"0123\r\n4567\r\n89", u"Liberation Serif", 30).Height));
}

TEST_F(LineLayoutTest, WrapLengthensLinesRatherThanOverflowTheTextBuffer)
{
    // One W per line would need 1798 units; three per line (200 lines, 998 units) is the first that fits.
    const std::u16string text(600, u'W');
    auto area = MakeArea(text);
    area->bMultiLine = 1;
    const int oneW = static_cast<int>(std::ceil(PathBounds(u"W", u"Liberation Serif", 20).Width));
    const Wrap wrap = WrapText(400, 1, area.get(), 20, oneW);
    // Two per line would still need 300 lines and 1198 units, over 1023.
    EXPECT_EQ(wrap.text, ChunkText(text, 3));
    EXPECT_EQ(wrap.text.size(), 998u);
    // Lines of three are wider than maxWidth, so the true reach of a line is reported in place of
    // the limit.
    EXPECT_EQ(wrap.width, static_cast<int>(Across(u"WWW", 20)));
}

TEST_F(LineLayoutTest, FailedWrapMeasureIsLoggedAndWritesNothing)
{
    auto area = MakeArea(u"Hello");
    area->bMultiLine = 1;
    LogCapture log;
    const Wrap wrap = WrapText(400, 1, area.get(), 0, 100);
    EXPECT_EQ(wrap.result, 0);
    EXPECT_EQ(wrap.width, -1);
    EXPECT_EQ(wrap.height, -1);
    EXPECT_EQ(wrap.text, kUntouched);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "DetectTextWidth AddString Error: 2");
}

TEST_F(LineLayoutTest, UnterminatedTextIsReadUpToTheBufferCapacity)
{
    auto area = MakeArea(u"");
    area->bMultiLine = 1;
    // Overwrites the terminator too, so the reader has to stop by itself at 1023 units.
    std::fill(std::begin(area->szText), std::end(area->szText), u'x');
    const std::u16string text(kTextCapacity - 1, u'x');

    // No split of 1023 units fits the buffer: the unsplit text is taken at the first size.
    const Fit fit = Bound(2, 2, 0, 1, area.get());
    // Even one break would make 1025 units. With no split to try, the search ends at 72 and
    // reports 69, where the short text in the same frame went down to 5.
    EXPECT_EQ(fit.size, 69);
    EXPECT_EQ(fit.text, text);

    const Wrap wrap = WrapText(400, 1, area.get(), 20, 30);
    EXPECT_EQ(wrap.result, 1);
    EXPECT_EQ(wrap.text, text);
}
