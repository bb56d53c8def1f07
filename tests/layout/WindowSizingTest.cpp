/*
 * Exercises how a text window gets its pixel box, its text lines and its video frame from a host
 * window and an area description. A test first builds the window with makeWindow, then edits the
 * text, font size, scale or insets in area(), and then runs CalcTextWndSizeMulti on dlg_. The
 * second argument is 1 for a first sizing and 0 for a later one, and several tests depend on the
 * difference. Results are read back from dlg_ through box() and, for text, compared with block(),
 * which measures the same area directly at a given size, so few font-dependent pixel counts are
 * written down. The tests also pin what is logged and what stays untouched when a sizing fails.
 */
#include "window/TextWndSizing.h"

#include "HostedWindow.h"
#include "layout/LineLayout.h"
#include "layout/TextMeasure.h"

#include <climits>
#include <cstdlib>
#include <cstring>

using namespace layouttest;

namespace {

// A text window over a host window on the virtual desktop, with an area of its own.
class WindowSizingTest : public HostedWindowTest {
protected:
    // Has to run before area() is edited, since it overwrites the index and the insets. The index
    // 3 set here is the one that appears in the expected log line.
    void makeWindow(int left, int top, int width, int height, double aspect)
    {
        makeHostedWindow(RECT{left, top, left + width, top + height}, aspect);
        area().nIndex = 3;
        // A quarter taken off each side leaves half the frame in both directions, so an 800 x 450
        // frame gives 400 x 225. The value 0.25 is exact in float, so nothing is lost to rounding.
        area().rtShow[0] = area().rtShow[1] = area().rtShow[2] = area().rtShow[3] = 0.25f;
    }

    // The size is passed as an argument and area().nFontSize is not consulted by the caller, so a
    // test can ask for the scaled size while the area keeps its unscaled one.
    std::pair<int, int> block(int fontSize)
    {
        std::pair<int, int> box{0, 0};
        // EXPECT is used because the fatal ASSERT macros contain a plain return and do not compile
        // in a function that returns a value.
        EXPECT_EQ(DetectTextWidth(&area(), fontSize, &box.first, &box.second), 1);
        return box;
    }
    std::pair<int, int> box() const { return {dlg_.m_nTextWidth, dlg_.m_nTextHeight}; }
};

} // namespace

TEST_F(WindowSizingTest, VideoFrameIsTheLargestRectangleOfTheAspectRatio)
{
    // The free dimension is truncated and the frame is then centred. For 1000 x 500, 500 x 1.777
    // is 888.9, so the width is 888 and the left edge (1000 - 888) / 2 = 56. For 1000 x 800 the
    // width limits: 1000 / 1.777 gives 562 and the top is (800 - 562) / 2 = 119. A ratio of zero
    // or below means the whole client area.
    const struct {
        int width;
        int height;
        double aspect;
        RECT frame;  // left, top, width, height inside the client area
    } cases[] = {
        {1000, 500, 1.7777777777777777, {56, 0, 888, 500}},
        {1000, 800, 1.7777777777777777, {0, 119, 1000, 562}},
        {1000, 500, 0.0, {0, 0, 1000, 500}},
        {1000, 500, -1.0, {0, 0, 1000, 500}},
        {640, 480, 1.3333333333333333, {0, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        makeWindow(200, 100, c.width, c.height, c.aspect);
        PlaceVideoFrame(&dlg_);
        EXPECT_EQ(dlg_.m_nVideoLeft, c.frame.left);
        EXPECT_EQ(dlg_.m_nVideoTop, c.frame.top);
        EXPECT_EQ(dlg_.m_nVideoWidth, c.frame.right);
        EXPECT_EQ(dlg_.m_nVideoHeight, c.frame.bottom);
        // m_rtVideo is in screen coordinates, so the window corner (200, 100) is added. The first
        // case spans 256,100 to 1144,600.
        EXPECT_EQ(dlg_.m_rtVideo, CRect(200 + c.frame.left, 100 + c.frame.top, 200 + c.frame.left + c.frame.right,
                                        100 + c.frame.top + c.frame.bottom));
        // Each round builds the window anew, so the area of this round is released first and the
        // pointer cleared to leave nothing dangling.
        std::free(dlg_.m_pTextArea);
        dlg_.m_pTextArea = nullptr;
    }
}

TEST_F(WindowSizingTest, MediaAreasTakeTheirShowRectangle)
{
    makeWindow(0, 0, 800, 450, 0.0);
    area().nType = kAreaImage;
    LogCapture log;
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
    EXPECT_EQ(box(), std::make_pair(400, 225));
    EXPECT_EQ(dlg_.m_bFixed, 0);
    EXPECT_EQ(dlg_.m_fCenterX, 0.0f);
    ASSERT_EQ(log.lines.size(), 1u);
    // The insets are printed with one decimal. 0.25 lies exactly between 0.2 and 0.3 and comes out
    // as 0.2.
    EXPECT_EQ(log.lines[0], "TextWnd CalcTextWndSizeMulti index:3 nInit:1 nFontSize:0  size:400 x 225 "
                            "rtShow 0.2 0.2 0.2 0.2 fScale:1.000");

    // Float insets widened to double before the subtraction: 639 x 359, not 640 x 360.
    for (int type : {kAreaColorRect, kAreaImage, kAreaVideo}) {
        area().nType = type;
        // 0.1f is slightly more than 0.1, so 800 x (1 - 0.1f - 0.1f) falls just short of 640 and
        // truncates to 639.
        area().rtShow[0] = area().rtShow[1] = area().rtShow[2] = area().rtShow[3] = 0.1f;
        ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 0), 1);
        EXPECT_EQ(box(), std::make_pair(639, 359)) << type;
    }

    // Type 7 is none of the three media types above. The call still succeeds, but the box does not
    // come from the insets and m_bFixed turns to 1.
    area().nType = 7;
    area().rtShow[0] = area().rtShow[1] = 0.0f;
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 0), 1);
    EXPECT_EQ(box(), std::make_pair(0, 0));
    EXPECT_EQ(dlg_.m_bFixed, 1);
}

TEST_F(WindowSizingTest, TextBoxIsTheBlockMeasureAtTheScaledSize)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Caption\r\nline two");
    area().nFontSize = 40;
    area().fScale = 1.5;
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
    // 40 x 1.5 = 60 is the size measured, while the area and the result record both keep the
    // unscaled 40.
    EXPECT_EQ(box(), block(60));
    EXPECT_EQ(area().nFontSize, 40);
    EXPECT_EQ(dlg_.m_pTextListResult->nFontSize, 40);
    EXPECT_EQ(std::memcmp(dlg_.m_pTextListResult->szText, area().szText, sizeof area().szText), 0);
    ASSERT_EQ(dlg_.m_arrLines.GetSize(), 2);
    EXPECT_EQ(dlg_.m_arrLines[0].str(), u"Caption");
    EXPECT_EQ(dlg_.m_arrLines[1].str(), u"line two");
}

TEST_F(WindowSizingTest, AutomaticSizeIsFittedOnceAndScaledForTheBox)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Fitted caption");
    area().fScale = 2.0;
    // Drawn at twice its size, the text is fitted in the frame as the unscaled design sees it.
    int fitted = 0;
    // 640 x 360 is the 1280 x 720 frame divided by the scale of 2. The question is put before the
    // sizing because the sizing stores its fitted size in the area.
    ASSERT_EQ(apiGetTextBound(640, 360, 0, 1, &area(), &fitted, nullptr), 1);

    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
    EXPECT_EQ(area().nFontSize, fitted);
    EXPECT_EQ(dlg_.m_pTextListResult->nFontSize, fitted) << "drawn at fScale times this, as measured";
    EXPECT_EQ(box(), block(2 * fitted));
    EXPECT_LE(box().first, 640) << "the drawn text fits its show box, half of the 1280-wide frame";
    EXPECT_LE(box().second, 360);
}

TEST_F(WindowSizingTest, TextWithoutAKnownAlignmentIsSizedAsLeftAligned)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Hello");
    area().nFontSize = 30;
    area().fScale = 1.0;
    const auto left = block(30);
    // Guards against a hollow pass in which two empty boxes compare equal.
    ASSERT_GT(left.first, 0);
    for (const char16_t* align : {u"", u"justify"}) {
        qvtx::win::wideCopy(area().szAlignment, kNameCapacity, align);
        ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
        EXPECT_EQ(box(), left) << "a text the renderer draws left-aligned gets the left-aligned box";
    }
}

TEST_F(WindowSizingTest, LongTextWithAutomaticSizeGetsTwentyFour)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    // No font size is set, yet a text this long is given a fixed 24 instead of a fitted size, and
    // that size is written back to the area and the result.
    setText(std::u16string(60, u'x'));
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
    EXPECT_EQ(area().nFontSize, 24);
    EXPECT_EQ(dlg_.m_pTextListResult->nFontSize, 24);
    EXPECT_EQ(box(), block(24));
}

TEST_F(WindowSizingTest, EmptyingASizedTextKeepsItsBox)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Some text");
    area().nFontSize = 30;
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
    const auto sized = box();
    ASSERT_GT(sized.first, 0);

    setText(u"");
    LogCapture log;
    // As a later sizing (0), an empty text keeps the earlier box and logs nothing. The line list
    // is still rebuilt, to a single empty line.
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 0), 1);
    EXPECT_EQ(box(), sized);
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(dlg_.m_arrLines.GetSize(), 1);
    EXPECT_TRUE(dlg_.m_arrLines[0].IsEmpty());
}

TEST_F(WindowSizingTest, EmptyTextAtItsFirstSizingIsOneLineHighAndClickable)
{
    for (int vertical : {0, 1}) {
        SCOPED_TRACE(vertical);
        makeWindow(0, 0, 1280, 720, 1.7777777777777777);
        area().nFontSize = 40;
        area().bVertical = vertical;
        setText(u"A");
        // Measures one letter to learn the line thickness at size 40. An empty horizontal text
        // should be 18 wide and this high, an empty vertical one this wide and 18 high.
        const auto line = block(40);
        setText(u"");
        ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
        EXPECT_EQ(box(), vertical ? std::make_pair(line.first, 18) : std::make_pair(18, line.second));
        EXPECT_EQ(dlg_.m_pTextListResult->nFontSize, 40);
        std::free(dlg_.m_pTextArea);
        dlg_.m_pTextArea = nullptr;
        // dlg_ is shared by both rounds, so the old box is cleared to let the second round start
        // as a first sizing does.
        dlg_.m_nTextWidth = dlg_.m_nTextHeight = 0;
    }

    // An automatic size fits an empty text at 8.
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
    EXPECT_EQ(area().nFontSize, 8);
    EXPECT_EQ(dlg_.m_nTextWidth, 18);
    EXPECT_GT(dlg_.m_nTextHeight, 8);
}

TEST_F(WindowSizingTest, FirstSizingTakesTheCentreFromThePlacement)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Centre");
    area().nFontSize = 30;
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
    EXPECT_EQ(dlg_.m_fCenterX, 2.0f);
    // A value other than 2 is stored so that a later sizing that reset the centre would be
    // noticed.
    dlg_.m_fCenterX = 0.5f;
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 0), 1);
    EXPECT_EQ(dlg_.m_fCenterX, 0.5f);
}

TEST_F(WindowSizingTest, LinesKeepEmptyPieces)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"a\r\n\r\nb\r\n");
    area().nFontSize = 20;
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
    // Three line breaks separate four pieces, and the one after the final break counts although it
    // is empty.
    ASSERT_EQ(dlg_.m_arrLines.GetSize(), 4);
    EXPECT_EQ(dlg_.m_arrLines[0].str(), u"a");
    EXPECT_TRUE(dlg_.m_arrLines[1].IsEmpty());
    EXPECT_EQ(dlg_.m_arrLines[2].str(), u"b");
    EXPECT_TRUE(dlg_.m_arrLines[3].IsEmpty());
}

TEST_F(WindowSizingTest, BoxesTooLargeToDrawFailTheSizingAndKeepTheBox)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Caption");
    area().nFontSize = 40;
    ASSERT_EQ(CalcTextWndSizeMulti(&dlg_, 1), 1);
    const auto sized = box();
    // Sizes from templates and hosts: each box would be beyond 16384 pixels a side, and each size
    // is reached without an undefined conversion (the sanitizer build checks).
    const struct {
        int fontSize;
        double scale;
    } cases[] = {{100000, 1.0}, {100000000, 1.0}, {INT_MAX, 1.0}, {INT_MIN, 1.0}, {40, 1e30}, {40, -1e30}, {40, 1e300}};
    for (const auto& c : cases) {
        area().nFontSize = c.fontSize;
        area().fScale = c.scale;
        // A fresh capture in each round ensures that the last line logged belongs to this case.
        LogCapture log;
        EXPECT_EQ(CalcTextWndSizeMulti(&dlg_, 0), 0) << c.fontSize << " " << c.scale;
        EXPECT_EQ(box(), sized) << c.fontSize << " " << c.scale;
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(log.lines.back().find("is beyond the picture limits"), std::string::npos) << log.lines.back();
    }
    // A media area whose insets cross: no box at all.
    area().nType = kAreaImage;
    // Entries 0 and 2 are opposite insets, and 1 - 0.75 - 0.75 is negative, so no width remains.
    area().rtShow[0] = area().rtShow[2] = 0.75f;
    EXPECT_EQ(CalcTextWndSizeMulti(&dlg_, 0), 0);
}

TEST_F(WindowSizingTest, TheBlockMeasureOfAbsurdSizesIsDefined)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Caption   \r\n\r\n");
    for (int fontSize : {100000000, INT_MAX, INT_MIN}) {
        int w = 0, h = 0;
        // The measure itself applies no picture limit: it reports success and a huge box, even for
        // a negative size. The refusal seen in the previous test comes from CalcTextWndSizeMulti.
        EXPECT_EQ(DetectTextWidth(&area(), fontSize, &w, &h), 1);
        EXPECT_GT(w, 1000000) << fontSize;
        EXPECT_GT(h, 1000000) << fontSize;
    }
}
