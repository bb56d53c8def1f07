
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
    void makeWindow(int left, int top, int width, int height, double aspect)
    {
        makeHostedWindow(RECT{left, top, left + width, top + height}, aspect);
        changeArea([&](TextArea& a) {
            a.nIndex = 3;
            a.rtShow[0] = a.rtShow[1] = a.rtShow[2] = a.rtShow[3] = 0.25f;
        });
    }

    std::pair<int, int> block(int fontSize)
    {
        std::pair<int, int> box{0, 0};
        EXPECT_EQ(DetectTextWidth(&area(), fontSize, &box.first, &box.second), 1);
        return box;
    }
    std::pair<int, int> box() const { return {dlg_.Geometry().m_nTextWidth, dlg_.Geometry().m_nTextHeight}; }
};

} // namespace

TEST_F(WindowSizingTest, VideoFrameIsTheLargestRectangleOfTheAspectRatio)
{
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
        dlg_.PlaceVideoFrame();
        EXPECT_EQ(dlg_.Geometry().m_video.left, c.frame.left);
        EXPECT_EQ(dlg_.Geometry().m_video.top, c.frame.top);
        EXPECT_EQ(dlg_.Geometry().m_video.width, c.frame.right);
        EXPECT_EQ(dlg_.Geometry().m_video.height, c.frame.bottom);
        EXPECT_EQ(dlg_.Geometry().m_video.Screen(), CRect(200 + c.frame.left, 100 + c.frame.top, 200 + c.frame.left + c.frame.right,
                                        100 + c.frame.top + c.frame.bottom));
        dlg_.ChangeAreas([](AreaCopies& a) { a.m_pTextArea.reset(); });
    }
}

TEST_F(WindowSizingTest, MediaAreasTakeTheirShowRectangle)
{
    makeWindow(0, 0, 800, 450, 0.0);
    changeArea([&](TextArea& a) { a.nType = kAreaImage; });
    LogCapture log;
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
    EXPECT_EQ(box(), std::make_pair(400, 225));
    EXPECT_EQ(dlg_.Geometry().m_bFixed, 0);
    EXPECT_EQ(dlg_.Geometry().m_fCenterX, 0.0f);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "TextWnd CalcTextWndSizeMulti index:3 nInit:1 nFontSize:0  size:400 x 225 "
                            "rtShow 0.2 0.2 0.2 0.2 fScale:1.000");

    // Float insets widened to double before the subtraction: 639 x 359, not 640 x 360.
    for (int type : {kAreaColorRect, kAreaImage, kAreaVideo}) {
        changeArea([&](TextArea& a) {
            a.nType = type;
            a.rtShow[0] = a.rtShow[1] = a.rtShow[2] = a.rtShow[3] = 0.1f;
        });
        ASSERT_EQ(dlg_.CalcTextWndSizeMulti(0), 1);
        EXPECT_EQ(box(), std::make_pair(639, 359)) << type;
    }

    changeArea([&](TextArea& a) {
        a.nType = 7;
        a.rtShow[0] = a.rtShow[1] = 0.0f;
    });
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(0), 1);
    EXPECT_EQ(box(), std::make_pair(0, 0));
    EXPECT_EQ(dlg_.Geometry().m_bFixed, 1);
}

TEST_F(WindowSizingTest, TextBoxIsTheBlockMeasureAtTheScaledSize)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Caption\r\nline two");
    changeArea([&](TextArea& a) {
        a.nFontSize = 40;
        a.fScale = 1.5;
    });
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
    EXPECT_EQ(box(), block(60));
    EXPECT_EQ(area().nFontSize, 40);
    EXPECT_EQ(dlg_.Areas().m_pTextListResult->nFontSize, 40);
    EXPECT_EQ(std::memcmp(dlg_.Areas().m_pTextListResult->szText, area().szText, sizeof area().szText), 0);
    ASSERT_EQ(dlg_.Areas().m_arrLines.GetSize(), 2);
    EXPECT_EQ(dlg_.Areas().m_arrLines[0].str(), u"Caption");
    EXPECT_EQ(dlg_.Areas().m_arrLines[1].str(), u"line two");
}

TEST_F(WindowSizingTest, AutomaticSizeIsFittedOnceAndScaledForTheBox)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Fitted caption");
    changeArea([&](TextArea& a) { a.fScale = 2.0; });
    // Drawn at twice its size, the text is fitted in the frame as the unscaled design sees it.
    int fitted = 0;
    ASSERT_EQ(apiGetTextBound(640, 360, 0, 1, &area(), &fitted, nullptr), 1);

    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
    EXPECT_EQ(area().nFontSize, fitted);
    EXPECT_EQ(dlg_.Areas().m_pTextListResult->nFontSize, fitted) << "drawn at fScale times this, as measured";
    EXPECT_EQ(box(), block(2 * fitted));
    EXPECT_LE(box().first, 640) << "the drawn text fits its show box, half of the 1280-wide frame";
    EXPECT_LE(box().second, 360);
}

TEST_F(WindowSizingTest, TextWithoutAKnownAlignmentIsSizedAsLeftAligned)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Hello");
    changeArea([&](TextArea& a) {
        a.nFontSize = 30;
        a.fScale = 1.0;
    });
    const auto left = block(30);
    ASSERT_GT(left.first, 0);
    for (const char16_t* align : {u"", u"justify"}) {
        changeArea([&](TextArea& a) { qvtx::win::wideCopy(a.szAlignment, kNameCapacity, align); });
        ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
        EXPECT_EQ(box(), left) << "a text the renderer draws left-aligned gets the left-aligned box";
    }
}

TEST_F(WindowSizingTest, LongTextWithAutomaticSizeGetsTwentyFour)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(std::u16string(60, u'x'));
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
    EXPECT_EQ(area().nFontSize, 24);
    EXPECT_EQ(dlg_.Areas().m_pTextListResult->nFontSize, 24);
    EXPECT_EQ(box(), block(24));
}

TEST_F(WindowSizingTest, EmptyingASizedTextKeepsItsBox)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Some text");
    changeArea([&](TextArea& a) { a.nFontSize = 30; });
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
    const auto sized = box();
    ASSERT_GT(sized.first, 0);

    setText(u"");
    LogCapture log;
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(0), 1);
    EXPECT_EQ(box(), sized);
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(dlg_.Areas().m_arrLines.GetSize(), 1);
    EXPECT_TRUE(dlg_.Areas().m_arrLines[0].IsEmpty());
}

TEST_F(WindowSizingTest, EmptyTextAtItsFirstSizingIsOneLineHighAndClickable)
{
    for (int vertical : {0, 1}) {
        SCOPED_TRACE(vertical);
        makeWindow(0, 0, 1280, 720, 1.7777777777777777);
        changeArea([&](TextArea& a) {
            a.nFontSize = 40;
            a.bVertical = vertical;
        });
        setText(u"A");
        const auto line = block(40);
        setText(u"");
        ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
        EXPECT_EQ(box(), vertical ? std::make_pair(line.first, 18) : std::make_pair(18, line.second));
        EXPECT_EQ(dlg_.Areas().m_pTextListResult->nFontSize, 40);
        qvtx::test::ChangeState(dlg_, [](BoxState& s) {
            s.areas.m_pTextArea.reset();
            s.geometry.m_nTextWidth = s.geometry.m_nTextHeight = 0;
        });
    }

    // An automatic size fits an empty text at 8.
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
    EXPECT_EQ(area().nFontSize, 8);
    EXPECT_EQ(dlg_.Geometry().m_nTextWidth, 18);
    EXPECT_GT(dlg_.Geometry().m_nTextHeight, 8);
}

TEST_F(WindowSizingTest, FirstSizingTakesTheCentreFromThePlacement)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Centre");
    changeArea([&](TextArea& a) { a.nFontSize = 30; });
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
    EXPECT_EQ(dlg_.Geometry().m_fCenterX, 2.0f);
    qvtx::test::ChangeGeometry(dlg_, [](BoxGeometry& g) { g.m_fCenterX = 0.5f; });
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(0), 1);
    EXPECT_EQ(dlg_.Geometry().m_fCenterX, 0.5f);
}

TEST_F(WindowSizingTest, LinesKeepEmptyPieces)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"a\r\n\r\nb\r\n");
    changeArea([&](TextArea& a) { a.nFontSize = 20; });
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
    ASSERT_EQ(dlg_.Areas().m_arrLines.GetSize(), 4);
    EXPECT_EQ(dlg_.Areas().m_arrLines[0].str(), u"a");
    EXPECT_TRUE(dlg_.Areas().m_arrLines[1].IsEmpty());
    EXPECT_EQ(dlg_.Areas().m_arrLines[2].str(), u"b");
    EXPECT_TRUE(dlg_.Areas().m_arrLines[3].IsEmpty());
}

TEST_F(WindowSizingTest, BoxesTooLargeToDrawFailTheSizingAndKeepTheBox)
{
    makeWindow(0, 0, 1280, 720, 1.7777777777777777);
    setText(u"Caption");
    changeArea([&](TextArea& a) { a.nFontSize = 40; });
    ASSERT_EQ(dlg_.CalcTextWndSizeMulti(1), 1);
    const auto sized = box();
    // Sizes from templates and hosts: each box would be beyond 16384 pixels a side, and each size
    // is reached without an undefined conversion (the sanitizer build checks).
    const struct {
        int fontSize;
        double scale;
    } cases[] = {{100000, 1.0}, {100000000, 1.0}, {INT_MAX, 1.0}, {INT_MIN, 1.0}, {40, 1e30}, {40, -1e30}, {40, 1e300}};
    for (const auto& c : cases) {
        changeArea([&](TextArea& a) {
            a.nFontSize = c.fontSize;
            a.fScale = c.scale;
        });
        LogCapture log;
        EXPECT_EQ(dlg_.CalcTextWndSizeMulti(0), 0) << c.fontSize << " " << c.scale;
        EXPECT_EQ(box(), sized) << c.fontSize << " " << c.scale;
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(log.lines.back().find("is beyond the picture limits"), std::string::npos) << log.lines.back();
    }
    // A media area whose insets cross: no box at all.
    changeArea([&](TextArea& a) {
        a.nType = kAreaImage;
        a.rtShow[0] = a.rtShow[2] = 0.75f;
    });
    EXPECT_EQ(dlg_.CalcTextWndSizeMulti(0), 0);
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
