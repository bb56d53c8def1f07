// Mapping the template's 16:9 design space onto video frames of other aspect ratios.
#include "api/AreaPlacement.h"
#include "layout/TextMeasure.h"
#include "layout/WindowSizing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The four values are fractions of the frame, each measured inward from its own edge: 0.1 on every
// side leaves the middle 80 percent. The rest is zeroed, so text is empty and fScale is 0 until a
// placement sets it.
TextArea Area(int type, float l, float t, float r, float b)
{
    TextArea a{};
    a.nType = type;
    a.rtShow[0] = l;
    a.rtShow[1] = t;
    a.rtShow[2] = r;
    a.rtShow[3] = b;
    return a;
}

// The control points into the vector's buffer, so placements write straight into `areas`, where
// the tests read the results. A copied Control would still point at the first one's areas.
struct Control {
    explicit Control(std::vector<TextArea> list) : areas(std::move(list))
    {
        ctrl.pAreas = areas.data();
        ctrl.nCount = static_cast<int>(areas.size());
    }
    std::vector<TextArea> areas;
    SubtitleCtrl ctrl{};
};

} // namespace

TEST(AreaPlacement, VideoFrameIsTheLargestRectangleOfTheRatio)
{
    struct Case {
        int cw, ch;
        double ratio;
        int w, h;
    } cases[] = {
        {1000, 1000, 16.0 / 9.0, 1000, 562},
        {1920, 1000, 16.0 / 9.0, 1777, 1000},
        {1280, 720, 16.0 / 9.0, 1280, 720},
        {360, 640, 0.5625, 360, 640},
        {1000, 1000, 1.0, 1000, 1000},
    };
    for (const Case& c : cases) {
        const VideoFrame f = VideoFrameIn(c.cw, c.ch, POINT{0, 0}, c.ratio);
        EXPECT_EQ(f.width, c.w) << c.cw << "x" << c.ch;
        EXPECT_EQ(f.height, c.h) << c.cw << "x" << c.ch;
    }
}

TEST(AreaPlacement, VideoWithAnUnplacedEdgeChoosesTheBox)
{
    Control placed({Area(kAreaVideo, 0.1f, 0.1f, 0.1f, 0.1f), Area(kAreaText, 0, 0, 0, 0)});
    EXPECT_FALSE(UsesBoxPlacement(&placed.ctrl));
    // One zero edge, here the top, is enough. The text with four zero edges in the control above
    // does not count, as only the video's edges decide.
    Control edge({Area(kAreaVideo, 0.1f, 0.0f, 0.1f, 0.1f)});
    EXPECT_TRUE(UsesBoxPlacement(&edge.ctrl));
}

TEST(AreaPlacement, BoxPlacementInASquareFrame)
{
    Control c({Area(kAreaVideo, 0, 0, 0, 0), Area(kAreaText, 0, 0, 0, 0), Area(kAreaText, 0.25f, 0.25f, 0.25f, 0.25f)});
    PlaceAreasInBox(&c.ctrl, FrameSize{1000, 1000});
    const float* v = c.areas[0].rtShow;
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    // The 16:9 box in this frame is 1000 x 562, which leaves (1000 - 562) / 2 = 219 pixels above
    // and below.
    EXPECT_FLOAT_EQ(v[1], 0.219f);
    EXPECT_FLOAT_EQ(v[2], 0.0f);
    EXPECT_FLOAT_EQ(v[3], 0.219f);
    EXPECT_EQ(c.areas[1].rtShow[1], 0.0f) << "an unplaced text is left alone";
    EXPECT_EQ(c.areas[1].fScale, 0.0);
    const float* t = c.areas[2].rtShow;
    // The text's fraction applies to the box, not the frame: 562 x 0.25 = 140.5, plus the 219
    // above the box, is 359.5 of 1000 pixels.
    EXPECT_FLOAT_EQ(t[1], static_cast<float>((562 * 0.25f + 219) / 1000.0));
    EXPECT_DOUBLE_EQ(c.areas[2].fScale, 1000.0 / 640);
}

TEST(AreaPlacement, BoxPlacementInAWideFrameKeepsTheBoxCentred)
{
    Control c({Area(kAreaVideo, 0, 0, 0, 0), Area(kAreaText, 0.1f, 0.1f, 0.1f, 0.1f)});
    PlaceAreasInBox(&c.ctrl, FrameSize{1920, 960});
    // The 16:9 box is 1706 wide, 107 pixels in from either side.
    EXPECT_FLOAT_EQ(c.areas[0].rtShow[0], 107.0f / 1920);
    // The box ends at 107 + 1706 = 1813, so the right margin is again 107 pixels.
    EXPECT_FLOAT_EQ(c.areas[0].rtShow[2], static_cast<float>(1.0 - 1813.0 / 1920));
    // The scale follows the box's width of 1706, not the frame's 1920, which would give 3.
    EXPECT_DOUBLE_EQ(c.areas[1].fScale, 1706.0 / 640);
}

TEST(AreaPlacement, WideFramesKeepPositionsAndScaleTexts)
{
    Control c({Area(kAreaText, 0.1f, 0.7f, 0.1f, 0.1f), Area(kAreaImage, 0.5f, 0.1f, 0.1f, 0.5f),
               Area(kAreaVideo, 0.2f, 0.2f, 0.2f, 0.2f)});
    // The frame has the template's own ratio, so the fractions must come back unchanged, while the
    // text scale is 1280 / 640 = 2.
    PlaceAreasAspectAdapted(&c.ctrl, FrameSize{1280, 720}, 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(c.areas[0].fScale, 2.0);
    EXPECT_NEAR(c.areas[0].rtShow[0], 0.1f, 1e-6);
    EXPECT_NEAR(c.areas[0].rtShow[1], 0.7f, 1e-6);
    EXPECT_NEAR(c.areas[1].rtShow[2], 0.1f, 1e-6);
    EXPECT_EQ(c.areas[2].rtShow[0], 0.2f) << "videos keep their rectangles";
}

TEST(AreaPlacement, PortraitFrameShrinksBoxesAndPullsThemTogether)
{
    // Two texts covering half the template width, in a 360 x 640 frame of ratio 9:16: each box is
    // widened by 1/k = 3.16 to 569 pixels, so s = (360 - 90 - 10) / 568.9 = 0.45703125.
    Control c({Area(kAreaText, 0.25f, 0.125f, 0.25f, 0.75f), Area(kAreaText, 0.25f, 0.5f, 0.25f, 0.375f)});
    PlaceAreasAspectAdapted(&c.ctrl, FrameSize{360, 640}, 0.5625);
    const double s = 0.45703125;
    const float* a = c.areas[0].rtShow;
    EXPECT_NEAR(a[0], 0.25, 1e-6);
    EXPECT_NEAR(a[1], 0.125, 1e-6);
    // The left edge stays at 0.25 x 360 = 90 pixels. The shrunk width is 568.9 x s = 260, so the
    // box ends at 350 of 360.
    EXPECT_NEAR(a[2], 1 - (90 + 260) / 360.0, 1e-6) << "the widened box ends 10 pixels inside the frame";
    EXPECT_NEAR(a[3], 1 - (80 + 80 * s) / 640.0, 1e-6);
    // The box is 0.125 of the height: 80 pixels in this frame and 45 in a 640 x 360 template.
    // Shrunk by s it is 36.5625 pixels high, which makes the scale 0.8125.
    EXPECT_NEAR(c.areas[0].fScale, 80 * s / 45, 1e-9);
    const float* b = c.areas[1].rtShow;
    // The tops lie at 80 and 320 pixels, 240 apart. That distance becomes 109.6875, which puts the
    // second box at 189.6875 of 640.
    EXPECT_NEAR(b[1], (80 + 240 * s) / 640.0, 1e-6) << "the distance below the topmost box shrinks by s";
    EXPECT_NEAR(b[0], 0.25, 1e-6);
}

TEST(AreaPlacement, ALoneCentredTextIsCentredOnItsMeasuredWidth)
{
    TextArea text = Area(kAreaText, 0.1f, 0.7f, 0.5f, 0.1f);
    std::u16string content = u"Centred title";
    // The copy brings no terminator; the zeroed array from Area supplies it, and likewise for the
    // alignment below.
    std::copy(content.begin(), content.end(), text.szText);
    std::u16string align = u"CENTER";
    std::copy(align.begin(), align.end(), text.szAlignment);
    text.nFontSize = 30;
    // A 1280-wide frame draws the text at twice its size, so that is the width it is centred on.
    int width = 0, height = 0;
    ASSERT_EQ(DetectTextWidth(&text, 60, &width, &height), 1);
    // Without a measured width there is no expected position, so the vertical and paired checks
    // below are skipped as well.
    if (width < 1)
        GTEST_SKIP() << "no installed face measures text here";

    Control lone({text});
    PlaceAreasAspectAdapted(&lone.ctrl, FrameSize{1280, 720}, 16.0 / 9.0);
    // The halving is done in integers, as the expected value must match to float precision: a
    // width of 301 gives 979 / 2 = 489 pixels. A text left at its template place would start at
    // 128.
    EXPECT_FLOAT_EQ(lone.areas[0].rtShow[0], static_cast<float>(((1280 - width) / 2) / 1280.0));

    // Taken from `text`, which the placement above did not touch, since Control works on its own
    // copy.
    TextArea column = text;
    column.bVertical = 1;
    Control vertical({column});
    PlaceAreasAspectAdapted(&vertical.ctrl, FrameSize{1280, 720}, 16.0 / 9.0);
    EXPECT_NEAR(vertical.areas[0].rtShow[0], 0.1f, 1e-6) << "a lone vertical text keeps its place";

    // The added image alone switches the centring off; the text is the same one that was centred
    // above.
    Control pair({text, Area(kAreaImage, 0.1f, 0.1f, 0.1f, 0.1f)});
    PlaceAreasAspectAdapted(&pair.ctrl, FrameSize{1280, 720}, 16.0 / 9.0);
    EXPECT_NEAR(pair.areas[0].rtShow[0], 0.1f, 1e-6) << "only a control's only area is centred";
}
