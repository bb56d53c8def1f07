#include "RenderFixtures.h"
#include "support/BoxSetup.h"
#include "support/TextBoxFixture.h"
#include "support/TestSupport.h"

#include "layout/TextMeasure.h"
#include "render/TextRenderer.h"

#include <algorithm>
#include <cstring>
#include <tuple>

using namespace rendertest;

namespace {

// Inherits the check for the installed faces, so these tests are skipped rather than failed when
// one is missing.
class TextRendererTest : public FontTest {};

// Ink boxes of the bands of rows that hold ink, top to bottom (one per line of horizontal text).
std::vector<InkBox> InkBands(const Gdiplus::Bitmap& bitmap)
{
    std::vector<InkBox> bands;
    const int h = int(bitmap.GetHeight());
    int y = 0;
    // Blank rows are skipped first, then inked rows are walked to the next blank one. Ink in rows
    // 5 to 9 and 20 to 24 gives two boxes, with top 5, bottom 10 and top 20, bottom 25. Only a
    // fully transparent row separates bands, so lines whose glyphs share a row would merge.
    while (y < h) {
        while (y < h && Ink(bitmap, 1, y, y + 1).empty())
            ++y;
        const int top = y;
        while (y < h && !Ink(bitmap, 1, y, y + 1).empty())
            ++y;
        // Blank rows at the end of the picture leave y equal to top, and no band is added for
        // them.
        if (y > top)
            bands.push_back(Ink(bitmap, 1, top, y));
    }
    return bands;
}

// The box of the pixels that differ between two pictures of the same size.
InkBox DiffBox(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width)
{
    InkBox box;
    // The pixels are stored row by row, so index 245 at width 120 is column 5 of row 2. Identical
    // pictures give an empty box.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            box.include(int(i % std::size_t(width)), int(i / std::size_t(width)));
    }
    return box;
}

int MaxAlpha(const Gdiplus::Bitmap& bitmap)
{
    // Stays 0 for a blank picture and for a bitmap without pixels.
    int best = 0;
    for (std::uint32_t p : Pixels(bitmap))
        best = std::max(best, int(p >> 24));
    return best;
}

enum class Channel { Red, Green, Blue };

Channel Dominant(std::uint32_t argb)
{
    // Ties go to red, then to green, so a grey pixel counts as red. Tests therefore use pure
    // colours for the layers they tell apart.
    if (Red(argb) >= Green(argb) && Red(argb) >= Blue(argb))
        return Channel::Red;
    return Green(argb) >= Blue(argb) ? Channel::Green : Channel::Blue;
}

} // namespace

TEST_F(TextRendererTest, FillsTheGlyphsAndLeavesTheRestTransparent)
{
    Window w;
    w.setText({}, 300, 90);
    ASSERT_EQ(w.render(), 1);
    Gdiplus::Bitmap& bitmap = w.bitmap();
    ASSERT_EQ(bitmap.GetWidth(), 300u);
    ASSERT_EQ(bitmap.GetHeight(), 90u);

    int opaque = 0;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 300; ++x) {
            const std::uint32_t p = Pixel(bitmap, x, y);
            // Edge pixels are only partly covered and carry a lower alpha, so the exact colour is
            // asked of opaque pixels alone. The font colour 0x0000FF has red in its low byte and
            // becomes 0xFFFF0000 as ARGB.
            if (Alpha(p) == 255) {
                ++opaque;
                EXPECT_EQ(p, 0xFFFF0000u) << x << ", " << y;
            }
        }
    }
    // Keeps the colour check from passing on a picture without any opaque pixel.
    EXPECT_GT(opaque, 500);
    const InkBox ink = Ink(bitmap);
    EXPECT_GT(ink.top, 4) << "the top of the first line, not of its outlines, is at the top row";
    EXPECT_LT(ink.top, 16);
    EXPECT_LT(ink.right, 290);
    // The stored value is compared, so both alpha and colour must be zero where nothing was drawn.
    EXPECT_EQ(bitmap.premultipliedPixel(299, 89), 0u);
    EXPECT_EQ(bitmap.premultipliedPixel(295, 5), 0u);
}

TEST_F(TextRendererTest, ShadowGoesRightOverTheStrokeAndTheFillOverBoth)
{
    Window w;
    // A single "I" gives one straight stem, so a scan across it meets the layers in a fixed order.
    w.setText({u"I", u"Liberation Sans", 96}, 80, 110);
    w.areas([](TextArea& a) {
        a.nStrokeWidth = 3;
        a.clrStroke = 0x00FF00; // green
        a.nShadow = 1;
        a.clrShadow = 0xFF0000; // blue
    });
    ASSERT_EQ(w.render(), 1);
    Gdiplus::Bitmap& bitmap = w.bitmap();
    // The high threshold leaves faint edge pixels out of the box, so that its middle lies on the
    // stem.
    const InkBox ink = Ink(bitmap, 200);
    ASSERT_FALSE(ink.empty());

    // Across the middle of the stem: stroke on the left, fill, shadow on the right.
    const int midY = (ink.top + ink.bottom) / 2;
    std::vector<std::uint32_t> row;
    // Only opaque pixels are collected, left to right, so the first and last entries are the
    // outermost solid pixels of the stem.
    for (int x = ink.left; x < ink.right; ++x)
        if (Alpha(Pixel(bitmap, x, midY)) == 255)
            row.push_back(Pixel(bitmap, x, midY));
    ASSERT_GE(row.size(), 6u);
    EXPECT_EQ(Dominant(row.front()), Channel::Green);
    EXPECT_EQ(Dominant(row[row.size() / 2]), Channel::Red);
    EXPECT_EQ(Dominant(row.back()), Channel::Blue);
    // Exactly the shadow colour, not a mix: at its right edge the shadow lies on top and no stroke
    // shows through.
    EXPECT_EQ(row.back(), 0xFF0000FFu);

    // Down the middle of the stem: the shadow is not moved downwards, so the stroke shows below.
    const int midX = (ink.left + ink.right) / 2;
    // Walks up from the lowest ink to the first opaque pixel and stops at the middle of the stem
    // at the latest.
    int lastY = ink.bottom - 1;
    while (lastY > midY && Alpha(Pixel(bitmap, midX, lastY)) < 255)
        --lastY;
    EXPECT_EQ(Dominant(Pixel(bitmap, midX, lastY)), Channel::Green);
}

TEST_F(TextRendererTest, BackgroundAlphaFollowsTheTextAlphaFromPointNineNine)
{
    struct Case {
        double backAlpha;
        double textAlpha;
        int expected;
    };
    // Above the single-precision 0.99, about 0.99000001, the background takes the text alpha:
    // 0.9900001 with text alpha 0.2 gives 0.2 * 255 = 51. Below it the background keeps its own:
    // 0.99 * 255 = 252.45 gives 252, whatever the text alpha is.
    const Case cases[] = {
        {1.0, 0.5, 127},       {0.5, 1.0, 127},  {0.99, 0.2, 252}, // 0.99 is below the single-precision 0.99
        {0.9900001, 0.2, 51}, {0.0, 1.0, 0},    {1.0, 1.0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.backAlpha << " / " << c.textAlpha);
        Window w;
        w.setText({u"Hi"}, 300, 90);
        w.areas([&](TextArea& a) {
            a.dAlpha = c.textAlpha;
            a.bUseBackClr = 1;
            a.clrBack = 0xFF0000; // blue
            a.dBackColorAlpha = c.backAlpha;
        });
        ASSERT_EQ(w.render(), 1);
        // The bottom right corner lies clear of the short text, so it shows the background alone.
        const std::uint32_t corner = Pixel(w.bitmap(), 299, 89);
        EXPECT_EQ(Alpha(corner), c.expected);
        // A fully transparent pixel keeps no colour in premultiplied storage, so there is none to
        // check at alpha 0.
        if (c.expected > 0) {
            EXPECT_EQ(corner & 0xFFFFFF, 0x0000FFu);
        }
    }
}

TEST_F(TextRendererTest, TextAlphaIsTheOpacityTimes255Truncated)
{
    // 0.5 * 255 = 127.5 gives 127 and 0.3 * 255 = 76.5 gives 76, so nothing is rounded up. The
    // highest alpha is taken because only fully covered pixels reach the full value.
    for (auto [opacity, expected] : {std::pair{0.5, 127}, std::pair{1.0, 255}, std::pair{0.3, 76}}) {
        Window w;
        w.setText({u"Hi"}, 200, 90);
        w.areas([&](TextArea& a) { a.dAlpha = opacity; });
        ASSERT_EQ(w.render(), 1);
        EXPECT_EQ(MaxAlpha(w.bitmap()), expected) << opacity;
    }
}

TEST_F(TextRendererTest, StrokeTakesTheTextAlpha)
{
    Window w;
    w.setText({u"I", u"Liberation Sans", 96}, 80, 110);
    w.areas([](TextArea& a) {
        a.dAlpha = 0.5;
        a.nStrokeWidth = 4;
        a.clrStroke = 0x00FF00;
    });
    ASSERT_EQ(w.render(), 1);
    // The threshold has to lie below 127, the alpha of fully covered pixels here, or no ink would
    // be found.
    const InkBox ink = Ink(w.bitmap(), 100);
    ASSERT_FALSE(ink.empty());
    // Left of the red stem only the stroke lies, two pixels wide: its fully covered pixel is the
    // stroke colour at the text alpha.
    const int midY = (ink.top + ink.bottom) / 2;
    int strokeOnly = 0;
    for (int x = 0; x < 80; ++x) {
        const std::uint32_t p = Pixel(w.bitmap(), x, midY);
        // From the first mainly red pixel on, the fill covers the stroke and the two
        // half-transparent colours mix, so only the pixels before it can show the pure stroke.
        if (Red(p) > Green(p))
            break;
        // 0x7F is 127, from 0.5 * 255 truncated.
        strokeOnly += p == 0x7F00FF00u;
    }
    EXPECT_GE(strokeOnly, 1);
}

TEST_F(TextRendererTest, EmptyTextDrawsOnlyTheCaretBar)
{
    for (int caretShow : {1, 0}) {
        Window w;
        w.setText({u""}, 100, 40);
        w.areas([](TextArea& a) {
            a.bUseBackClr = 1;
            a.clrBack = 0x00FFFF;
            a.dBackColorAlpha = 1.0;
        });
        qvtx::test::ChangeEdit(w.dlg(), [&](EditingState& e) {
            e.m_bCaretShow = caretShow;
            e.m_bEditing = 1;
            e.m_nCaretPos = 0;
        });
        ASSERT_EQ(w.render(), 1);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 100; ++x) {
                const bool bar = caretShow && (x == 50 || x == 51);
                ASSERT_EQ(Pixel(w.bitmap(), x, y), bar ? 0xFFFFFFFFu : 0u) << x << ", " << y;
            }
        }
    }
}

TEST_F(TextRendererTest, AlignmentPlacesTheLines)
{
    const int width = 420;
    // The lambda returns a value, so it can only use non-fatal checks; the callers assert the
    // count again before they index the bands.
    auto bands = [&](const std::u16string& alignment) {
        Window w;
        w.setText({u"Wide wide line\r\nab", u"Liberation Sans", 40, alignment}, width, 110);
        EXPECT_EQ(w.render(), 1);
        auto result = InkBands(w.bitmap());
        EXPECT_EQ(result.size(), 2u) << std::string(alignment.begin(), alignment.end());
        return result;
    };

    const auto left = bands(u"left");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_LT(left[0].left, 8);
    EXPECT_NEAR(left[0].left, left[1].left, 3);
    EXPECT_GT(left[0].width(), 3 * left[1].width());

    const auto center = bands(u"center");
    ASSERT_EQ(center.size(), 2u);
    // Left plus right is twice the centre of a band, so a tolerance of 4 allows the centres to be
    // 2 pixels apart.
    EXPECT_NEAR(center[0].left + center[0].right, center[1].left + center[1].right, 4);
    EXPECT_NEAR(center[0].left + center[0].right, width, 6) << "the block is centred in the box";

    const auto right = bands(u"right");
    ASSERT_EQ(right.size(), 2u);
    // Right alignment makes the lines end together at the end of the widest line, not at the right
    // edge of the box.
    EXPECT_NEAR(right[0].right, right[1].right, 3);
    EXPECT_NEAR(right[0].left + right[0].right, width, 6) << "the widest line is centred in the box";
}

TEST_F(TextRendererTest, AlignmentNamesIgnoreCaseAndUnknownOnesAreLeft)
{
    auto picture = [](const std::u16string& alignment) {
        Window w;
        // Two lines of different width are needed: a single line is the widest one and would be
        // centred under "right" as well as under "center".
        w.setText({u"one\r\nthree", u"Liberation Sans", 40, alignment}, 300, 110);
        EXPECT_EQ(w.render(), 1);
        return Pixels(w.bitmap());
    };
    const auto center = picture(u"center");
    const auto right = picture(u"right");
    const auto left = picture(u"left");
    // The alignments must first be shown to differ, or the equalities below would prove nothing.
    EXPECT_NE(center, right);
    EXPECT_NE(center, left);
    EXPECT_EQ(picture(u"CENTER"), center);
    EXPECT_EQ(picture(u"Right"), right);
    EXPECT_EQ(picture(u""), left);
    EXPECT_EQ(picture(u"middle"), left);
}

TEST_F(TextRendererTest, VerticalTextIsCentredDownTheBox)
{
    Window w;
    w.setText({u"abc", u"Liberation Sans", 40, u"center"}, 80, 300);
    w->ChangeAreas([](AreaCopies& a) { a.m_pTextArea->bVertical = 1; });
    ASSERT_EQ(w.render(), 1);
    const InkBox ink = Ink(w.bitmap());
    ASSERT_FALSE(ink.empty());
    EXPECT_GT(ink.height(), 2 * ink.width()) << "the letters run down a column";
    EXPECT_NEAR(ink.top + ink.bottom, 300, 8);
}

TEST_F(TextRendererTest, ExportScaleDrawsOnePixelBelowTheScaledSize)
{
    auto picture = [](int fontSize, double scale, int width, int height, float imageScale) {
        Window w;
        w.setText({u"Scale", u"Liberation Sans", fontSize}, width, height);
        w.areas([&](TextArea& a) { a.fScale = scale; });
        EXPECT_EQ(w.renderAt(imageScale), 1);
        EXPECT_EQ(int(w.bitmap().GetWidth()), int(float(width) * imageScale));
        return std::pair{Pixels(w.bitmap()), Ink(w.bitmap())};
    };
    const auto exported = picture(20, 1.0, 100, 40, 2.0f);
    const auto at39 = picture(39, 1.0, 200, 80, 1.0f);
    const auto at40 = picture(40, 1.0, 200, 80, 1.0f);
    EXPECT_EQ(exported.first, at39.first);
    EXPECT_EQ(exported.second.height(), at39.second.height());
    EXPECT_NE(exported.second, at40.second);

    // At scale 1 the size is exactly the font size times the area's scale.
    EXPECT_EQ(picture(20, 1.5, 200, 60, 1.0f).first, picture(30, 1.0, 200, 60, 1.0f).first);
}

TEST_F(TextRendererTest, UnknownFontDrawsInTheGenericSansSerifFamily)
{
    // The name of the family that the generic one resolves to. Asking for it by name must give the
    // same pixels as the fallback.
    const std::u16string generic = qvtx::win::utf8ToUtf16(Gdiplus::FontFamily::GenericSansSerif()->resolvedName());
    auto picture = [](const std::u16string& family) {
        Window w;
        w.setText({u"Family", family, 48}, 260, 70);
        EXPECT_EQ(w.render(), 1);
        return Pixels(w.bitmap());
    };
    const auto unknown = picture(u"No Such Family 4711");
    EXPECT_EQ(unknown, picture(generic));
    // Rules out that the family name is ignored altogether, which would satisfy the check above.
    EXPECT_NE(unknown, picture(u"Liberation Serif"));
}

TEST_F(TextRendererTest, ZeroSizedBoxFailsAndDrawsNothing)
{
    Window w;
    // Either side being 0 is enough for render to return 0.
    w.setText({}, 0, 40);
    EXPECT_EQ(w.render(), 0);
    w.setText({}, 40, 0);
    EXPECT_EQ(w.render(), 0);
}

TEST(TextRendererKinds, ColourRectangleFillsTheBitmapOpaque)
{
    Window w;
    w.areas([](TextArea& a) {
        a.nType = kAreaColorRect;
        a.clrRect = 0x00FF8040; // red 0x40, green 0x80, blue 0xFF
    });
    qvtx::test::ChangeGeometry(w.dlg(), [&](BoxGeometry& g) {
        g.m_nTextWidth = 30;
        g.m_nTextHeight = 20;
    });
    ASSERT_EQ(w.render(), 1);
    for (std::uint32_t p : Pixels(w.bitmap()))
        ASSERT_EQ(p, 0xFF4080FFu);
}

TEST(TextRendererKinds, UnknownKindGivesABlankBitmap)
{
    Window w;
    w.areas([](TextArea& a) { a.nType = 7; });
    qvtx::test::ChangeGeometry(w.dlg(), [&](BoxGeometry& g) {
        g.m_nTextWidth = 30;
        g.m_nTextHeight = 20;
    });
    ASSERT_EQ(w.render(), 1);
    for (std::uint32_t p : Pixels(w.bitmap()))
        ASSERT_EQ(p, 0u);
}

TEST(TextRendererKinds, ImagesAreStretchedOverTheBitmapAndMissingOnesLeaveItBlank)
{
    qvtx::test::TempDir dir;
    const std::string path = dir.path() + "/two.png";
    {
        Gdiplus::Bitmap two(2, 2);
        for (int y = 0; y < 2; ++y) {
            two.SetPixel(0, y, Gdiplus::Color(0xFFFF0000));
            two.SetPixel(1, y, Gdiplus::Color(0xFF0000FF));
        }
        ASSERT_NO_FATAL_FAILURE(SavePng(two, path));
    }

    for (int kind : {kAreaImage, kAreaVideo}) {
        SCOPED_TRACE(kind);
        Window w;
        w.areas([&](TextArea& a) {
            a.nType = kind;
            const std::u16string wide = qvtx::test::toWide(path);
            qvtx::win::wideCopy(kind == kAreaImage ? a.szImagePath : a.szThumbPath, kPathCapacity, wide.c_str());
        });
        qvtx::test::ChangeGeometry(w.dlg(), [&](BoxGeometry& g) {
            g.m_nTextWidth = 40;
            g.m_nTextHeight = 20;
        });
        ASSERT_EQ(w.render(), 1);
        for (int y = 0; y < 20; ++y) {
            EXPECT_EQ(Pixel(w.bitmap(), 1, y), 0xFFFF0000u);
            EXPECT_EQ(Pixel(w.bitmap(), 38, y), 0xFF0000FFu);
            EXPECT_EQ(Alpha(Pixel(w.bitmap(), 20, y)), 255);
        }
    }

    Window missing;
    missing.areas([&](TextArea& a) {
        a.nType = kAreaImage;
        qvtx::win::wideCopy(a.szImagePath, kPathCapacity, qvtx::test::toWide(dir.path() + "/none.png").c_str());
    });
    qvtx::test::ChangeGeometry(missing.dlg(), [&](BoxGeometry& g) {
        g.m_nTextWidth = 40;
        g.m_nTextHeight = 20;
    });
    ASSERT_EQ(missing.render(), 1);
    ASSERT_EQ(missing.bitmap().GetWidth(), 40u);
    for (std::uint32_t p : Pixels(missing.bitmap()))
        ASSERT_EQ(p, 0u);
}

namespace {

// The caret bar of a window in editing mode: the pixels that change when the caret phase comes on.
InkBox CaretBar(const TextStyle& style, int width, int height, int caretPos, bool vertical = false)
{
    auto picture = [&](int caretShow) {
        Window w;
        w.setText(style, width, height);
        w->ChangeAreas([&](AreaCopies& a) { a.m_pTextArea->bVertical = vertical; });
        qvtx::test::ChangeEdit(w.dlg(), [&](EditingState& e) {
            e.m_bEditing = 1;
            e.m_bCaretShow = caretShow;
            e.m_nCaretPos = caretPos;
        });
        EXPECT_EQ(w.render(), 1);
        return Pixels(w.bitmap());
    };
    return DiffBox(picture(0), picture(1), width);
}

} // namespace

TEST_F(TextRendererTest, CaretOfLeftAlignedTextStandsAtTheGlyphsButNotLeftOfFive)
{
    const TextStyle style{u"ab\r\ncd", u"Liberation Sans", 64, u"left", 0x0000FF};
    const int width = 120, height = 150;
    // Two lines share the height of 150, so each bar is 75 high. Its left edge is held at 5 and it
    // is 2 pixels wide, hence right = 7.
    EXPECT_EQ(CaretBar(style, width, height, 0), (InkBox{5, 0, 7, 75})) << "before the first character";
    // CR and LF count as positions: "ab" takes 0 and 1, the line break 2 and 3, and "c" is at 4.
    EXPECT_EQ(CaretBar(style, width, height, 4), (InkBox{5, 75, 7, 150})) << "at the start of the second line";

    Window w;
    w.setText(TextStyle{u"ab", u"Liberation Sans", 64}, width, 80);
    ASSERT_EQ(w.render(), 1);
    const InkBox ink = Ink(w.bitmap());
    const InkBox end = CaretBar({u"ab", u"Liberation Sans", 64}, width, 80, 2);
    EXPECT_EQ(end.width(), 2);
    EXPECT_EQ(end.height(), 80);
    EXPECT_LE(end.left, ink.right) << "after the last character, the fraction of its left edge dropped";
    // Together with the check above, the bar starts at most 2 pixels left of where the ink of "b"
    // ends.
    EXPECT_GE(end.left, ink.right - 2);
}

TEST_F(TextRendererTest, CaretOfCentredLinesFollowsItsOwnLine)
{
    const TextStyle style{u"ab\r\nmuch longer", u"Liberation Sans", 48, u"center"};
    const int width = 400, height = 120;
    Window w;
    w.setText(style, width, height);
    ASSERT_EQ(w.render(), 1);
    const std::vector<InkBox> bands = InkBands(w.bitmap());
    ASSERT_EQ(bands.size(), 2u);

    // Position 2 is the end of "ab", still before the line break, so the bar belongs to the upper
    // half.
    const InkBox first = CaretBar(style, width, height, 2);
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(first.bottom, height / 2);
    EXPECT_NEAR(first.left, bands[0].right, 2) << "after \"ab\", which is centred over the longer line";

    // Four positions for "ab" and its line break, then four for "much". The caret must stand well
    // inside the second line, at least 20 pixels from either end of its ink.
    const InkBox second = CaretBar(style, width, height, 4 + 4);
    EXPECT_EQ(second.top, height / 2);
    EXPECT_EQ(second.bottom, height);
    EXPECT_GT(second.left, bands[1].left + 20);
    EXPECT_LT(second.right, bands[1].right - 20);
}

TEST_F(TextRendererTest, CentredTextWithTrailingBlanksShiftsLeftAndTheCaretStandsAfterThem)
{
    const TextStyle style{u"ab   ", u"Liberation Sans", 64, u"center"};
    const int width = 300, height = 80;
    Window plain;
    plain.setText(style, width, height);
    ASSERT_EQ(plain.render(), 1);
    const InkBox still = Ink(plain.bitmap());

    Window editing;
    editing.setText(style, width, height);
    qvtx::test::ChangeEdit(editing.dlg(), [&](EditingState& e) {
        e.m_bEditing = 1;
        e.m_nCaretPos = 5;
    });
    ASSERT_EQ(editing.render(), 1);
    const InkBox shifted = Ink(editing.bitmap());

    const int space = GetSpaceWidth(&*editing->Areas().m_pTextListResult, 64);
    ASSERT_GT(space, 0);
    EXPECT_EQ(still.left - shifted.left, (3 * space) / 2);
    EXPECT_EQ(still.right - shifted.right, (3 * space) / 2);

    const InkBox bar = CaretBar(style, width, height, 5);
    EXPECT_NEAR(bar.left, shifted.right + 3 * space, 3);
    EXPECT_EQ(bar.height(), height);
}

namespace {

// A box with every layer the renderer draws, in editing mode.
void StyleFully(Window& w, const TextStyle& style, int caretPos, int caretShow)
{
    w.setText(style, 420, 70);
    w.areas([](TextArea& a) {
        a.nStrokeWidth = 3;
        a.clrStroke = 0x00FF00;
        a.nShadow = 1;
        a.clrShadow = 0x404040;
        a.bUseBackClr = 1;
        a.clrBack = 0x802020;
        a.dBackColorAlpha = 0.6;
    });
    qvtx::test::ChangeEdit(w.dlg(), [&](EditingState& e) {
        e.m_bEditing = 1;
        e.m_nCaretPos = caretPos;
        e.m_bCaretShow = caretShow;
    });
}

std::vector<std::uint32_t> FreshPicture(const TextStyle& style, int caretPos, int caretShow)
{
    // A new window has no earlier picture to build on, so this is the reference that repeated
    // renders in one window must match.
    Window w;
    StyleFully(w, style, caretPos, caretShow);
    EXPECT_EQ(w.render(), 1);
    return Pixels(w.bitmap());
}

} // namespace

TEST_F(TextRendererTest, CaretBlinkGivesThePictureOfAFullRender)
{
    TextStyle style{u"Blinking caret", u"DejaVu Sans", 48, u"center"};
    const auto on = FreshPicture(style, 4, 1);
    const auto off = FreshPicture(style, 4, 0);
    ASSERT_NE(on, off);

    Window w;
    StyleFully(w, style, 4, 1);
    for (int phase : {1, 0, 1, 0, 1}) {
        qvtx::test::ChangeEdit(w.dlg(), [&](EditingState& e) { e.m_bCaretShow = phase; });
        ASSERT_EQ(w.render(), 1);
        EXPECT_EQ(Pixels(w.bitmap()), phase ? on : off) << phase;
    }

    // A picture changed behind the renderer's back is drawn again.
    std::uint32_t* pixels = w.bitmap().pixels();
    std::fill(pixels, pixels + 420 * 70, 0x80808080u);
    ASSERT_EQ(w.render(), 1);
    EXPECT_EQ(Pixels(w.bitmap()), on);

    // Anything else that changes draws the text again.
    qvtx::test::ChangeEdit(w.dlg(), [&](EditingState& e) { e.m_nCaretPos = 6; });
    ASSERT_EQ(w.render(), 1);
    EXPECT_EQ(Pixels(w.bitmap()), FreshPicture(style, 6, 1));
    style.text = u"Blinking carets";
    StyleFully(w, style, 6, 1);
    ASSERT_EQ(w.render(), 1);
    EXPECT_EQ(Pixels(w.bitmap()), FreshPicture(style, 6, 1));
    w.areas([](TextArea& a) { a.dBackColorAlpha = 0.2; });
    ASSERT_EQ(w.render(), 1);
    EXPECT_NE(Pixels(w.bitmap()), FreshPicture(style, 6, 1));
}

TEST(TextRendererLimits, APictureBeyondTheLimitsIsRefusedAndTheOldOneKept)
{
    qvtx::test::TextBox box(qvtx::test::TextAreaOf(u"Caption"));
    Gdiplus::Bitmap* before = box.dlg->Picture().m_pBitmap;
    ASSERT_NE(before, nullptr);
    qvtx::test::LogCapture log;
    for (auto [w, h] : {std::pair{16385, 10}, std::pair{10, 16385}, std::pair{9000, 9000}}) {
        qvtx::test::ChangeGeometry(*box.dlg, [&](BoxGeometry& g) {
            g.m_nTextWidth = w;
            g.m_nTextHeight = h;
        });
        EXPECT_EQ(box.dlg->apiDrawText2Graphic(), 0);
        EXPECT_EQ(box.dlg->Picture().m_pBitmap, before);
    }
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("apiDrawText2Graphic index:0 picture of 9000 x 9000 is beyond the picture limits"),
              std::string::npos)
        << log.lines.back();
}

namespace {

// The highlight behind the tests' red text.
const std::uint32_t kHighlight = SelectionColorOf(0x0000FF, nullptr);

// A window in editing mode with the caret at `caret` (hidden) and the selection reaching to `anchor`.
Window Selected(const TextStyle& style, int width, int height, int caret, int anchor)
{
    Window w;
    w.setText(style, width, height);
    qvtx::test::ChangeEdit(w.dlg(), [&](EditingState& e) {
        e.m_bEditing = 1;
        e.m_bCaretShow = 0;
        e.m_nCaretPos = caret;
        e.m_nAnchorPos = anchor;
    });
    return w;
}

// The box of the pixels of one colour in rows [top, bottom), and how many runs of it the band's top
// row holds (above the glyphs, which cover the highlight).
struct ColourBand {
    InkBox box;
    int runs = 0;
};
ColourBand BandOf(const Gdiplus::Bitmap& bitmap, std::uint32_t colour, int top, int bottom)
{
    ColourBand band;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < int(bitmap.GetWidth()); ++x)
            if (Pixel(bitmap, x, y) == colour)
                band.box.include(x, y);
    bool in = false;
    for (int x = 0; x < int(bitmap.GetWidth()); ++x) {
        const bool here = Pixel(bitmap, x, top) == colour;
        band.runs += here && !in;
        in = here;
    }
    return band;
}

} // namespace

TEST_F(TextRendererTest, ASelectionIsHighlightedBehindItsTextFromCaretToCaretInEachLine)
{
    const struct {
        const char16_t* alignment;
        int from, to; // the selection in "ab\r\ncd", the caret at `to`
        bool lineEnd; // the first line's CR LF is selected
    } rows[] = {
        {u"left", 1, 5, true}, {u"center", 1, 5, true}, {u"right", 1, 5, true},
        {u"left", 0, 2, false}, {u"center", 4, 6, false},
    };
    const int width = 240, height = 160;
    for (const auto& row : rows) {
        SCOPED_TRACE(qvtx::test::toUtf8(row.alignment) + " " + std::to_string(row.from) + "-" + std::to_string(row.to));
        const TextStyle style{u"ab\r\ncd", u"Liberation Sans", 64, row.alignment};
        Window w = Selected(style, width, height, row.to, row.from);
        ASSERT_EQ(w.render(), 1);
        for (int line = 0; line < 2; ++line) {
            const int start = line * 4, end = start + 2;
            const int a = std::max(row.from, start), b = std::min(row.to, end);
            const ColourBand band = BandOf(w.bitmap(), kHighlight, line * 80, line * 80 + 80);
            if (a >= b && !(line == 0 && row.lineEnd)) {
                EXPECT_TRUE(band.box.empty()) << "line " << line << " holds nothing selected";
                continue;
            }
            ASSERT_FALSE(band.box.empty()) << "line " << line;
            EXPECT_EQ(band.box.top, line * 80) << "the whole band of the line";
            EXPECT_EQ(band.box.bottom, line * 80 + 80);
            // The caret bar is never drawn left of x = 5; the highlight starts where the caret is.
            EXPECT_NEAR(std::max(band.box.left, 5), CaretBar(style, width, height, a).left, 1)
                << "from the caret at " << a;
            const int right = CaretBar(style, width, height, b).left;
            if (line == 0 && row.lineEnd)
                EXPECT_GT(band.box.right, right + 5) << "a selected line end is as wide as a blank";
            else
                EXPECT_NEAR(band.box.right, right, 1) << "to the caret at " << b;
        }
    }

    // The text is drawn over the highlight: the selected glyph's pixels are the text's own.
    Window w = Selected({u"ab", u"Liberation Sans", 64}, 200, 80, 2, 0);
    ASSERT_EQ(w.render(), 1);
    const InkBox glyphs = BandOf(w.bitmap(), 0xFFFF0000u, 0, 80).box;
    EXPECT_FALSE(glyphs.empty());
    EXPECT_FALSE(BandOf(w.bitmap(), kHighlight, 0, 80).box.empty());
}

TEST_F(TextRendererTest, NothingIsHighlightedWithoutASelectionOrOutsideEditing)
{
    for (const auto& [caret, anchor, editing] : {std::tuple{1, 1, 1}, {1, -1, 1}, {2, 0, 0}}) {
        Window w = Selected({u"ab"}, 200, 80, caret, anchor);
        qvtx::test::ChangeEdit(w.dlg(), [&, editing = editing](EditingState& e) { e.m_bEditing = editing; });
        ASSERT_EQ(w.render(), 1);
        EXPECT_TRUE(BandOf(w.bitmap(), kHighlight, 0, 80).box.empty()) << caret << " " << anchor << " " << editing;
    }
}

TEST_F(TextRendererTest, ASelectionAcrossADirectionChangeIsOneRectangleForEachDrawnRun)
{
    if (!HasFace("DejaVu Sans"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // "c", the blank and the first Hebrew letter: the letter is drawn at the far end of its run.
    Window w = Selected({u"abc \u05D0\u05D1\u05D2 def", u"DejaVu Sans", 48}, 400, 70, 5, 2);
    ASSERT_EQ(w.render(), 1);
    EXPECT_EQ(BandOf(w.bitmap(), kHighlight, 0, 70).runs, 2);
    Window ltr = Selected({u"abc def", u"DejaVu Sans", 48}, 400, 70, 5, 2);
    ASSERT_EQ(ltr.render(), 1);
    EXPECT_EQ(BandOf(ltr.bitmap(), kHighlight, 0, 70).runs, 1);
}

TEST_F(TextRendererTest, ACompositionIsUnderlinedAndItsSegmentThicker)
{
    // The stored text "ad", composing "bc" at its caret; the sizing leaves "abcd" to draw.
    const TextStyle style{u"abcd", u"Liberation Sans", 60};
    const int width = 240, height = 80;
    Window w;
    w.setText(style, width, height);
    w->ChangeAreas([](AreaCopies& a) { qvtx::win::wideCopy(a.m_pTextArea->szText, kTextCapacity, u"ad"); });
    qvtx::test::ChangeEdit(w.dlg(), [](EditingState& e) {
        e.m_bEditing = 1;
        e.m_bCaretShow = 0;
        e.m_nCaretPos = 1;
        e.m_nAnchorPos = 1;
        e.m_composition = Composition{u"bc", 2, 1, 1};
    });
    ASSERT_EQ(w.render(), 1);
    // 60 pixels of text: a 3-pixel line, and 6 for the segment, above the band's last 6 rows.
    const InkBox thin = BandOf(w.bitmap(), 0xFFFF0000u, height - 6, height - 3).box;
    const InkBox thick = BandOf(w.bitmap(), 0xFFFF0000u, height - 12, height - 6).box;
    EXPECT_EQ(thin.height(), 3);
    EXPECT_NEAR(thin.left, CaretBar(style, width, height, 1).left, 1) << "from the composition's start";
    EXPECT_NEAR(thin.right, CaretBar(style, width, height, 3).left, 1) << "to its end";
    EXPECT_EQ(thick.height(), 6);
    EXPECT_NEAR(thick.left, CaretBar(style, width, height, 2).left, 1) << "the segment \"c\"";
    EXPECT_NEAR(thick.right, CaretBar(style, width, height, 3).left, 1);
    EXPECT_TRUE(BandOf(w.bitmap(), 0xFFFF0000u, height - 3, height).box.empty());
    EXPECT_TRUE(BandOf(w.bitmap(), kHighlight, 0, height).box.empty()) << "no highlight while composing";
}

TEST(SelectionColor, TheHighlightKeepsTheTextLegibleAndStandsApartFromTheBoxBackground)
{
    // COLORREF is 0x00BBGGRR.
    const COLORREF blueBack = 0xC85A1E, redBack = 0x1E3CB4, black = 0x000000;
    const struct {
        COLORREF text;
        const COLORREF* background;
        Gdiplus::ARGB expected;
        const char* what;
    } rows[] = {
        {0xFFFFFF, nullptr, 0xFF1F5FBF, "white text over the video: the mid blue, 6.1:1"},
        {0x000000, nullptr, 0xFF9CC3F5, "black text: the light blue, 11.5:1"},
        {0x5AD6FF, nullptr, 0xFF8A4B00, "yellow text: the dark amber, since the blue gives it only 4.3:1"},
        {0xFFFFFF, &blueBack, 0xFF8A4B00, "white text on a blue box: not the blue it would vanish in"},
        {0xFFFFFF, &redBack, 0xFF1F5FBF, "white text on a red box"},
        {0x000000, &black, 0xFF9CC3F5, "black text on a black box"},
        {0x808080, nullptr, 0xFFF5D08A, "grey text, which no candidate gives 4.5:1: the most contrast"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SelectionColorOf(row.text, row.background), row.expected) << row.what;
}
