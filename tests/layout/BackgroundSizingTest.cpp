#include "layout/WindowSizing.h"

#include "HostedWindow.h"
#include "layout/LineLayout.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace layouttest;

using qvtx::test::ChangeGeometry;
using qvtx::test::ChangeState;

namespace {

// The area's size the background sizing leaves.
std::pair<int, int> AreaSize(const CTextDlg& dlg)
{
    return {dlg.Background().m_nAreaSize[0], dlg.Background().m_nAreaSize[1]};
}

// The one window over a stretched background: a host window on the virtual desktop, the template
// box, the background record and the window's one area, as the one-window control fills them.
class BackgroundSizingTest : public HostedWindowTest {
protected:
    void makeWindow(int width, int height, double aspect, float boxWidth, float boxHeight)
    {
        makeHostedWindow(RECT{0, 0, width, height}, aspect);
        BgRecord record{};
        record.nStretch = 1;
        setInsets(record.rtStretch, 0.2f);
        ChangeState(dlg_, [&](BoxState& s) {
            s.background.m_fWidth = boxWidth;
            s.background.m_fHeight = boxHeight;
            s.geometry.m_fCenterX = 0.5f;
            s.geometry.m_fCenterY = 0.5f;
            s.background.m_nBgCount = 1;
            s.background.m_dBgScale = 1.0;
            s.background.m_pBackground = record;
        });
        changeArea([&](TextArea& a) { setInsets(a.rtShow, 0.2f); });
    }

    static void setInsets(float* rect, float inset) { rect[0] = rect[1] = rect[2] = rect[3] = inset; }
    const BgRecord& background() const { return *dlg_.Background().m_pBackground; }
    template <typename Change>
    void changeBackground(Change&& change)
    {
        ChangeState(dlg_, [&](BoxState& s) { change(*s.background.m_pBackground); });
    }

    // The wrap measure of the area in a W x H box at fontSize, as the sizing lays a stretched area out.
    std::pair<int, int> wrapped(int W, int H, int fontSize, int limit, std::u16string* text = nullptr)
    {
        TextArea probe = area();
        probe.bMultiLine = 1;
        std::vector<WCHAR> out(kTextCapacity, 0);
        std::pair<int, int> size{0, 0};
        EXPECT_EQ(DetectTextWidth(W, H, 1, &probe, fontSize, limit, &size.first, &size.second, out.data()), 1);
        if (text)
            *text = out.data();
        return size;
    }
};

} // namespace

// A 1280 x 720 frame, a box half the frame wide and a fifth high, the stretch rectangle and the
// text's show rectangle both 0.2 in from every side of the box.
TEST_F(BackgroundSizingTest, StretchedAreaIsLaidOutInBoxPixels)
{
    makeWindow(1280, 720, 16.0 / 9.0, 0.5f, 0.2f);
    setText(u"Hi there");
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(1), 1);

    EXPECT_EQ(dlg_.Background().m_nBgBoxWidth, 640);
    EXPECT_EQ(dlg_.Background().m_nBgBoxHeight, 144);
    // The right and bottom insets are taken as 1 - 0.2f in double: 0.79999999701976776.
    const int expectedStretch[4] = {128, 28, 511, 115};
    EXPECT_TRUE(std::equal(expectedStretch, expectedStretch + 4, dlg_.Background().m_rtStretchPx));

    // The size fitted on the two-character sample in the show box's 87 pixels of height.
    const TextArea& result = *dlg_.Areas().m_pTextListResult;
    EXPECT_EQ(result.nFontSize, 72);
    EXPECT_EQ(result.fScale, 1.0);
    EXPECT_EQ(std::u16string(result.szText), u"Hi there");
    EXPECT_EQ(std::u16string(result.szFontName), u"Liberation Serif");
    EXPECT_EQ(area().bMultiLine, 1);
    EXPECT_EQ(area().nFontSize, 0);

    // The text may take the frame's width less the box's parts beside it: 1280 - 128 - 129.
    const auto [outW, outH] = wrapped(640, 144, 72, 1023);
    ASSERT_GT(outW, 0);
    const float rect[4] = {128, 28, float(outW), float(outH)};
    EXPECT_TRUE(std::equal(rect, rect + 4, dlg_.Background().m_fAreaRect));
    EXPECT_EQ(dlg_.Background().m_nAreaSize[0], outW);
    EXPECT_EQ(dlg_.Background().m_nAreaSize[1], outH);
    EXPECT_EQ(dlg_.Background().m_nMaxAreaWidth, outW);
    EXPECT_EQ(dlg_.Background().m_nMaxAreaHeight, outH);
    // The text's width plus the box's parts left and right of the show rectangle.
    EXPECT_EQ(dlg_.Geometry().m_nTextWidth, 128 + outW + (640 - 511));
    EXPECT_EQ(dlg_.Geometry().m_nTextHeight, 144);
    EXPECT_EQ(dlg_.Background().m_dBgScale, 1.0);
}

TEST_F(BackgroundSizingTest, LongTextWrapsIntoTheFrameAndStartsLeftOfTheStretch)
{
    makeWindow(1280, 720, 16.0 / 9.0, 0.5f, 0.2f);
    changeArea([&](TextArea& a) {
        a.rtShow[0] = 0.1f; // x0 = 64, left of the stretch rectangle's 128
        a.nFontSize = 60;
    });
    setText(u"A caption long enough that it cannot stay on one line of the frame");
    // One pass at scale 1 (a first sizing would shrink a box this wide).
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(0), 1);

    std::u16string laidOut;
    const auto [outW, outH] = wrapped(640, 144, 60, 1280 - 64 - 129, &laidOut);
    EXPECT_NE(laidOut.find(u"\r\n"), std::u16string::npos);
    EXPECT_EQ(std::u16string(dlg_.Areas().m_pTextListResult->szText), laidOut);
    EXPECT_EQ(dlg_.Areas().m_pTextListResult->nFontSize, 60);
    EXPECT_EQ(dlg_.Background().m_fAreaRect[2], float(outW));
    // The measured width counts from the stretch rectangle's left edge.
    EXPECT_EQ(dlg_.Background().m_nAreaSize[0], outW + 64 - 128);
    EXPECT_EQ(dlg_.Background().m_nMaxAreaWidth, outW + 64 - 128);
    // The box stays inside the frame, and the part of it below the text keeps its 29 pixels.
    EXPECT_EQ(dlg_.Geometry().m_nTextWidth, 64 + outW + 129);
    EXPECT_LE(dlg_.Geometry().m_nTextWidth, 1280);
    EXPECT_GT(28 + outH, 115);
    EXPECT_EQ(dlg_.Geometry().m_nTextHeight, 28 + outH + 29);

    // Centred at a quarter of the frame, the box may be half the frame wide.
    ChangeGeometry(dlg_, [](BoxGeometry& g) { g.m_fCenterX = 0.25f; });
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(0), 1);
    EXPECT_EQ(dlg_.Background().m_fAreaRect[2], float(wrapped(640, 144, 60, 640 - 64 - 129).first));
    EXPECT_LE(dlg_.Geometry().m_nTextWidth, 640);
}

// A box half the frame wide whose text starts 128 pixels in and leaves 320 pixels of the box right
// of it. Centred at 0.875 of the frame the box may be 320 pixels wide, so at its first size its
// text gets no room, a wrap width that holds its widest word; a box centred on the frame's left
// edge never gets any.
TEST_F(BackgroundSizingTest, AWrapWidthWithoutRoomShrinksTheBoxOrTakesTheTextsOwnLimit)
{
    const struct {
        const char16_t* text;
        const char16_t* lines; // the text as laid out
        float centerX;
        int nInit;
        double scale; // the settled scale
        int limit;    // the width the text is wrapped into at that scale
        bool boxInFrame;
        const char* what;
    } cases[] = {
        {u"Hi", u"Hi", 0.5f, 1, 1.0, 1280 - 128 - 320, true, "centred: room at once"},
        // At 0.8 the box's parts beside the text are 102 + 256 pixels: still none. At 0.64 they are
        // 81 + 204, which leaves 35, less than "Hi" is wide; at 0.512 they are 64 + 162.
        {u"Hi", u"Hi", 0.875f, 1, 0.512, 320 - 64 - 162, true, "no room at first: the box shrinks until the text has room"},
        // Room is a width that holds the widest word, "there!": 0.512 leaves 92 pixels, which hold
        // "Hell" but not the word, and would cut the text into "Hell", "o th", "ere!". At 0.4096 the
        // parts beside the text are 52 + 128 pixels, and lines are cut after as many units as the
        // width holds.
        {u"Hello there!", u"Hello the\r\nre!", 0.875f, 1, 0.4096, 320 - 52 - 128, true,
         "two words: the box shrinks until the widest word fits"},
        {u"Hi", u"Hi", 0.0f, 1, 1.0, 1280 - 128, false, "no box has room: the text may take the frame's width from its left"},
        // A later pass keeps the settled scale and wraps within the frame from the text's left, and
        // within twice the distance from the centre to the right edge: 2 x 160 - 128.
        {u"Hi", u"Hi", 0.875f, 0, 1.0, 2 * 160 - 128, false, "a later pass without room"},
    };
    for (const auto& c : cases) {
        makeWindow(1280, 720, 16.0 / 9.0, 0.5f, 0.2f);
        changeArea([&](TextArea& a) { a.rtShow[2] = 0.5f; });
        setText(c.text);
        ChangeGeometry(dlg_, [&](BoxGeometry& g) { g.m_fCenterX = c.centerX; });
        ASSERT_EQ(dlg_.CalcTextWndSizeBg(c.nInit), 1) << c.what;
        EXPECT_DOUBLE_EQ(dlg_.Background().m_dBgScale, c.scale) << c.what;
        const TextArea& result = *dlg_.Areas().m_pTextListResult;
        std::u16string laidOut;
        const auto [outW, outH] = wrapped(dlg_.Background().m_nBgBoxWidth, dlg_.Background().m_nBgBoxHeight, result.nFontSize, c.limit, &laidOut);
        EXPECT_EQ(dlg_.Background().m_fAreaRect[2], float(outW)) << c.what;
        EXPECT_EQ(std::u16string(result.szText), laidOut) << c.what;
        EXPECT_EQ(laidOut, c.lines) << c.what << ": whole words on their lines";
        const int cx = int(1280 * c.centerX);
        const bool inFrame = cx - dlg_.Geometry().m_nTextWidth / 2 >= 0 && cx + (dlg_.Geometry().m_nTextWidth + 1) / 2 <= 1280;
        EXPECT_EQ(inFrame, c.boxInFrame) << c.what;
    }
}

TEST_F(BackgroundSizingTest, RetryRulesInTheirOrder)
{
    const double wide = 16.0 / 9.0;
    const struct {
        double aspect;
        int textWidth;
        int textHeight;
        double factor;
    } cases[] = {
        // 1000 x 500 frame: wider than vw - 40 shrinks, whatever the aspect.
        {wide, 961, 100, 0.8},
        {0.5625, 961, 100, 0.8},
        {wide, 960, 100, 0},
        // Narrow boxes grow in frames narrower than 16:9, by the aspect.
        {0.5625, 599, 100, 1.5},
        {0.75, 599, 100, 1.2},
        {1.3333333333333333, 599, 100, 1.2},
        {1.0, 599, 100, 1.1},
        {wide, 599, 100, 0},
        // Wide enough but low: grows by 1.5.
        {1.3333333333333333, 600, 99, 1.5},
        {1.3333333333333333, 600, 100, 0},
        // Too high for the frame shrinks.
        {wide, 600, 451, 0.8},
        {wide, 600, 450, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BgRetryFactor(c.aspect, c.textWidth, c.textHeight, 1000, 500), c.factor)
            << c.aspect << " " << c.textWidth << " x " << c.textHeight;
}

TEST_F(BackgroundSizingTest, WideBoxShrinksAtMostTwentyTimes)
{
    // A box wider than the frame with a text at the host's size that fills the frame's width: every
    // pass is wider than vw - 40.
    makeWindow(1280, 720, 16.0 / 9.0, 1.2f, 0.4f);
    changeArea([&](TextArea& a) { a.nFontSize = 60; });
    setText(std::u16string(100, u'W'));
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(1), 1);
    double expected = 1.0;
    for (int i = 0; i < 20; ++i)
        expected *= 0.8;
    EXPECT_EQ(dlg_.Background().m_dBgScale, expected);
    EXPECT_GT(dlg_.Geometry().m_nTextWidth, 1280 - 40);
    EXPECT_EQ(dlg_.Background().m_nBgBoxHeight, int(288.0 * expected));
}

TEST_F(BackgroundSizingTest, ShrinkingEndsAtTheLastBoxWithPixels)
{
    // A box 36 pixels high is 1 pixel high at 0.8^16 and has none left at 0.8^17.
    makeWindow(1280, 720, 16.0 / 9.0, 1.2f, 0.05f);
    changeArea([&](TextArea& a) { a.nFontSize = 60; });
    setText(std::u16string(100, u'W'));
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(1), 1);
    double expected = 1.0;
    for (int i = 0; i < 16; ++i)
        expected *= 0.8;
    EXPECT_EQ(dlg_.Background().m_dBgScale, expected);
    EXPECT_EQ(dlg_.Background().m_nBgBoxHeight, 1);
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(0), 1);
    EXPECT_EQ(dlg_.Background().m_nBgBoxHeight, 1);
}

TEST_F(BackgroundSizingTest, NarrowBoxInAFourThreeFrameGrowsByOnePointTwo)
{
    // 960 x 720: the box's height refers to a 16:9 frame as wide, r = 0.75.
    makeWindow(960, 720, 1.3333333333333333, 0.2f, 0.3f);
    changeArea([&](TextArea& a) { a.nFontSize = 40; });
    setText(u"Hello there, wide world");
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(1), 1);
    const double s = dlg_.Background().m_dBgScale;
    int grown = 0;
    double left = s;
    while (left > 1.0 + 1e-9) {
        left /= 1.2;
        ++grown;
    }
    EXPECT_GE(grown, 1);
    EXPECT_NEAR(left, 1.0, 1e-9);
    EXPECT_GE(dlg_.Geometry().m_nTextWidth, 0.6 * 960);
    EXPECT_EQ(dlg_.Background().m_nBgBoxHeight, int(double(float(720) * 0.3f) * 0.75 * s));

    // One pass less: the box was still narrower than 0.6 of the frame.
    ChangeState(dlg_, [&](BoxState& st) { st.background.m_dBgScale = s / 1.2; });
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(0), 1);
    EXPECT_LT(dlg_.Geometry().m_nTextWidth, 0.6 * 960);
}

TEST_F(BackgroundSizingTest, LaterSizingsRunOnePassAtTheSettledScale)
{
    makeWindow(960, 720, 1.3333333333333333, 0.2f, 0.3f);
    setText(u"Hello");
    ChangeState(dlg_, [](BoxState& st) { st.background.m_dBgScale = 0.5; });
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(0), 1);
    EXPECT_EQ(dlg_.Background().m_dBgScale, 0.5);
    EXPECT_EQ(dlg_.Background().m_nBgBoxHeight, int(double(float(720) * 0.3f) * 0.75 * 0.5));
    EXPECT_LT(dlg_.Geometry().m_nTextWidth, 0.6 * 960); // a first sizing would have grown it
}

TEST_F(BackgroundSizingTest, EmptyTemplateBoxFailsAndChangesNothing)
{
    const struct {
        float width;
        float height;
    } cases[] = {{0.5f, 0.0f}, {0.0f, 0.2f}, {0.5f, 0.001f}, {-0.5f, 0.2f}, {0.5f, NAN}, {1e30f, 0.2f}};
    makeWindow(1280, 720, 16.0 / 9.0, 0.5f, 0.2f);
    setText(u"Hi");
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(1), 1);
    const int width = dlg_.Geometry().m_nTextWidth, height = dlg_.Geometry().m_nTextHeight, boxWidth = dlg_.Background().m_nBgBoxWidth;
    const auto sizes = AreaSize(dlg_);
    for (const auto& c : cases) {
        ChangeState(dlg_, [&](BoxState& s) {
            s.background.m_fWidth = c.width;
            s.background.m_fHeight = c.height;
        });
        for (int nInit : {1, 0}) {
            EXPECT_EQ(dlg_.CalcTextWndSizeBg(nInit), 0) << c.width << " x " << c.height;
            EXPECT_EQ(dlg_.Geometry().m_nTextWidth, width);
            EXPECT_EQ(dlg_.Geometry().m_nTextHeight, height);
            EXPECT_EQ(dlg_.Background().m_nBgBoxWidth, boxWidth);
            EXPECT_EQ(AreaSize(dlg_), sizes);
        }
    }
}

TEST_F(BackgroundSizingTest, RectanglesOutOfReachFailAndChangeNothing)
{
    makeWindow(1280, 720, 16.0 / 9.0, 0.5f, 0.2f);
    setText(u"Hi");
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(1), 1);
    const int width = dlg_.Geometry().m_nTextWidth;
    const std::u16string text = dlg_.Areas().m_pTextListResult->szText;
    for (float bad : {1e30f, -1e30f, NAN, INFINITY, 60.0f}) {
        for (bool stretch : {true, false}) {
            auto setRight = [&](float right) {
                if (stretch)
                    changeBackground([&](BgRecord& b) { b.rtStretch[2] = right; });
                else
                    changeArea([&](TextArea& a) { a.rtShow[2] = right; });
            };
            const float kept = stretch ? background().rtStretch[2] : area().rtShow[2];
            setRight(bad);
            setText(u"Changed");
            EXPECT_EQ(dlg_.CalcTextWndSizeBg(0), 0) << bad;
            EXPECT_EQ(dlg_.Geometry().m_nTextWidth, width);
            EXPECT_EQ(std::u16string(dlg_.Areas().m_pTextListResult->szText), text);
            setRight(kept);
        }
    }
}

TEST_F(BackgroundSizingTest, WithoutStretchTheShowBoxRulesTheArea)
{
    makeWindow(1280, 720, 16.0 / 9.0, 0.5f, 0.2f);
    changeBackground([&](BgRecord& a) { a.nStretch = 0; });
    changeArea([&](TextArea& a) { a.nFontSize = 30; });
    setText(u"Fixed");
    ASSERT_EQ(dlg_.CalcTextWndSizeBg(1), 1);
    // The show box is 128 ... 511 by 28 ... 115; with limit 0 the text reports its first letter.
    const float rect[4] = {128, 28, 511 - 128 - 1, 115 - 28 - 1};
    EXPECT_TRUE(std::equal(rect, rect + 4, dlg_.Background().m_fAreaRect));
    EXPECT_EQ(dlg_.Geometry().m_nTextWidth, 640);
    EXPECT_EQ(dlg_.Geometry().m_nTextHeight, 144);
    EXPECT_EQ(area().bMultiLine, 0);
    EXPECT_EQ(dlg_.Background().m_nAreaSize[0], 0);
}
