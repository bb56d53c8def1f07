#include "platform/gfx/FamilyFaces.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/FontFamily.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/LineCarets.h"
#include "platform/gfx/PathBounds.h"
#include "platform/gfx/Startup.h"
#include "platform/gfx/StringFormat.h"
#include "platform/gfx/TextLayout.h"
#include "platform/gfx/TextRun.h"
#include "platform/win/Utf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Gdiplus;

namespace {

// Liberation Sans 2: 2048 units per em, cap height 1409, ascent 1854, line spacing 2355.
constexpr REAL kSansCapHeight = 1409.0f / 2048.0f;
constexpr REAL kSansAscent = 1854.0f / 2048.0f;
// At an em size of 40, for example, lines are 2355 / 2048 * 40, or about 46.0, apart.
constexpr REAL kSansLineSpacing = 2355.0f / 2048.0f;

// Availability alone is not enough: a name such as "Arial" can resolve to another family, so the
// resolved name has to match as well.
bool familyInstalled(const char16_t* name, const char* expected)
{
    FontFamily family(name);
    return family.IsAvailable() && family.resolvedName() == expected;
}

// The argument must be a string literal, since it gets the u prefix pasted on and is joined to the
// message. GTEST_SKIP returns from the enclosing function, so the macro belongs directly in a test
// body or SetUp, not in a helper whose caller would carry on.
#define REQUIRE_FACE(name)                                                                                     \
    do {                                                                                                       \
        if (!familyInstalled(u##name, name))                                                                   \
            GTEST_SKIP() << "the font family \"" name "\" is not installed";                                   \
    } while (0)

// Returns the bounds of the outlines, not of the line box, so side bearings and blanks at the ends
// are not part of the width. The default layout is a zero-size rectangle at the origin, which
// anchors the text there without wrapping. The checks are EXPECT because the fatal ASSERT forms
// cannot be used in a function that returns a value.
RectF measure(const std::u16string& text, const FontFamily& family, REAL size, int style = 0,
              const StringFormat* format = nullptr, RectF layout = RectF())
{
    GraphicsPath path;
    EXPECT_EQ(path.AddString(text.c_str(), -1, &family, style, size, layout, format), Ok);
    RectF bounds;
    EXPECT_EQ(path.GetBounds(&bounds), Ok);
    return bounds;
}

// The format is returned by value while measure() takes a pointer, so callers keep the result in a
// named object for as long as they measure with it.
StringFormat formatWith(StringAlignment align, int flags = 0,
                        StringAlignment lineAlign = StringAlignmentNear)
{
    StringFormat format(flags);
    format.SetAlignment(align);
    format.SetLineAlignment(lineAlign);
    return format;
}

REAL right(const RectF& r)
{
    return r.X + r.Width;
}

REAL bottom(const RectF& r)
{
    return r.Y + r.Height;
}

// The tolerance is absolute and applies to each of the four members. With a tolerance of 0 the
// values have to be equal.
void expectSameRect(const RectF& a, const RectF& b, REAL tolerance)
{
    EXPECT_NEAR(a.X, b.X, tolerance);
    EXPECT_NEAR(a.Y, b.Y, tolerance);
    EXPECT_NEAR(a.Width, b.Width, tolerance);
    EXPECT_NEAR(a.Height, b.Height, tolerance);
}

// Faces, caches and the font configuration are released at shutdown; end the suite with one so
// that leak checkers see a clean exit.
class DrawingLayerShutdown : public ::testing::Environment {
public:
    void TearDown() override
    {
        // Shutting down takes a token, so the library is started merely to obtain one. If the
        // start fails there is nothing to shut down.
        std::uintptr_t token = 0;
        GdiplusStartupInput input;
        if (GdiplusStartup(&token, &input, nullptr) == Ok)
            GdiplusShutdown(token);
    }
};

// Initialising a namespace-scope variable makes the registration run before the tests do.
// GoogleTest takes ownership of the environment, so it must not be deleted here.
const auto* const shutdownAtExit = ::testing::AddGlobalTestEnvironment(new DrawingLayerShutdown);

class TextPath : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so the bodies can use the family
    // without checking it again.
    void SetUp() override
    {
        REQUIRE_FACE("Liberation Sans");
    }
    // Members are constructed before SetUp runs, so this object is built even on a machine without
    // the font.
    FontFamily sans{u"Liberation Sans"};
};

} // namespace

TEST(FontResolution, NamesResolveToInstalledOrMetricCompatibleFamilies)
{
    REQUIRE_FACE("Liberation Sans");
    REQUIRE_FACE("Liberation Serif");
    struct Case {
        const char16_t* name;
        Status status;
        const char* resolved;
    };
    // Matching ignores letter case, and the resolved name carries the family's own spelling:
    // "liberation SERIF" gives "Liberation Serif". Names that are not found, the empty one
    // included, leave the resolved name empty.
    const Case cases[] = {
        {u"Liberation Sans", Ok, "Liberation Sans"},
        {u"liberation SERIF", Ok, "Liberation Serif"},
        {u"Times New Roman", Ok, "Liberation Serif"},
        {u"Arial", Ok, "Liberation Sans"},
        {u"", FontFamilyNotFound, ""},
        {u"No Such Family 4711", FontFamilyNotFound, ""},
    };
    for (const Case& c : cases) {
        FontFamily family(c.name);
        EXPECT_EQ(family.GetLastStatus(), c.status);
        EXPECT_EQ(family.resolvedName(), c.resolved);
        EXPECT_EQ(family.IsAvailable(), c.status == Ok);
    }
    // A null name is a caller's mistake and is reported differently from a name that matches no
    // family.
    EXPECT_EQ(FontFamily(nullptr).GetLastStatus(), InvalidParameter);

    const FontFamily* generic = FontFamily::GenericSansSerif();
    ASSERT_NE(generic, nullptr);
    // Both calls must return the same pointer: the generic family is a shared object that the
    // caller does not own.
    EXPECT_EQ(generic, FontFamily::GenericSansSerif());
    EXPECT_EQ(generic->GetLastStatus(), Ok);
}

TEST(FontResolution, DesignMetricsComeFromTheFace)
{
    REQUIRE_FACE("Liberation Sans");
    FontFamily sans(u"Liberation Sans");
    ASSERT_TRUE(sans.IsAvailable());
    const std::shared_ptr<FontFace>& face = sans.faces()->face(FontStyleRegular);
    ASSERT_NE(face, nullptr);
    const FaceMetrics& m = face->metrics();
    EXPECT_EQ(m.unitsPerEm, 2048);
    EXPECT_EQ(m.ascender, 1854);
    EXPECT_EQ(m.descender, 434);
    EXPECT_EQ(m.lineSpacing, 2355);
}

TEST(FontResolution, PointFontReadsBackItsSizeAndFamily)
{
    REQUIRE_FACE("Liberation Serif");
    FontFamily serif(u"Times New Roman");
    Font font(&serif, 37, FontStyleRegular, UnitPoint);
    ASSERT_EQ(font.GetLastStatus(), Ok);
    // The size comes back in the unit it was given in, 37 points, without conversion to pixels.
    EXPECT_EQ(font.GetSize(), 37);
    EXPECT_EQ(font.GetUnit(), UnitPoint);
    // An empty family serves as the output argument. It receives the family the font really uses,
    // so the name read back is the resolved one and not "Times New Roman".
    FontFamily back;
    ASSERT_EQ(font.GetFamily(&back), Ok);
    EXPECT_EQ(back.resolvedName(), "Liberation Serif");

    FontFamily missing(u"No Such Family 4711");
    // Constructors return no status, so a bad family or a zero size shows up in the last status of
    // the object.
    EXPECT_EQ(Font(&missing, 12).GetLastStatus(), InvalidParameter);
    EXPECT_EQ(Font(&serif, 0).GetLastStatus(), InvalidParameter);
}

TEST(StringFormatOptions, AlignmentsFlagsAndTheTypographicFormat)
{
    StringFormat format;
    EXPECT_EQ(format.GetAlignment(), StringAlignmentNear);
    EXPECT_EQ(format.SetAlignment(StringAlignmentFar), Ok);
    EXPECT_EQ(format.SetLineAlignment(StringAlignmentCenter), Ok);
    // An alignment outside the enumeration is refused and leaves the earlier setting in place,
    // which the next check confirms.
    EXPECT_EQ(format.SetAlignment(StringAlignment(7)), InvalidParameter);
    EXPECT_EQ(format.GetAlignment(), StringAlignmentFar);
    EXPECT_EQ(format.GetLineAlignment(), StringAlignmentCenter);
    EXPECT_FALSE(format.isVertical());
    format.SetFormatFlags(StringFormatFlagsDirectionVertical);
    EXPECT_TRUE(format.isVertical());

    const StringFormat* typographic = StringFormat::GenericTypographic();
    ASSERT_NE(typographic, nullptr);
    // The typographic format is one shared object as well, so repeated calls compare equal as
    // pointers.
    EXPECT_EQ(typographic, StringFormat::GenericTypographic());
    EXPECT_TRUE(typographic->isTypographic());
    EXPECT_EQ(typographic->GetAlignment(), StringAlignmentNear);
}

TEST_F(TextPath, CapitalHeightAndTopFollowTheEmSize)
{
    for (REAL size : {12.0f, 48.0f, 100.0f, 333.0f}) {
        // At size 100 the letter should be about 68.8 high and end about 90.5 below the top of the
        // line. The tolerance is one whole unit at every size, so the larger sizes make the
        // stricter check.
        const RectF h = measure(u"H", sans, size);
        EXPECT_NEAR(h.Height, kSansCapHeight * size, 1.0f) << size;
        // The line's top is at y, its baseline one ascent lower; "H" stands on the baseline.
        EXPECT_NEAR(bottom(h), kSansAscent * size, 1.0f) << size;
        // A zero-size rectangle is a mere anchor point: moving it by (10, 20) moves the outlines
        // by the same amount and changes nothing else.
        const RectF moved = measure(u"H", sans, size, 0, nullptr, RectF(10, 20, 0, 0));
        EXPECT_NEAR(moved.X - h.X, 10, 1e-3f);
        EXPECT_NEAR(moved.Y - h.Y, 20, 1e-3f);
    }
}

TEST_F(TextPath, BoundsScaleLinearlyWithTheEmSize)
{
    // The text mixes kerning pairs with f sequences that a font may join, so kerned and joined
    // glyphs have to scale too. Rounding advances to whole units at each size would break the
    // factor of 3 between 24 and 72.
    const std::u16string text = u"AVATAR fiffle, Wavy";
    const RectF at24 = measure(text, sans, 24);
    const RectF at72 = measure(text, sans, 72);
    // Two empty rectangles would pass the comparison below, so this first makes sure that
    // something was measured.
    EXPECT_GT(at72.Width, at24.Width);
    expectSameRect(at72, RectF(at24.X * 3, at24.Y * 3, at24.Width * 3, at24.Height * 3), 1e-2f);
}

TEST_F(TextPath, KerningNarrowsPairsTheFontKerns)
{
    // A line's advance is how far far alignment moves it from near alignment.
    const StringFormat near = formatWith(StringAlignmentNear);
    const StringFormat far = formatWith(StringAlignmentFar);
    // With a left bearing b and an advance w, near alignment puts the ink at b and far alignment
    // at b - w. The difference is w alone, whereas the width of the bounds would leave out the
    // bearings. At size 100 the kerning of about 0.07 em is some 7 units, so a margin of 4 tells
    // it clearly from rounding.
    auto advance = [&](const std::u16string& text) {
        return measure(text, sans, 100, 0, &near).X - measure(text, sans, 100, 0, &far).X;
    };
    // Liberation Sans kerns "AV" by about 0.07 em; "AH" is not kerned.
    EXPECT_LT(advance(u"AV"), advance(u"A") + advance(u"V") - 4);
    EXPECT_NEAR(advance(u"AH"), advance(u"A") + advance(u"H"), 1e-2f);
}

TEST_F(TextPath, LinesBreakOnlyAtCrLfAndAdvanceByTheLineSpacing)
{
    const REAL size = 40;
    const RectF one = measure(u"H", sans, size);
    const RectF two = measure(u"H\r\nH", sans, size);
    // The empty middle line has no ink but still takes its place, so the last letter sits 2 * 46.0
    // = 92.0 below the first.
    const RectF three = measure(u"H\r\n\r\nH", sans, size);
    EXPECT_NEAR(two.Height - one.Height, kSansLineSpacing * size, 0.01f);
    EXPECT_NEAR(three.Height - one.Height, 2 * kSansLineSpacing * size, 0.01f);
    // Each line starts at the same x, so a second identical line adds height but no width.
    EXPECT_NEAR(two.Width, one.Width, 1e-3f);
    // A lone CR or LF is no line break.
    EXPECT_NEAR(measure(u"H\nH", sans, size).Height, one.Height, 1e-3f);
    EXPECT_NEAR(measure(u"H\rH", sans, size).Height, one.Height, 1e-3f);
}

TEST_F(TextPath, AlignmentIsRelativeToThePointAndIgnoresTrailingBlanks)
{
    const REAL size = 50, x = 300;
    const StringFormat near = formatWith(StringAlignmentNear);
    const StringFormat centre = formatWith(StringAlignmentCenter);
    const StringFormat far = formatWith(StringAlignmentFar);
    const RectF at(x, 0, 0, 0);
    // The third text has lines of unequal length, so each line has to be aligned by its own
    // advance and not by that of the block.
    for (const std::u16string text : {u"Hello", u"Hello   ", u"HIH\r\nI"}) {
        const RectF n = measure(text, sans, size, 0, &near, at);
        const RectF c = measure(text, sans, size, 0, &centre, at);
        const RectF f = measure(text, sans, size, 0, &far, at);
        // Ink does not begin exactly at the point because glyphs have side bearings. It must start
        // just right of x for near alignment and end just left of it for far alignment, within 0.1
        // * 50 = 5 units.
        EXPECT_NEAR(n.X, x, 0.1f * size);
        EXPECT_GT(n.X, x);
        EXPECT_NEAR(c.X + c.Width / 2, x, 0.05f * size);
        EXPECT_LT(right(f), x);
        EXPECT_NEAR(right(f), x, 0.1f * size);
        // Horizontal alignment must leave the vertical position alone.
        EXPECT_NEAR(n.Y, c.Y, 1e-3f);
        EXPECT_NEAR(n.Y, f.Y, 1e-3f);
    }
    // Trailing blanks change nothing; leading ones move the ink.
    const RectF plain = measure(u"Hello", sans, size, 0, &far, at);
    // U+3000, the ideographic space, counts as a trailing blank just like the ordinary space.
    expectSameRect(measure(u"Hello \u3000 ", sans, size, 0, &far, at), plain, 1e-3f);
    expectSameRect(measure(u"Hello  ", sans, size, 0, &near), measure(u"Hello", sans, size, 0, &near), 1e-3f);
    // Two leading blanks have to push the ink right by more than 0.2 * 50 = 10 units.
    EXPECT_GT(measure(u"  Hello", sans, size, 0, &near).X, measure(u"Hello", sans, size, 0, &near).X + 0.2f * size);
}

TEST_F(TextPath, LineAlignmentPlacesTheBlockAboutThePoint)
{
    const REAL size = 30, y = 200;
    const RectF at(0, y, 0, 0);
    const StringFormat top = formatWith(StringAlignmentNear, 0, StringAlignmentNear);
    const StringFormat middle = formatWith(StringAlignmentNear, 0, StringAlignmentCenter);
    const StringFormat bottomAligned = formatWith(StringAlignmentNear, 0, StringAlignmentFar);
    const std::u16string text = u"H\r\nH";
    // The block is counted in line spacings, not in ink. Two lines at size 30 take 2 * 34.5 =
    // 69.0, so centring raises the text by 34.5 and far alignment by 69.0.
    const REAL block = 2 * kSansLineSpacing * size;
    const RectF t = measure(text, sans, size, 0, &top, at);
    EXPECT_NEAR(measure(text, sans, size, 0, &middle, at).Y, t.Y - block / 2, 0.01f);
    EXPECT_NEAR(measure(text, sans, size, 0, &bottomAligned, at).Y, t.Y - block, 0.01f);
}

TEST_F(TextPath, BlanksHaveNoBounds)
{
    // Text without ink is no error: adding it succeeds and leaves the path without points, even
    // when it holds a line break or a tab.
    for (const std::u16string text : {u"", u" ", u"   \u3000", u" \r\n ", u"\t"}) {
        GraphicsPath path;
        ASSERT_EQ(path.AddString(text.c_str(), -1, &sans, FontStyleRegular, 40, RectF(5, 5, 0, 0), nullptr), Ok);
        // Starting from a non-empty rectangle proves that GetBounds writes its result. The
        // expected value is the zero rectangle at the origin, not one at the anchor (5, 5).
        RectF bounds(1, 1, 1, 1);
        ASSERT_EQ(path.GetBounds(&bounds), Ok);
        expectSameRect(bounds, RectF(), 0);
        EXPECT_EQ(path.GetPointCount(), 0);
    }
}

TEST_F(TextPath, ExplicitLengthTakesOnlyThatManyUnits)
{
    const char16_t text[] = u"HHHH";
    GraphicsPath two, all;
    // A length counts UTF-16 units, and -1 means up to the terminating null.
    two.AddString(text, 2, &sans, 0, 40, RectF(), nullptr);
    all.AddString(text, -1, &sans, 0, 40, RectF(), nullptr);
    RectF a, b;
    two.GetBounds(&a);
    all.GetBounds(&b);
    expectSameRect(a, measure(u"HH", sans, 40), 1e-3f);
    EXPECT_GT(b.Width, a.Width * 1.8f);
}

TEST_F(TextPath, StylesChangeTheOutlines)
{
    const REAL size = 60;
    const RectF regular = measure(u"Hello", sans, size);
    const RectF bold = measure(u"Hello", sans, size, FontStyleBold);
    const RectF italic = measure(u"Hello", sans, size, FontStyleItalic);
    const RectF underline = measure(u"Hello", sans, size, FontStyleUnderline);
    // At size 60 bold has to add more than 3 units of width, while the height may differ by no
    // more than 3.
    EXPECT_GT(bold.Width, regular.Width + 0.05f * size);
    EXPECT_NEAR(bold.Height, regular.Height, 0.05f * size);
    // Slanting can show as a wider box or as a shifted left edge, depending on the letters, so the
    // two changes are added before they are compared.
    EXPECT_GT(std::abs(italic.Width - regular.Width) + std::abs(italic.X - regular.X), 0.5f);
    // The bar runs from the line start below the baseline.
    EXPECT_NEAR(underline.X, 0, 1e-3f);
    // "Hello" has no descenders, so the bottom of the regular text is close to the baseline. The
    // bar has to end between 3 and 15 units below that.
    EXPECT_GT(bottom(underline), bottom(regular) + 0.05f * size);
    EXPECT_LT(bottom(underline), bottom(regular) + 0.25f * size);
    EXPECT_NEAR(underline.Y, regular.Y, 1e-3f);
    // Struck through within the height of the letters.
    const RectF struck = measure(u"Hello", sans, size, FontStyleStrikeout);
    EXPECT_NEAR(struck.X, 0, 1e-3f);
    EXPECT_NEAR(struck.Y, regular.Y, 1e-3f);
    EXPECT_NEAR(bottom(struck), bottom(regular), 1e-3f);
    // One bar per line.
    const RectF twoLines = measure(u"H\r\nH", sans, size, FontStyleUnderline);
    EXPECT_NEAR(bottom(twoLines) - bottom(underline), kSansLineSpacing * size, 0.01f);
}

TEST_F(TextPath, FacesWithoutAStyleAreEmboldenedOrSlanted)
{
    REQUIRE_FACE("WenQuanYi Micro Hei");
    FontFamily cjk(u"WenQuanYi Micro Hei");
    const REAL size = 96;
    const RectF regular = measure(u"文", cjk, size);
    const RectF bold = measure(u"文", cjk, size, FontStyleBold);
    const RectF italic = measure(u"文", cjk, size, FontStyleItalic);
    // Emboldened by 1/24 em, the way FreeType does it.
    EXPECT_GE(bold.Width - regular.Width, size / 24);
    // At size 96 the glyph may grow by 4 to 8 units in width and by 2 to 8 in height.
    EXPECT_LE(bold.Width - regular.Width, size / 12);
    EXPECT_GE(bold.Height - regular.Height, size / 48);
    EXPECT_LE(bold.Height - regular.Height, size / 12);
    // Slanted by 0.21 of the height above the baseline: wider, no taller.
    EXPECT_GT(italic.Width - regular.Width, 0.1f * regular.Height);
    // The box can widen by less than the full slant, because the top of the glyph need not reach
    // as far right as its widest part. That is why the accepted range starts at 0.1 of the height
    // and ends just above 0.21.
    EXPECT_LE(italic.Width - regular.Width, 0.22f * regular.Height);
    EXPECT_NEAR(italic.Height, regular.Height, 1e-2f);
}

TEST_F(TextPath, MissingCharactersFallBackToAFaceThatHasThem)
{
    REQUIRE_FACE("WenQuanYi Micro Hei");
    const REAL size = 50;
    GraphicsPath path;
    ASSERT_EQ(path.AddString(u"文字", -1, &sans, 0, size, RectF(), nullptr), Ok);
    RectF bounds;
    path.GetBounds(&bounds);
    // Two ideographs of about one em each, not two empty boxes.
    EXPECT_GT(bounds.Width, 1.7f * size);
    EXPECT_GT(bounds.Height, 0.8f * size);
    // Two plain boxes would need only a few points each, so more than 60 points means that real
    // ideographs were drawn.
    EXPECT_GT(path.GetPointCount(), 60);
    FontFamily cjk(u"WenQuanYi Micro Hei");
    // The fallback should look the same as asking for the CJK family directly, to within 0.05 * 50
    // = 2.5 units.
    expectSameRect(bounds, measure(u"文字", cjk, size), 0.05f * size);
    // Latin and CJK mixed in one line.
    EXPECT_GT(measure(u"AB文字", sans, size).Width, bounds.Width + measure(u"AB", sans, size).Width);
}

TEST_F(TextPath, VerticalColumnsRunDownAndExtendRightOfThePoint)
{
    const REAL size = 40, x = 100, y = 50;
    const StringFormat vertical = formatWith(StringAlignmentNear, StringFormatFlagsDirectionVertical);
    const RectF at(x, y, 0, 0);
    // The vertical text is anchored at (100, 50) and the horizontal one at the origin, so only
    // their sizes are compared with each other, width against height.
    const RectF one = measure(u"Hello", sans, size, 0, &vertical, at);
    const RectF horizontal = measure(u"Hello", sans, size);
    // Turned a quarter clockwise: as tall as the horizontal line is wide.
    EXPECT_NEAR(one.Height, horizontal.Width, 1e-2f);
    EXPECT_NEAR(one.Width, horizontal.Height, 1e-2f);
    EXPECT_GE(one.X, x);
    EXPECT_GE(one.Y, y);
    // The first column is one line spacing wide and lies to the right of the point, so its ink has
    // to begin between 100 and 146.
    EXPECT_LT(one.X, x + kSansLineSpacing * size);
    const RectF two = measure(u"Hello\r\nHello", sans, size, 0, &vertical, at);
    EXPECT_NEAR(two.X, one.X, 1e-3f);
    // A second line becomes a second column further right: the right edge moves by 46.0 while the
    // left edge and the height stay as they were.
    EXPECT_NEAR(right(two) - right(one), kSansLineSpacing * size, 1e-2f);
    EXPECT_NEAR(two.Height, one.Height, 1e-3f);
}

TEST_F(TextPath, VerticalCjkStandsUpright)
{
    REQUIRE_FACE("WenQuanYi Micro Hei");
    const REAL size = 40;
    const StringFormat vertical = formatWith(StringAlignmentNear, StringFormatFlagsDirectionVertical);
    // The Latin family is passed on purpose, so the characters have to find their fallback face in
    // vertical text as well.
    const RectF column = measure(u"文字", sans, size, 0, &vertical);
    const RectF row = measure(u"文字", sans, size);
    // Stacked: about two ems tall and one wide, the way the row is two wide and one tall.
    EXPECT_NEAR(column.Height, row.Width, 0.1f * size);
    // Column and row are swapped against each other, with 4 units of slack for ideographs whose
    // ink is not square.
    EXPECT_NEAR(column.Width, row.Height, 0.1f * size);
    EXPECT_GE(column.X, 0);
    EXPECT_GT(column.Y, -0.1f * size);
}

TEST_F(TextPath, BoundsKeptWhileAddingAgreeWithTheOutlinePoints)
{
    const StringFormat centre = formatWith(StringAlignmentCenter);
    const StringFormat vertical = formatWith(StringAlignmentFar, StringFormatFlagsDirectionVertical);
    // The format is a borrowed pointer to one of the locals above; null selects the default
    // format.
    struct Case {
        std::u16string text;
        int style;
        const StringFormat* format;
    };
    const Case cases[] = {
        {u"Quartz glyphs, jumbled", FontStyleRegular, nullptr},
        {u"Two\r\nlines  ", FontStyleUnderline | FontStyleItalic, &centre},
        {u"Column\r\nxy", FontStyleBold | FontStyleUnderline, &vertical},
    };
    for (const Case& c : cases) {
        GraphicsPath path;
        ASSERT_EQ(path.AddString(c.text.c_str(), -1, &sans, c.style, 37, RectF(3, 4, 0, 0), c.format), Ok);
        // The bounds are read before the points are touched, so the comparison does not depend on
        // what reading the points may do to the path.
        RectF kept;
        path.GetBounds(&kept);
        // Recomputes the box from the finished points and types, independently of the bounds the
        // path reports. Underlines, slants, emboldening and vertical columns must not make the two
        // drift apart.
        const RectF fromPoints = pathBounds(path.points().data(), path.types().data(), path.points().size());
        expectSameRect(kept, fromPoints, 1e-3f);
    }
}

TEST_F(TextPath, StringsAddedOneAfterAnotherAllCount)
{
    GraphicsPath both;
    both.AddString(u"Left", -1, &sans, 0, 30, RectF(0, 0, 0, 0), nullptr);
    both.AddString(u"Right", -1, &sans, FontStyleUnderline, 30, RectF(200, 100, 0, 0), nullptr);
    GraphicsPath left, rightOnly;
    left.AddString(u"Left", -1, &sans, 0, 30, RectF(0, 0, 0, 0), nullptr);
    rightOnly.AddString(u"Right", -1, &sans, FontStyleUnderline, 30, RectF(200, 100, 0, 0), nullptr);
    RectF a, b, r;
    both.GetBounds(&r);
    left.GetBounds(&a);
    rightOnly.GetBounds(&b);
    // The first string supplies the left and top edges and the second, anchored at (200, 100), the
    // right and bottom ones. The union must take over each edge exactly.
    EXPECT_EQ(r.X, a.X);
    EXPECT_EQ(r.Y, a.Y);
    EXPECT_EQ(right(r), right(b));
    EXPECT_EQ(bottom(r), bottom(b));
    EXPECT_EQ(both.GetPointCount(), left.GetPointCount() + rightOnly.GetPointCount());
    // Points are stored in the order the strings were added, so the second string begins at the
    // index equal to the point count of the first.
    EXPECT_EQ(both.points()[std::size_t(left.GetPointCount())].X, rightOnly.points()[0].X);
}

TEST_F(TextPath, GlyphsAreClosedFiguresOfLinesAndCubics)
{
    GraphicsPath path;
    path.AddString(u"Ho", -1, &sans, 0, 40, RectF(), nullptr);
    const std::vector<std::uint8_t>& types = path.types();
    ASSERT_FALSE(types.empty());
    int figures = 0, closed = 0;
    for (std::size_t i = 0; i < types.size(); ++i) {
        // Each type byte combines a point kind, picked out by the mask, with flags such as the one
        // that closes a figure.
        const int kind = types[i] & PathPointTypeTypeMask;
        EXPECT_TRUE(kind == PathPointTypeStart || kind == PathPointTypeLine || kind == PathPointTypeBezier);
        // The comparison yields 0 or 1, so adding it counts the points that start a figure; the
        // next line counts closing flags the same way.
        figures += kind == PathPointTypeStart;
        closed += (types[i] & PathPointTypeCloseSubpath) != 0;
    }
    // "H" is one contour, "o" two.
    EXPECT_EQ(figures, 3);
    EXPECT_EQ(closed, 3);
    // The last figure must be closed too, so that nothing added later continues the outline of the
    // final glyph.
    EXPECT_EQ(types.back() & PathPointTypeCloseSubpath, PathPointTypeCloseSubpath);
}

TEST_F(TextPath, FiguresAddedAfterTextCountInTheBounds)
{
    GraphicsPath path;
    path.AddString(u"H", -1, &sans, 0, 40, RectF(), nullptr);
    path.AddLine(-10, -10, -5, -5);
    RectF bounds;
    path.GetBounds(&bounds);
    // The line starts at (-10, -10), left of and above the letter, so it alone sets these two
    // edges and they can be compared exactly.
    EXPECT_EQ(bounds.X, -10);
    EXPECT_EQ(bounds.Y, -10);
    // The bottom edge still comes from the "H", whose baseline is at 1854 / 2048 * 40, about 36.2.
    EXPECT_NEAR(bottom(bounds), kSansAscent * 40, 0.5f);
    // The text's points come first, then the line's.
    EXPECT_EQ(path.points().back().X, -5);
    // The line adds two points. The first of them has to be a start point, or the line would be
    // attached to the outline of the letter.
    EXPECT_EQ(path.types()[path.types().size() - 2], PathPointTypeStart);
}

TEST_F(TextPath, UnusualTextLaysOutWithoutFault)
{
    std::u16string longLine;
    for (int i = 0; i < 1023; ++i)
        longLine += char16_t(u'a' + i % 26);
    const std::u16string cases[] = {
        u"\xD800", // lone high surrogate
        u"x\xDC00y", // lone low surrogate
        u"\U0001D400 \U00020000", // astral characters
        u"\u0301\u0301e\u0301", // marks with no base first
        u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 abc", // right-to-left run
        u"a\u200D\u200Cb\uFE0F", // joiners and a variation selector
        u"\r\n\r\n\r\n", // empty lines only
        u"\x01\x7F\x9F", // control characters
        longLine,
    };
    const StringFormat vertical = formatWith(StringAlignmentCenter, StringFormatFlagsDirectionVertical);
    for (const std::u16string& text : cases) {
        for (const StringFormat* format : {static_cast<const StringFormat*>(nullptr), &vertical}) {
            for (const RectF& rect : {RectF(), RectF(0, 0, 15, 15)}) {
                GraphicsPath path;
                ASSERT_EQ(path.AddString(text.c_str(), int(text.size()), &sans, FontStyleBoldItalic, 24, rect, format),
                          Ok);
                RectF bounds;
                ASSERT_EQ(path.GetBounds(&bounds), Ok);
                EXPECT_TRUE(std::isfinite(bounds.X) && std::isfinite(bounds.Width));
                EXPECT_GE(bounds.Width, 0);
                EXPECT_GE(bounds.Height, 0);
                const RectF fromPoints = pathBounds(path.points().data(), path.types().data(), path.points().size());
                expectSameRect(bounds, fromPoints, 1e-2f);
            }
        }
    }
}

TEST_F(TextPath, BadArgumentsFailAndStick)
{
    GraphicsPath path;
    FontFamily missing(u"No Such Family 4711");
    // Null text, a family that was not found and a zero size are each refused with the same
    // status.
    EXPECT_EQ(path.AddString(nullptr, -1, &sans, 0, 20, RectF(), nullptr), InvalidParameter);
    EXPECT_EQ(path.AddString(u"x", -1, &missing, 0, 20, RectF(), nullptr), InvalidParameter);
    EXPECT_EQ(path.AddString(u"x", -1, &sans, 0, 0, RectF(), nullptr), InvalidParameter);
    EXPECT_EQ(path.AddString(u"x", -1, &sans, 0, 20, RectF(), nullptr), Ok);
    // The call before this one succeeded and returned Ok itself, yet the last status still holds
    // the earlier failure. Callers who want the outcome of one call must use its return value.
    EXPECT_EQ(path.GetLastStatus(), InvalidParameter);
}

TEST_F(TextPath, TextsSharingABeginningShapeAsIfFromScratch)
{
    REQUIRE_FACE("Liberation Serif");
    FontFamily serif(u"Liberation Serif");
    // Kerned pairs, ligatures and a fallback run, long enough for shaped beginnings to be taken over.
    const std::u16string text = u"AVAVA Wavy office fjord To. Yes, AWAY we go: 文字 fit and float ffi AV";
    const StringFormat far = formatWith(StringAlignmentFar);
    // Measures the first n units at size 64. Far alignment makes the left edge depend on the
    // advance of the whole line, so a wrong advance shows in X even where the ink looks right.
    auto measurePrefix = [&](std::size_t n, const StringFormat& format) {
        GraphicsPath path;
        path.AddString(text.c_str(), int(n), &sans, 0, 64, RectF(), &format);
        RectF bounds;
        path.GetBounds(&bounds);
        return bounds;
    };
    // Holds the reference for each beginning of the text, with the one of length n at index n - 1.
    std::vector<RectF> fresh;
    for (std::size_t n = 1; n <= text.size(); ++n) {
        fresh.push_back(measurePrefix(n, far));
        // Shaping something else in between leaves nothing to take over.
        measure(u"unrelated", serif, 10);
    }
    // Starting and shutting down releases the caches, so the next pass begins with nothing left
    // over from the reference pass.
    std::uintptr_t token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    GdiplusShutdown(token);
    // Each beginning extends the one before by a single unit, as typing does, and the tolerance of
    // 0 demands the same values as in the reference.
    for (std::size_t n = 1; n <= text.size(); ++n)
        expectSameRect(measurePrefix(n, far), fresh[n - 1], 0);
    // Now the text shrinks, as when deleting from the end. The unsigned counter stops at 1, so it
    // never goes below zero.
    for (std::size_t n = text.size(); n >= 1; --n)
        expectSameRect(measurePrefix(n, far), fresh[n - 1], 0);
    // Editing in the middle.
    std::u16string edited = text;
    // Index 40 is the blank between "we" and "go:", so the edit joins the two words to "weWgo:"
    // and changes the shaping on both sides.
    edited[40] = u'W';
    // The edited text has to be measured before the caches are released below. In the other order
    // neither result could draw on lines shaped earlier.
    GraphicsPath incremental;
    incremental.AddString(edited.c_str(), -1, &sans, 0, 64, RectF(), &far);
    RectF a;
    incremental.GetBounds(&a);
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    GdiplusShutdown(token);
    expectSameRect(measure(edited, sans, 64, 0, &far), a, 0);
}

TEST_F(TextPath, TextRunScalesToWhatAPathMeasures)
{
    const StringFormat centre = formatWith(StringAlignmentCenter);
    const std::u16string text = u"Fitting line\r\nsecond one  ";
    // A run is laid out once without a size; bounds() then gives the box for any em size and
    // position.
    TextRun run(text.c_str(), -1, &sans, FontStyleUnderline, &centre);
    ASSERT_EQ(run.GetLastStatus(), Ok);
    EXPECT_EQ(run.lineCount(), 2);
    for (REAL size : {9.0f, 31.5f, 120.0f}) {
        const RectF scaled = run.bounds(size, 7, 11);
        const RectF built = measure(text, sans, size, FontStyleUnderline, &centre, RectF(7, 11, 0, 0));
        // The tolerance grows with the size, from 0.009 at 9 to 0.12 at 120, because rounding
        // errors in em units are multiplied by it.
        expectSameRect(scaled, built, 1e-3f * size);
    }
    TextRun blank(u"   ", -1, &sans, 0, nullptr);
    // A blank run reports the zero rectangle at the origin and ignores the position (3, 3), as a
    // path does.
    expectSameRect(blank.bounds(50, 3, 3), RectF(), 0);
    FontFamily missing(u"No Such Family 4711");
    EXPECT_NE(TextRun(u"x", -1, &missing, 0, nullptr).GetLastStatus(), Ok);
}

TEST_F(TextPath, LayoutRectangleWrapsAtBlanksAndAlignsWithin)
{
    const REAL size = 20;
    const REAL wordPair = measure(u"aaa bbb", sans, size).Width;
    // The box is 6 units wider than the ink of two words. That leaves room for side bearings but
    // not for a third word, so four words must break into two lines.
    const RectF box(10, 10, wordPair + 0.3f * size, 300);
    const RectF wrapped = measure(u"aaa bbb ccc ddd", sans, size, 0, nullptr, box);
    // The same break written out by hand is the reference, anchored at the corner of the box and
    // without a width to wrap to.
    const RectF unwrapped = measure(u"aaa bbb\r\nccc ddd", sans, size, 0, nullptr, RectF(10, 10, 0, 0));
    expectSameRect(wrapped, unwrapped, 1e-3f);

    // Centred in both directions inside the rectangle.
    const StringFormat centred = formatWith(StringAlignmentCenter, 0, StringAlignmentCenter);
    const RectF middle = measure(u"aaa bbb ccc ddd", sans, size, 0, &centred, box);
    EXPECT_NEAR(middle.X + middle.Width / 2, box.X + box.Width / 2, 0.05f * size);
    // The slack is wider than for the horizontal centre, because whole line boxes are centred and
    // the ink does not sit in the middle of them.
    EXPECT_NEAR(middle.Y + middle.Height / 2, box.Y + box.Height / 2, 0.3f * size);
    // Without wrapping the text stays on one line even where it runs past the right edge of the
    // box.
    const StringFormat noWrap(StringFormatFlagsNoWrap);
    expectSameRect(measure(u"aaa bbb ccc ddd", sans, size, 0, &noWrap, box),
                   measure(u"aaa bbb ccc ddd", sans, size, 0, nullptr, RectF(10, 10, 0, 0)), 1e-3f);
    // A word longer than the width is cut between characters.
    const RectF narrow = measure(u"abcdefghij", sans, size, 0, nullptr, RectF(0, 0, 3 * size, 0));
    // The rectangle has a width of 60 but no height. The width still wraps, and the missing height
    // neither clips nor drops lines.
    EXPECT_LE(narrow.Width, 3 * size);
    EXPECT_GT(narrow.Height, kSansLineSpacing * size);

    // Far in both directions: the lines end at the rectangle's right edge and the block at its
    // bottom, as a zero-size rectangle anchored at that corner puts a line that needs no wrapping.
    const StringFormat far = formatWith(StringAlignmentFar, 0, StringAlignmentFar);
    const RectF corner = measure(u"aaa bbb ccc ddd", sans, size, 0, &far, box);
    EXPECT_NEAR(right(corner), right(box), 0.1f * size);
    EXPECT_LE(bottom(corner), bottom(box));
    // None of these letters descends, so the ink ends at the last baseline, somewhat above the
    // bottom of the block. The gap must stay under 0.35 * 20 = 7 units.
    EXPECT_GT(bottom(corner), bottom(box) - 0.35f * size);
    EXPECT_NEAR(corner.Height, wrapped.Height, 1e-3f);
    expectSameRect(measure(u"aaa bbb", sans, size, 0, &far, box),
                   measure(u"aaa bbb", sans, size, 0, &far, RectF(right(box), bottom(box), 0, 0)), 1e-3f);

    // An explicit length lays out only that many units.
    GraphicsPath cut;
    ASSERT_EQ(cut.AddString(u"aaa bbb ccc ddd", 7, &sans, 0, size, box, nullptr), Ok);
    RectF cutBounds;
    cut.GetBounds(&cutBounds);
    expectSameRect(cutBounds, measure(u"aaa bbb", sans, size, 0, nullptr, box), 1e-3f);
}

// Wrapping follows the Unicode line-breaking rules. Each case wraps `text` into the width that
// `fitting` takes on one line (plus a hair); the lines are joined with "|".
TEST_F(TextPath, WrappingBreaksLinesByTheUnicodeRules)
{
    auto wrap = [&](const std::u16string& text, const std::u16string& fitting) {
        TextLayout one;
        EXPECT_EQ(layoutText(fitting.c_str(), -1, &sans, 0, nullptr, 0, &one), Ok);
        TextLayout wrapped;
        // The width is the advance of the fitting text laid out alone. The added 0.001 keeps a
        // line of exactly that advance from being broken by rounding.
        EXPECT_EQ(layoutText(text.c_str(), -1, &sans, 0, nullptr, one.lines.at(0)->alignAdvance + 1e-3f, &wrapped),
                  Ok);
        std::u16string lines;
        // Blanks at a break stay in the text of the line they end, while CR LF belongs to neither
        // line. The bar is added once the result holds something, so a case should not begin with
        // an empty line.
        for (const auto& line : wrapped.lines)
            lines += (lines.empty() ? u"" : u"|") + line->text;
        return lines;
    };
    struct Case {
        std::u16string text;
        std::u16string fitting;
        std::u16string lines;
    };
    // The width limit is an advance, not a number of characters: "ghij" fits where "abc" does
    // because i and j are narrow. An opening bracket moves down together with its word, and a
    // hyphen stays on the line it ends.
    const Case cases[] = {
        {u"aaa bbb ccc", u"aaa bbb", u"aaa bbb |ccc"},
        {u"aaa   bbb", u"aaa", u"aaa   |bbb"},
        {u"abcdefghij", u"abc", u"abc|def|ghij"},
        {u"Hello, world", u"Hello, w", u"Hello, |world"},
        {u"ab-cdef gh", u"ab-cd", u"ab-|cdef |gh"},
        {u"aaa (bbb) ccc", u"aaa (b", u"aaa |(bbb) |ccc"},
        {u"aa\r\nbb cc", u"bb", u"aa|bb |cc"},
        {u"日本語の文章です", u"日本語", u"日本語|の文章|です"},
        // A full stop never starts a line: the break moves one character back.
        {u"漢字漢字。漢", u"漢字漢字", u"漢字漢|字。漢"},
        {u"short", u"short line", u"short"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap(c.text, c.fitting), c.lines) << qvtx::win::utf16ToUtf8(c.text);
}

// A right-to-left paragraph wrapped into lines: each line keeps the paragraph's direction, even a
// line of Latin words only, and is drawn in its own visual order (Liberation Sans has Hebrew).
TEST_F(TextPath, WrappedLinesOfARightToLeftParagraphKeepItsDirection)
{
    const std::u16string text = u"\u05E9\u05DC\u05D5\u05DD abc def";
    TextLayout first;
    ASSERT_EQ(layoutText(u"\u05E9\u05DC\u05D5\u05DD abc", -1, &sans, 0, nullptr, 0, &first), Ok);
    TextLayout wrapped;
    ASSERT_EQ(layoutText(text.c_str(), -1, &sans, 0, nullptr, first.lines.at(0)->alignAdvance + 1e-3f, &wrapped), Ok);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    const ShapedLine& top = *wrapped.lines[0];
    const ShapedLine& bottom = *wrapped.lines[1];
    EXPECT_EQ(bottom.text, u"def");
    EXPECT_EQ(top.direction.paragraphLevel, 1);
    EXPECT_EQ(bottom.direction.paragraphLevel, 1) << "a Latin line of a Hebrew paragraph";
    // The Hebrew word stands right of "abc", and the line's length leaves out its end blank, which
    // hangs left of the origin.
    auto xOf = [](const ShapedLine& line, std::uint32_t cluster) {
        for (const PlacedGlyph& g : line.glyphs)
            if (g.cluster == cluster)
                return g.x;
        return REAL(-1000);
    };
    EXPECT_GT(xOf(top, 0), xOf(top, 5));
    EXPECT_GE(xOf(top, 5), 0.0f);
    EXPECT_LT(xOf(top, 8), 0.0f);
    EXPECT_NEAR(top.alignAdvance, first.lines[0]->alignAdvance, 1e-4f);
}

TEST_F(TextPath, ShutdownReleasesFacesAndTheyComeBack)
{
    std::uintptr_t token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    // The ideograph brings in a fallback face besides the Latin one, so both have to come back
    // after the shutdown.
    const RectF before = measure(u"Again 文", sans, 30);
    GdiplusShutdown(token);
    const FontFamily again(u"Liberation Sans");
    ASSERT_TRUE(again.IsAvailable());
    expectSameRect(measure(u"Again 文", again, 30), before, 0);
    // The fixture's family was created before the shutdown and must go on working, not just the
    // one created afterwards.
    expectSameRect(measure(u"Again 文", sans, 30), before, 0);
    EXPECT_TRUE(FontFamily::GenericSansSerif()->IsAvailable());
}

TEST_F(TextPath, EmptiedCachesFillAgainWithTheSameOutlines)
{
    FontFamily family(u"Liberation Sans");
    const RectF before = measure(u"Cached \u6587\u5B57 text", family, 40, FontStyleBold);
    const RectF generic = measure(u"Generic", *FontFamily::GenericSansSerif(), 40);
    // What the last control's destruction does: faces, outlines and shaped lines go, and come
    // back on use; a family already held keeps working.
    releaseCaches();
    // Compares without any tolerance: outlines built again from the same face have to give exactly
    // the same numbers.
    auto same = [](const RectF& a, const RectF& b) {
        return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
    };
    EXPECT_TRUE(same(measure(u"Cached \u6587\u5B57 text", family, 40, FontStyleBold), before));
    // A family created after the release has to agree with the one that was held across it.
    EXPECT_TRUE(same(measure(u"Cached \u6587\u5B57 text", FontFamily(u"Liberation Sans"), 40, FontStyleBold), before));
    EXPECT_TRUE(same(measure(u"Generic", *FontFamily::GenericSansSerif(), 40), generic));
}

// The fitting search reads its candidates' lines as pieces of one shaped line. A piece it takes that
// way must measure exactly as the piece shaped alone; where a cut would change the shaping (kerning
// across it, a mark after it, another face), the piece is refused. The faces of 2048 units an em
// give advances that add up without rounding, which pieces take from the line's sums; a face of
// 1000 units gives sums that round, which pieces add up again.
TEST_F(TextPath, PiecesOfALineMeasureAsTheyShapeAlone)
{
    REQUIRE_FACE("Liberation Serif");
    REQUIRE_FACE("DejaVu Math TeX Gyre");
    const FontFamily serif(u"Liberation Serif");
    const FontFamily math(u"DejaVu Math TeX Gyre");
    struct Case {
        const FontFamily* family;
        int style;
        std::u16string text;
        bool someTaken;
    };
    const Case cases[] = {
        {&sans, 0, u"AVAVA Type Wolf, To. LT Yo  ", true},
        {&serif, FontStyleItalic, u"offer fi ffl \tfjord  end", true},
        {&serif, FontStyleBold | FontStyleUnderline, u"cafe\u0301 e\u0300 x\u0323y\r\nz", true},
        {&sans, 0, u"abc \u6587\u5B57 def", false},
        {&math, 0, u"Types of fine x\u0301 y\u0323, To. AV  ", true},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<FontFace>& face = c.family->faces()->face(c.style);
        ASSERT_TRUE(face);
        const LinePieces pieces(*shapeLine(face, c.style, false, c.text.c_str(), c.text.size()));
        int taken = 0, refused = 0;
        for (std::size_t start = 0; start <= c.text.size(); ++start) {
            for (std::size_t end = start; end <= c.text.size(); ++end) {
                LineMetrics piece;
                if (!pieces.metrics(start, end, &piece)) {
                    ++refused;
                    continue;
                }
                ++taken;
                const LineMetrics alone =
                    metricsOf(*shapeLine(face, c.style, false, c.text.c_str() + start, end - start));
                const std::string at = qvtx::win::utf16ToUtf8(c.text) + " [" + std::to_string(start) + ", " +
                                       std::to_string(end) + ")";
                ASSERT_EQ(piece.hasInk, alone.hasInk) << at;
                ASSERT_EQ(piece.alignAdvance, alone.alignAdvance) << at;
                if (piece.hasInk) {
                    for (int i = 0; i < 4; ++i)
                        ASSERT_EQ(piece.ink[i], alone.ink[i]) << at << " ink " << i;
                }
            }
        }
        EXPECT_EQ(taken > 0, c.someTaken) << qvtx::win::utf16ToUtf8(c.text);
        if (c.someTaken) {
            EXPECT_GT(refused, 0) << qvtx::win::utf16ToUtf8(c.text) << ": kerning and marks must refuse cuts";
        }
    }
}

// The bounds scaled from em units are, to the bit, the bounds of the laid-out lines at every size.
TEST_F(TextPath, ScaledBoundsAreTheBoundsOfTheLayout)
{
    std::u16string tall;
    for (int i = 0; i < 300; ++i)
        tall += (i ? u"\r\n" : u"") + std::u16string(i % 7 == 3 ? u"gjpq" : i % 5 == 1 ? u"" : u"ace");
    const std::pair<std::u16string, int> cases[] = {
        {u"One line, kerned: AVA To.", 0},
        {u"Two\r\nlines, gy", FontStyleBold},
        {u"\r\nblank first\r\n\r\n", 0},
        {u"Underlined\r\n   \r\nand blank", FontStyleUnderline | FontStyleItalic},
        {u"   ", FontStyleUnderline},
        {u"", 0},
        {tall, 0},
        {tall, FontStyleUnderline},
    };
    const StringFormat format(0, 0);
    for (const auto& [text, style] : cases) {
        TextLayout layout;
        ASSERT_EQ(layoutText(text.c_str(), -1, &sans, style, &format, 0, &layout), Ok);
        // The metrics are taken once per line and serve all sizes below, so the layout is not
        // repeated for each size.
        std::vector<LineMetrics> lines;
        for (const auto& line : layout.lines)
            lines.push_back(metricsOf(*line));
        const ScaledBounds scaled(layout, lines);
        for (REAL size : {3.0f, 5.0f, 17.0f, 36.0f, 48.5f, 69.0f, 72.0f, 131.25f}) {
            std::vector<REAL> across;
            // The offsets depend on the size and are worked out anew for each one, for as many
            // lines as the scaled bounds ask for.
            lineOffsets(layout, size, scaled.lineCount(), &across);
            const RectF want = layout.bounds(size, RectF(0, 0, 0, 0));
            const RectF got = scaled.at(size, across);
            // Plain equality is used instead of a tolerance, since the scaled result has to stand
            // in for the full calculation without a visible difference.
            EXPECT_TRUE(got.X == want.X && got.Y == want.Y && got.Width == want.Width && got.Height == want.Height)
                << qvtx::win::utf16ToUtf8(text.substr(0, 40)) << " at " << size << ": " << got.X << " " << got.Y
                << " " << got.Width << " " << got.Height << " for " << want.X << " " << want.Y << " " << want.Width
                << " " << want.Height;
        }
    }
}

// A selection in a mixed line is drawn as one span for each run of selected characters drawn side
// by side: "abc אבג def" is drawn a b c, blank, ג ב א, blank, d e f, so "c", the blank, "א" and
// "ב" (units 2 to 6) make two spans with "ג" between them, and the whole line one span.
TEST_F(TextPath, ASelectionInAMixedLineIsOneSpanForEachDrawnRun)
{
    const std::u16string line = u"abc \u05D0\u05D1\u05D2 def";
    const LineCarets carets(line.c_str(), int(line.size()), &sans, 0, 40);
    ASSERT_TRUE(carets.bidirectional());
    const std::vector<LineCarets::Span> spans = carets.selectionSpans(2, 6);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_NEAR(spans[0].left, carets.caretX(2), 0.01);
    EXPECT_NEAR(spans[0].right, carets.caretX(4), 0.01) << "the blank ends where the word drawn after it starts";
    EXPECT_LT(spans[0].right, spans[1].left) << "gimel stands between";
    EXPECT_NEAR(spans[1].left, carets.caretX(6), 0.01) << "bet's left side, where the caret after it is drawn";
    EXPECT_GT(spans[1].right, spans[1].left + 20);
    EXPECT_LT(spans[1].right, carets.caretX(8)) << "the blank after the word is left out";
    const std::vector<LineCarets::Span> whole = carets.selectionSpans(0, int(line.size()));
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_NEAR(whole[0].left, carets.caretX(0), 0.01);
    EXPECT_NEAR(whole[0].right, carets.caretX(int(line.size())), 0.01);
    EXPECT_TRUE(carets.selectionSpans(3, 3).empty());
}
