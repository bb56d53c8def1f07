// The background renderer: the nine-part grid of the background picture, the text's placement by
// alignment, the shadow, the export scale and the failures.
#include "RenderFixtures.h"
#include "support/TestSupport.h"
#include "support/TextBoxFixture.h"

#include "layout/TextMeasure.h"

#include <cmath>

using namespace rendertest;
using qvtx::test::LogCapture;

namespace {

// The nine colours of the test picture, row by row from the top-left.
constexpr std::uint32_t kPartColors[9] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF,
                                          0xFFFF00FF, 0xFF800000, 0xFF008000, 0xFF000080};

// A 100 x 50 picture cut at x 20 and 80 and y 10 and 40 into nine parts of distinct colours; or one
// that is transparent all over.
std::string MakePicture(const qvtx::test::TempDir& dir, bool transparent)
{
    Gdiplus::Bitmap picture(100, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            const int part = (y < 10 ? 0 : y < 40 ? 3 : 6) + (x < 20 ? 0 : x < 80 ? 1 : 2);
            picture.SetPixel(x, y, Gdiplus::Color(transparent ? 0u : kPartColors[part]));
        }
    const std::string path = dir.path() + (transparent ? "/clear0.png" : "/grid0.png");
    SavePng(picture, path);
    return path;
}

// The window over a stretched background, with what the background sizing leaves in it: a box of
// 100 x 50 with the stretch rectangle (20, 10, 80, 40), the text box and the area's rectangle.
class BgWindow {
public:
    BgWindow(const std::string& picture, const std::u16string& text, int fontSize, const std::u16string& alignment)
    {
        BgRecord background{};
        qvtx::win::wideCopy(background.szImagePath, kBgPathCapacity, qvtx::test::toWide(picture).c_str());
        background.nStretch = 1;
        qvtx::test::ChangeState(dlg(), [&](BoxState& s) {
            s.background.m_pBackground = background;
            s.background.m_nBgCount = 1;
        });
        setBox(1, 240, 50);
        setRect(20, 10, 200, 30);
        TextStyle style;
        style.text = text;
        style.fontSize = fontSize;
        style.alignment = alignment;
        w_.setText(style, 240, 50);
    }

    // The background sizing's box of 100 x 50 with the stretch rectangle (20, 10, 80, 40) and the
    // widest area 200, times `geometry`, and the text box.
    void setBox(int geometry, int width, int height)
    {
        qvtx::test::ChangeState(dlg(), [&](BoxState& s) {
            const int stretch[4] = {20 * geometry, 10 * geometry, 80 * geometry, 40 * geometry};
            std::copy(stretch, stretch + 4, s.background.m_rtStretchPx);
            s.background.m_nBgBoxWidth = 100 * geometry;
            s.background.m_nBgBoxHeight = 50 * geometry;
            s.background.m_nMaxAreaWidth = 200 * geometry;
            s.geometry.m_nTextWidth = width;
            s.geometry.m_nTextHeight = height;
        });
    }

    void setRect(float x, float y, float width, float height)
    {
        qvtx::test::ChangeState(dlg(), [&](BoxState& s) {
            float* r = s.background.m_fAreaRect;
            r[0] = x, r[1] = y, r[2] = width, r[3] = height;
        });
    }

    // The area's own copy (its style) and its working copy (text, font, size), to read and change.
    const TextArea& style() { return *dlg().Areas().m_pTextArea; }
    const TextArea& content() { return *dlg().Areas().m_pTextListResult; }
    template <typename Change>
    void changeStyle(Change&& change)
    {
        dlg().ChangeAreas([&](AreaCopies& a) { change(*a.m_pTextArea); });
    }
    template <typename Change>
    void changeContent(Change&& change)
    {
        dlg().ChangeAreas([&](AreaCopies& a) { change(*a.m_pTextListResult); });
    }

    CTextDlg& dlg() { return w_.dlg(); }
    int render() { return dlg().apiDrawEffectText2Graphic(); }
    int renderAt(float scale) { return dlg().RenderAtScale(scale); }
    Gdiplus::Bitmap& bitmap() { return *dlg().Picture().m_pBitmap; }

private:
    Window w_;
};

class BackgroundRendererTest : public FontTest {
protected:
    qvtx::test::TempDir dir_;
    std::string grid_ = MakePicture(dir_, false);
    std::string clear_ = MakePicture(dir_, true);
};

// The ink box of the pixels whose colour is mostly `channel`'s, of those at least half opaque.
InkBox ColourInk(const Gdiplus::Bitmap& bitmap, std::uint32_t (*pick)(std::uint32_t))
{
    InkBox box;
    for (int y = 0; y < int(bitmap.GetHeight()); ++y)
        for (int x = 0; x < int(bitmap.GetWidth()); ++x) {
            const std::uint32_t p = Pixel(bitmap, x, y);
            if (Alpha(p) >= 128 && pick(p))
                box.include(x, y);
        }
    return box;
}

} // namespace

TEST_F(BackgroundRendererTest, NinePartGridKeepsTheCornersAndStretchesTheMiddle)
{
    BgWindow w(grid_, u"", 20, u"center");
    ASSERT_EQ(w.render(), 1);
    ASSERT_EQ(int(w.bitmap().GetWidth()), 240);
    ASSERT_EQ(int(w.bitmap().GetHeight()), 50);
    // Columns 0..20, 20..220, 220..240; rows 0..10, 10..40, 40..50.
    const int columns[4] = {0, 20, 220, 240};
    const int rows[4] = {0, 10, 40, 50};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const std::uint32_t expected = kPartColors[row * 3 + column];
            const bool corner = row != 1 && column != 1;
            // Corners are copied pixel for pixel; stretched parts are checked away from their seams,
            // where the smoothing blends in the neighbour's colour.
            const int margin = corner ? 0 : 2;
            for (int y = rows[row] + margin; y < rows[row + 1] - margin; ++y)
                for (int x = columns[column] + margin; x < columns[column + 1] - margin; ++x)
                    ASSERT_EQ(Pixel(w.bitmap(), x, y), expected) << "part " << row * 3 + column << " at " << x << ", " << y;
        }
}

TEST_F(BackgroundRendererTest, AlignmentPlacesTheTextInTheAreaRectangle)
{
    const float x = 40, y = 20, width = 150, height = 60;
    const int size = 30;
    auto inkOf = [&](const std::u16string& alignment) {
        BgWindow w(clear_, u"HIH", size, alignment);
        w.setBox(1, 300, 120);
        w.setRect(x, y, width, height);
        EXPECT_EQ(w.render(), 1);
        return Ink(w.bitmap(), 128);
    };
    // Right (and anything but center and left): the bottom-right corner of the rectangle.
    for (const char16_t* right : {u"right", u"RIGHT", u"justify"}) {
        const InkBox ink = inkOf(right);
        EXPECT_NEAR(ink.right, x + width, 0.15 * size) << ink;
        EXPECT_LE(ink.bottom, y + height + 1) << ink;
        EXPECT_GT(ink.bottom, y + height - 0.35 * size) << ink;
    }
    // Center: the middle of the rectangle.
    const InkBox centred = inkOf(u"Center");
    EXPECT_NEAR((centred.left + centred.right) / 2.0, x + width / 2, 1.0) << centred;
    EXPECT_NEAR((centred.top + centred.bottom) / 2.0, y + height / 2, 0.1 * size) << centred;
    // Left: the top-left corner, the outline's left edge exactly at the rectangle's x.
    const InkBox left = inkOf(u"left");
    EXPECT_EQ(left.left, int(x)) << left;
    EXPECT_GE(left.top, y) << left;
    EXPECT_LT(left.top, y + 0.35 * size) << left;
}

TEST_F(BackgroundRendererTest, LeftShadowStartsFromTheRectanglesCornerWithoutWrapping)
{
    // Far wider than the rectangle plus 200: the text wraps, its shadow stays on one line.
    const std::u16string text = u"Wide shadow text that wraps in the box";
    BgWindow w(clear_, text, 24, u"left");
    w.setBox(1, 600, 120);
    w.setRect(30.7f, 10.9f, 100, 40);
    w.changeStyle([](TextArea& a) {
        a.nShadow = 1;
        a.clrShadow = 0xFF0000; // blue
        a.clrFont = 0x0000FF;   // red
    });
    ASSERT_EQ(w.render(), 1);

    const TextPathFont font = ResolveTextFont(u"Liberation Sans", 24, 0);
    const Gdiplus::StringFormat near = DefaultTextFormat(false);
    const Gdiplus::RectF B = MeasureTextPath(text.c_str(), font, &near).bounds;
    const InkBox blue = ColourInk(w.bitmap(), [](std::uint32_t p) -> std::uint32_t { return Blue(p) > 2 * Red(p); });
    const InkBox red = ColourInk(w.bitmap(), [](std::uint32_t p) -> std::uint32_t { return Red(p) > 2 * Blue(p); });
    ASSERT_FALSE(blue.empty());
    // From (30 + 2, 10), with the text's own left bearing: one line as wide as the whole text.
    EXPECT_NEAR(blue.right, 30 + 2 + B.X + B.Width, 1.5) << blue;
    EXPECT_LT(blue.bottom, 10 + 24 * 1.2) << blue;
    // The text itself starts at the rectangle's x and wraps within its width plus 200.
    EXPECT_NEAR(red.left, 30.7, 1.0) << red;
    EXPECT_LE(red.right, 30.7 + 100 + 200 + 1) << red;
    EXPECT_GT(red.bottom, blue.bottom + 10) << red;
}

TEST_F(BackgroundRendererTest, ExportScaleTwoDrawsSizeTwentyAtExactlyForty)
{
    // The outline grows with the export: stroke 2 at scale 2 is the screen's stroke 4 at twice the size.
    auto picture = [&](int fontSize, float scale, int geometry, int stroke) {
        BgWindow w(grid_, u"Bubble", fontSize, u"center");
        w.setBox(geometry, 240 * geometry, 50 * geometry);
        w.setRect(20.0f * geometry, 10.0f * geometry, 200.0f * geometry, 30.0f * geometry);
        w.changeStyle([&](TextArea& a) {
            a.nStrokeWidth = stroke;
            a.clrStroke = 0xFFFFFF;
        });
        EXPECT_EQ(w.renderAt(scale), 1);
        EXPECT_EQ(int(w.bitmap().GetWidth()), 480);
        return Pixels(w.bitmap());
    };
    const auto exported = picture(20, 2.0f, 1, 2);
    EXPECT_EQ(exported, picture(40, 1.0f, 2, 4));
    EXPECT_NE(exported, picture(39, 1.0f, 2, 4));
    EXPECT_NE(exported, picture(40, 1.0f, 2, 2));
}

TEST_F(BackgroundRendererTest, MissingPictureLeavesAnEmptyBitmap)
{
    BgWindow w(dir_.path() + "/missing0.png", u"Text", 20, u"center");
    EXPECT_EQ(w.render(), 0);
    ASSERT_NE(w.dlg().Picture().m_pBitmap, nullptr);
    EXPECT_EQ(int(w.bitmap().GetWidth()), 240);
    for (std::uint32_t p : Pixels(w.bitmap()))
        ASSERT_EQ(p, 0u);
}

TEST_F(BackgroundRendererTest, FailuresDrawNoTextAndSayWhy)
{
    // A box the grid cannot divide by: the bitmap stays as it was.
    {
        BgWindow w(grid_, u"Text", 20, u"center");
        ASSERT_EQ(w.render(), 1);
        const auto before = Pixels(w.bitmap());
        Gdiplus::Bitmap* bitmap = w.dlg().Picture().m_pBitmap;
        for (auto box : {std::pair{0, 50}, std::pair{100, 0}, std::pair{-100, 50}}) {
            qvtx::test::ChangeState(w.dlg(), [&](BoxState& s) {
                s.background.m_nBgBoxWidth = box.first;
                s.background.m_nBgBoxHeight = box.second;
            });
            EXPECT_EQ(w.render(), 0);
            EXPECT_EQ(w.dlg().Picture().m_pBitmap, bitmap);
            EXPECT_EQ(Pixels(w.bitmap()), before);
        }
        // An export scale that leaves no box fails the same way.
        w.setBox(1, 240, 50);
        EXPECT_EQ(w.renderAt(0.001f), 0);
        EXPECT_EQ(w.dlg().Picture().m_pBitmap, bitmap);
    }
    // No outline at size 0: the background is drawn, the text is not.
    {
        BgWindow w(grid_, u"Text", 0, u"center");
        LogCapture log;
        EXPECT_EQ(w.render(), 0);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], "apiDrawEffectText2Graphic AddString Error: 2");
        EXPECT_EQ(Pixel(w.bitmap(), 5, 5), kPartColors[0]);
    }
    // A zero-size drawing surface refuses its modes.
    {
        BgWindow w(grid_, u"Text", 20, u"center");
        w.setBox(1, 240, 0);
        EXPECT_EQ(w.render(), 0);
    }
}

TEST_F(BackgroundRendererTest, EmptyFontNameDrawsInTimesNewRoman)
{
    BgWindow w(clear_, u"Serif", 30, u"center");
    w.changeContent([](TextArea& a) { a.szFontName[0] = 0; });
    ASSERT_EQ(w.render(), 1);
    EXPECT_EQ(std::u16string(w.content().szFontName), u"Times New Roman");
    const auto unnamed = Pixels(w.bitmap());
    BgWindow named(clear_, u"Serif", 30, u"center");
    named.changeContent([](TextArea& a) { qvtx::win::wideCopy(a.szFontName, kNameCapacity, u"Liberation Serif"); });
    ASSERT_EQ(named.render(), 1);
    EXPECT_EQ(unnamed, Pixels(named.bitmap()));
    // The area rectangles themselves are never changed by a render.
    EXPECT_EQ(w.dlg().Background().m_fAreaRect[0], 20.0f);
    EXPECT_EQ(w.dlg().Background().m_fAreaRect[2], 200.0f);
}
