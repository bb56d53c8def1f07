// The text renderer with right-to-left lines and colour emoji: where the caret is drawn in a mixed
// line, and emoji drawn in colour at the text's opacity, with their shadow and outline.
#include "RenderFixtures.h"

#include "layout/TextMeasure.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Pen.h"

#include <cstdlib>

using namespace rendertest;

namespace {

class ScriptRendering : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string face = qvtx::test::MissingFace({"DejaVu Sans", "Noto Color Emoji"}); !face.empty())
            GTEST_SKIP() << "the font face \"" << face << "\" is not installed (scripts/setup installs it)";
    }
};

// The left edge of the caret bar of a window in editing mode: where the pixels change when the
// caret phase comes on.
int CaretLeft(const TextStyle& style, int width, int height, int caretPos)
{
    auto picture = [&](int caretShow) {
        Window w;
        w.setText(style, width, height);
        qvtx::test::ChangeEdit(w.dlg(), [&](EditingState& e) {
            e.m_bEditing = 1;
            e.m_bCaretShow = caretShow;
            e.m_nCaretPos = caretPos;
        });
        EXPECT_EQ(w.render(), 1);
        return Pixels(w.bitmap());
    };
    const std::vector<std::uint32_t> off = picture(0), on = picture(1);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (off[std::size_t(y) * width + x] != on[std::size_t(y) * width + x])
                return x;
    return -1;
}

TEST_F(ScriptRendering, CaretInAMixedLineStandsWhereItsIndexIsDrawn)
{
    // "abc אבג def" is drawn a b c, blank, ג ב א, blank, d e f.
    const TextStyle mixed{u"abc \u05D0\u05D1\u05D2 def", u"DejaVu Sans", 40, u"left"};
    auto at = [&](int index) { return CaretLeft(mixed, 400, 60, index); };
    EXPECT_LT(at(3), at(4)) << "after the first blank";
    EXPECT_EQ(at(4), at(7)) << "before the word and after it: both at its left end";
    EXPECT_GT(at(6), at(7)) << "within the word the caret goes left as the index grows";
    EXPECT_GT(at(5), at(6));
    EXPECT_GT(at(8), at(5)) << "after the second blank, right of the word";
    EXPECT_GT(at(11), at(8));

    // A right-to-left line starts at its right end and ends at its left.
    Window w;
    const TextStyle hebrew{u"\u05D0\u05D1\u05D2", u"DejaVu Sans", 40, u"left"};
    w.setText(hebrew, 200, 60);
    ASSERT_EQ(w.render(), 1);
    const InkBox ink = Ink(w.bitmap());
    EXPECT_NEAR(CaretLeft(hebrew, 200, 60, 0), ink.right, 3);
    EXPECT_NEAR(CaretLeft(hebrew, 200, 60, 3), std::max(ink.left, 5), 3);
    EXPECT_LT(CaretLeft(hebrew, 200, 60, 2), CaretLeft(hebrew, 200, 60, 1));
}

// The most saturated pixel: the largest difference between two colour channels.
int Saturation(const Gdiplus::Bitmap& bitmap)
{
    int best = 0;
    for (int y = 0; y < int(bitmap.GetHeight()); ++y)
        for (int x = 0; x < int(bitmap.GetWidth()); ++x) {
            const std::uint32_t p = Pixel(bitmap, x, y);
            if (Alpha(p) > 0)
                best = std::max(best, std::max({Red(p), Green(p), Blue(p)}) - std::min({Red(p), Green(p), Blue(p)}));
        }
    return best;
}

TEST_F(ScriptRendering, EmojiAreDrawnInColourAtTheTextsOpacity)
{
    for (double alpha : {1.0, 0.5}) {
        Window w;
        TextStyle party{u"\U0001F389", u"DejaVu Sans", 64, u"left", 0xFFFFFF, alpha};
        w.setText(party, 100, 90);
        ASSERT_EQ(w.render(), 1);
        EXPECT_GT(Saturation(w.bitmap()), 150) << "a white fill would give grey";
        int most = 0;
        for (std::uint32_t p : Pixels(w.bitmap()))
            most = std::max(most, Alpha(p));
        EXPECT_NEAR(most, int(alpha * 255), 1) << alpha;
    }
}

TEST_F(ScriptRendering, AnEmojisShadowAndOutlineFollowItsPicture)
{
    // 🎉 with a blue shadow two pixels to the right and a green outline 2 wide (reaching a pixel
    // beyond the picture): left of the picture the outline shows, right of it the shadow over it.
    Window w;
    w.setText({u"\U0001F389", u"DejaVu Sans", 64, u"left", 0xFFFFFF}, 110, 100);
    w.areas([](TextArea& a) {
        a.nShadow = 1;
        a.clrShadow = 0xFF0000; // blue
        a.nStrokeWidth = 2;
        a.clrStroke = 0x00FF00; // green
    });
    ASSERT_EQ(w.render(), 1);
    Window bare;
    bare.setText({u"\U0001F389", u"DejaVu Sans", 64, u"left", 0xFFFFFF}, 110, 100);
    ASSERT_EQ(bare.render(), 1);
    const InkBox picture = Ink(bare.bitmap(), 128), styled = Ink(w.bitmap(), 128);
    EXPECT_LE(styled.left, picture.left - 1) << "the outline reaches beyond the picture";
    EXPECT_GE(styled.right, picture.right + 2) << "... and the shadow farther";
    // Per row, the colour of the outermost pixels with ink.
    int green = 0, blue = 0, rows = 0;
    for (int y = picture.top; y < picture.bottom; ++y) {
        int x0 = -1, x1 = -1;
        for (int x = 0; x < 110; ++x)
            if (Alpha(Pixel(w.bitmap(), x, y)) >= 64) {
                x1 = x;
                if (x0 < 0)
                    x0 = x;
            }
        if (x0 < 0)
            continue;
        ++rows;
        const std::uint32_t l = Pixel(w.bitmap(), x0, y), r = Pixel(w.bitmap(), x1, y);
        green += Green(l) > 2 * std::max(Red(l), Blue(l));
        blue += Blue(r) > 2 * std::max(Red(r), Green(r));
    }
    ASSERT_GT(rows, 20);
    EXPECT_GT(green, rows * 3 / 4) << "the left edge is the outline's colour";
    EXPECT_GT(blue, rows * 3 / 4) << "the right edge is the shadow's colour";
}

TEST_F(ScriptRendering, AnEmojiFontDrawsTheTextItHasNotWithOtherFonts)
{
    // The emoji font has no letters: they fall back as any text does, at the size asked.
    TextArea area{};
    qvtx::win::wideCopy(area.szText, kTextCapacity, u"Hello \U0001F389");
    qvtx::win::wideCopy(area.szFontName, kNameCapacity, u"Noto Color Emoji");
    qvtx::win::wideCopy(area.szAlignment, kNameCapacity, u"left");
    int width = 0, height = 0;
    ASSERT_EQ(MeasureTextBlock(&area, 40, &width, &height), 1);
    EXPECT_GT(width, 5 * 20) << "five letters and the emoji";
    EXPECT_GT(height, 40);

    // The emoji's box is its picture's, about 1.25 em wide, measured like any glyph.
    const TextPathFont font = ResolveTextFont(u"DejaVu Sans", 40, 0);
    const Gdiplus::StringFormat format = DefaultTextFormat(false);
    const Gdiplus::RectF party = MeasureTextPath(u"\U0001F389", font, &format).bounds;
    EXPECT_NEAR(party.Width, 40 * 1.25, 2);
    EXPECT_NEAR(party.Height, 40 * 1.17, 2);
}

// Through a transform that turns and scales, emoji are drawn from their pictures through it: in
// colour, as a tint, and outlined.
TEST_F(ScriptRendering, EmojiAreDrawnThroughATurningTransform)
{
    using namespace Gdiplus;
    const FontFamily family(u"DejaVu Sans");
    GraphicsPath path;
    path.AddString(u"\U0001F389", -1, &family, 0, 40, RectF(0, 0, 0, 0), nullptr);
    auto draw = [&](auto&& paint) {
        Bitmap bitmap(160, 160);
        Graphics graphics(&bitmap);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.TranslateTransform(80, 20);
        graphics.RotateTransform(30);
        graphics.ScaleTransform(1.5f, 1.5f);
        paint(graphics);
        return Pixels(bitmap);
    };
    int colours = 0, tinted = 0, outlined = 0;
    for (std::uint32_t p : draw([&](Graphics& g) {
             SolidBrush white{Color(0xFFFFFFFF)};
             g.FillPath(&white, &path);
         }))
        colours += Alpha(p) == 255 && std::abs(Red(p) - Blue(p)) > 100;
    for (std::uint32_t p : draw([&](Graphics& g) {
             SolidBrush blue{Color(0xFF0000FF)};
             g.SetColorGlyphPaint(ColorGlyphPaint::FillColor);
             g.FillPath(&blue, &path);
         }))
        tinted += Alpha(p) == 255 ? (p == 0xFF0000FFu ? 1 : -1000) : 0;
    for (std::uint32_t p : draw([&](Graphics& g) {
             Pen green(Color(0xFF00FF00), 3);
             g.DrawPath(&green, &path);
         }))
        outlined += Alpha(p) > 128 && Green(p) > 200;
    EXPECT_GT(colours, 500);
    EXPECT_GT(tinted, 500) << "every opaque pixel of the tint is the brush's colour";
    EXPECT_GT(outlined, 100);
}

} // namespace
