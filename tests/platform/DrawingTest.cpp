/*
 * Checks the GDI+-style drawing layer by rendering small pictures and reading their pixels back.
 * Most tests draw through a Canvas, which pairs a bitmap with a smoothing surface, and compare
 * either exact premultiplied values or a row or column of coverage written as a string. They cover
 * bitmap creation and its limits, status reporting, fills, lines, dashes, clips, transforms,
 * images, compositing modes, paths and text outlines. Tolerances appear where blending, curves or
 * antialiasing make the exact value a matter of rounding.
 */
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/FontFamily.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/Premultiply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

using namespace Gdiplus;

namespace {

// Alpha sits in the top byte and is not altered by premultiplication, so it can be read straight
// from the stored pixel.
std::uint8_t alphaAt(const Bitmap& bitmap, int x, int y)
{
    return static_cast<std::uint8_t>(bitmap.premultipliedPixel(x, y) >> 24);
}

// One row (or column) of alpha values as a string: '#' opaque, '.' transparent, '+' partial.
std::string alphaLine(const Bitmap& bitmap, int fixed, int from, int to, bool row)
{
    std::string out;
    // The end position is exclusive. The fixed coordinate is y when reading a row and x when
    // reading a column.
    for (int i = from; i < to; ++i) {
        const std::uint8_t a = row ? alphaAt(bitmap, i, fixed) : alphaAt(bitmap, fixed, i);
        out += a == 255 ? '#' : a == 0 ? '.' : '+';
    }
    return out;
}

// The bitmap has to be declared before the surface: members are constructed in declaration order
// and destroyed in reverse, and the surface holds a pointer to the bitmap.
struct Canvas {
    Bitmap bitmap;
    Graphics graphics;
    Canvas(int width, int height) : bitmap(width, height), graphics(&bitmap)
    {
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    }
};

} // namespace

TEST(Drawing, NewBitmapIsTransparentThirtyTwoBitArgb)
{
    Bitmap bitmap(7, 5);
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    // 0x0026200A is the GDI+ code for 32-bit ARGB. At four bytes a pixel, seven pixels give the
    // stride of 28 without padding.
    EXPECT_EQ(bitmap.GetPixelFormat(), 0x0026200A);
    EXPECT_EQ(bitmap.stride(), 28);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(bitmap.premultipliedPixel(x, y), 0u);
}

TEST(Drawing, BitmapsCopyCallerRowsAsStraightOrPremultiplied)
{
    // Two rows of two pixels, three pixels apart in memory.
    const std::uint32_t rows[6] = {0x80FF0000, 0xFF00FF00, 0xDEADBEEF, 0x00FFFFFF, 0x40404040, 0xDEADBEEF};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rows);
    // The stride of 12 bytes is three pixels, so the third value of each row is padding and must
    // not show up in the picture.
    Bitmap straight(2, 2, 12, PixelFormat32bppARGB, bytes);
    // Straight 0x80FF0000 has alpha 128, so red becomes 255 x 128 / 255 = 128, or 0x80. A pixel
    // with zero alpha loses its colour altogether, as (0, 1) shows.
    EXPECT_EQ(straight.premultipliedPixel(0, 0), 0x80800000u);
    EXPECT_EQ(straight.premultipliedPixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(straight.premultipliedPixel(0, 1), 0u);
    Bitmap premultiplied(2, 2, 12, PixelFormat32bppPARGB, bytes);
    EXPECT_EQ(premultiplied.premultipliedPixel(1, 1), 0x40404040u);
    // Without caller data the stride of 0 is accepted and the bitmap starts out blank.
    Bitmap blank(3, 1, 0, PixelFormat32bppARGB, nullptr);
    EXPECT_EQ(blank.GetLastStatus(), Ok);
    EXPECT_EQ(blank.premultipliedPixel(2, 0), 0u);
    // Two pixels need 8 bytes a row, so a stride of 4 would make rows overlap and is rejected.
    Bitmap shortStride(2, 2, 4, PixelFormat32bppARGB, bytes);
    EXPECT_EQ(shortStride.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(shortStride.pixels(), nullptr);
}

TEST(Drawing, UnusableSizesGiveEmptyBitmapsAndRefusingSurfaces)
{
    struct Case {
        int width, height;
        Status expected;
    };
    // Zero and negative sides count as bad arguments, while sides that are merely too large are
    // reported as lack of memory. INT_MAX / 2 by 3 is a product that no longer fits an int.
    const Case cases[] = {
        {0, 10, InvalidParameter}, {10, 0, InvalidParameter}, {-3, 4, InvalidParameter},
        {INT_MAX, INT_MAX, OutOfMemory}, {INT_MAX / 2, 3, OutOfMemory},
    };
    for (const Case& c : cases) {
        Bitmap bitmap(c.width, c.height);
        EXPECT_EQ(bitmap.GetLastStatus(), c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(bitmap.GetWidth(), 0u);
        EXPECT_EQ(bitmap.pixels(), nullptr);

        Graphics graphics(&bitmap);
        // A surface over an unusable bitmap can still be constructed, but its calls return errors
        // and draw nothing, so callers learn of the problem from the status.
        EXPECT_NE(graphics.SetSmoothingMode(SmoothingModeAntiAlias), Ok);
        EXPECT_NE(graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic), Ok);
        SolidBrush brush(Color(255, 1, 2, 3));
        EXPECT_NE(graphics.FillRectangle(&brush, 0, 0, 5, 5), Ok);
        EXPECT_EQ(graphics.GetLastStatus(), InvalidParameter);
    }
    // 0x00021808 is the 24-bit RGB format, which is refused even though the size is fine.
    EXPECT_EQ(Bitmap(4, 4, 0x00021808).GetLastStatus(), InvalidParameter);
}

TEST(Drawing, SurfaceStatusIsStickyAndKeepsTheFirstFailure)
{
    Canvas c(4, 4);
    EXPECT_EQ(c.graphics.GetLastStatus(), Ok);
    EXPECT_EQ(c.graphics.SetSmoothingMode(SmoothingModeInvalid), InvalidParameter);
    EXPECT_EQ(c.graphics.SetClip(RectF(0, 0, 1, 1), CombineModeXor), NotImplemented);
    SolidBrush brush(Color(255, 9, 9, 9));
    // The fill itself succeeds and says so. The stored status still reports the first error, not
    // the later NotImplemented and not this success.
    EXPECT_EQ(c.graphics.FillRectangle(&brush, 0, 0, 4, 4), Ok);
    EXPECT_EQ(c.graphics.GetLastStatus(), InvalidParameter);
}

TEST(Drawing, FillRectangleBlendsPremultipliedColour)
{
    Canvas c(10, 10);
    SolidBrush halfRed(Color(128, 255, 0, 0));
    ASSERT_EQ(c.graphics.FillRectangle(&halfRed, 2, 2, 4, 4), Ok);
    // Alpha 128 turns full red into 0x80. The rectangle covers pixels 2 to 5 in both directions,
    // and the points probed below lie just outside each side.
    EXPECT_EQ(c.bitmap.premultipliedPixel(2, 2), 0x80800000u);
    EXPECT_EQ(c.bitmap.premultipliedPixel(5, 5), 0x80800000u);
    Color straight;
    c.bitmap.GetPixel(3, 3, &straight);
    // GetPixel undoes the premultiplication, so the red stored as 0x80 reads as 0xFF again.
    EXPECT_EQ(straight.GetValue(), 0x80FF0000u);
    for (auto [x, y] : {std::pair{1, 2}, {6, 2}, {2, 1}, {2, 6}, {0, 0}, {9, 9}})
        EXPECT_EQ(c.bitmap.premultipliedPixel(x, y), 0u) << x << "," << y;

    // Over a transparent pixel every fill stores its colour premultiplied with correct rounding.
    for (ARGB colour : {0x7FC86432u, 0x01FFFFFFu, 0xFE123456u, 0x40808080u, 0x27FF00FFu}) {
        Canvas one(1, 1);
        // Braces are needed here: with parentheses the line would declare a function taking a
        // Color named colour.
        SolidBrush brush{Color(colour)};
        one.graphics.FillRectangle(&brush, 0, 0, 1, 1);
        EXPECT_EQ(one.bitmap.premultipliedPixel(0, 0), qvtx::gfx::premultiply(colour)) << std::hex << colour;
    }

    // Half blue over opaque red: source over in premultiplied form.
    SolidBrush red(Color(255, 255, 0, 0));
    SolidBrush halfBlue(Color(128, 0, 0, 255));
    c.graphics.FillRectangle(&red, 0, 6, 10, 4);
    c.graphics.FillRectangle(&halfBlue, 0, 6, 10, 4);
    Color mixed;
    c.bitmap.GetPixel(4, 8, &mixed);
    EXPECT_EQ(mixed.GetA(), 255);
    // The blue has alpha 128, so the red keeps 255 x (1 - 128 / 255) = 127 and the blue adds 128.
    // The margin of 1 allows for either rounding.
    EXPECT_NEAR(mixed.GetR(), 127, 1);
    EXPECT_EQ(mixed.GetG(), 0);
    EXPECT_NEAR(mixed.GetB(), 128, 1);

    // Handle squares: 8 × 8 at the origin covers exactly pixels 0..7.
    Canvas h(12, 12);
    SolidBrush blue(Color(0xFF2787FFu));
    h.graphics.FillRectangle(&blue, 0.0f, 0.0f, 8.0f, 8.0f);
    EXPECT_EQ(alphaLine(h.bitmap, 0, 0, 12, true), "########....");
    EXPECT_EQ(alphaLine(h.bitmap, 7, 0, 12, false), "########....");
}

TEST(Drawing, OnePixelLinesAtIntegerPointsCoverWholePixels)
{
    Canvas c(12, 12);
    Pen white(Color(0xFFFFFFFFu), 1.0f);
    ASSERT_EQ(c.graphics.DrawLine(&white, 5, 2, 5, 10), Ok);
    // From y = 2 to y = 10 the line covers rows 2 to 9: eight pixels, with the end point left out.
    // The neighbouring columns stay blank, so the line is not spread over two half-covered
    // columns.
    EXPECT_EQ(alphaLine(c.bitmap, 5, 0, 12, false), "..########..");
    EXPECT_EQ(alphaLine(c.bitmap, 4, 0, 12, false), "............");
    EXPECT_EQ(alphaLine(c.bitmap, 6, 0, 12, false), "............");

    // Drawn the other way and horizontally, with float end points.
    Canvas d(12, 12);
    d.graphics.DrawLine(&white, 9.0f, 3.0f, 1.0f, 3.0f);
    // Drawing from 9 to 1 still fills columns 1 to 8, the same pixels as the opposite direction
    // would, so the direction does not shift the line.
    EXPECT_EQ(alphaLine(d.bitmap, 3, 0, 12, true), ".########...");
    EXPECT_EQ(alphaLine(d.bitmap, 2, 0, 12, true), "............");
    EXPECT_EQ(alphaLine(d.bitmap, 4, 0, 12, true), "............");
}

TEST(Drawing, DashedOnePixelLineIsThreeOnThreeOff)
{
    Canvas c(24, 4);
    Pen dashed(Color(0xFF424242u), 1.0f);
    ASSERT_EQ(dashed.SetDashStyle(DashStyleDot), Ok);
    const REAL pattern[2] = {3.0f, 3.0f};
    ASSERT_EQ(dashed.SetDashArray(pattern, 2), Ok);
    // Supplying an array replaces the preset dot style, and the pen then reports a custom one.
    EXPECT_EQ(dashed.GetDashStyle(), DashStyleCustom);
    ASSERT_EQ(c.graphics.DrawLine(&dashed, 0, 1, 24, 1), Ok);
    // One period is 3 + 3 = 6 pixels, so 24 pixels hold four of them, starting with a dash at the
    // first point.
    EXPECT_EQ(alphaLine(c.bitmap, 1, 0, 24, true), "###...###...###...###...");
    EXPECT_EQ(c.bitmap.premultipliedPixel(0, 1), 0xFF424242u);

    // Dashes scale with the pen width: a 2-wide pen draws 6 on, 6 off, over two rows.
    Canvas w(24, 6);
    Pen wide(Color(0xFF000000u), 2.0f);
    wide.SetDashArray(pattern, 2);
    w.graphics.DrawLine(&wide, 0, 2, 24, 2);
    EXPECT_EQ(alphaLine(w.bitmap, 2, 0, 24, true), "######......######......");
    EXPECT_EQ(alphaLine(w.bitmap, 1, 0, 24, true), "++++++......++++++......");
}

TEST(Drawing, ClipKeepsEverythingElseTransparent)
{
    Canvas c(10, 10);
    ASSERT_EQ(c.graphics.SetClipRect(2, 3, 4, 5), Ok);
    SolidBrush green(Color(255, 0, 255, 0));
    c.graphics.FillRectangle(&green, 0, 0, 10, 10);
    // The clip starts at (2, 3) and is 4 wide and 5 high, so it admits columns 2 to 5 and rows 3
    // to 7.
    EXPECT_EQ(alphaLine(c.bitmap, 4, 0, 10, true), "..####....");
    EXPECT_EQ(alphaLine(c.bitmap, 3, 0, 10, false), "...#####..");

    // A clip set before a rotation stays an upright rectangle in pixels.
    Canvas r(10, 10);
    r.graphics.SetClip(RectF(2, 2, 6, 6));
    r.graphics.TranslateTransform(5, 5);
    r.graphics.RotateTransform(30);
    r.graphics.TranslateTransform(-5, -5);
    // The rectangle is large enough to cover the canvas even when turned by 30 degrees, so the
    // edges seen below come from the clip alone.
    r.graphics.FillRectangle(&green, -20, -20, 50, 50);
    EXPECT_EQ(alphaLine(r.bitmap, 2, 0, 10, true), "..######..");
    EXPECT_EQ(alphaLine(r.bitmap, 1, 0, 10, true), "..........");

    // Replacing widens again; intersecting narrows.
    Canvas s(10, 10);
    s.graphics.SetClip(RectF(0, 0, 4, 10));
    // Columns 0 to 3 intersected with 2 to 9 leave 2 and 3.
    s.graphics.SetClip(RectF(2, 0, 8, 10), CombineModeIntersect);
    s.graphics.FillRectangle(&green, 0, 0, 10, 10);
    EXPECT_EQ(alphaLine(s.bitmap, 0, 0, 10, true), "..##......");
    // Without a combine mode the new clip replaces the old one, so columns 8 and 9 become
    // reachable. Columns 2 and 3 keep the earlier fill because nothing has cleared them.
    s.graphics.SetClip(RectF(8, 0, 2, 10));
    s.graphics.FillRectangle(&green, 0, 0, 10, 10);
    EXPECT_EQ(alphaLine(s.bitmap, 0, 0, 10, true), "..##....##");
    // The clip is lifted before clearing so that the colour left in columns 2 and 3 is wiped as
    // well.
    s.graphics.ResetClip();
    s.graphics.Clear(Color(0));
    EXPECT_EQ(alphaLine(s.bitmap, 0, 0, 10, true), "..........");
}

TEST(Drawing, RotationTurnsClockwiseAboutThePointGiven)
{
    struct Case {
        REAL angle;
        int x, y; // where the pixel at (15, 5) lands after turning about (10, 10)
    };
    // The pixel's centre lies at (5.5, -4.5) from the pivot. With y pointing down, a clockwise
    // quarter turn maps (x, y) to (-y, x), giving (4.5, 5.5), which is pixel (14, 15). A turn of
    // 270 and one of -90 land on the same pixel.
    for (const Case& k : {Case{90, 14, 15}, Case{180, 4, 14}, Case{270, 5, 4}, Case{-90, 5, 4}}) {
        Canvas c(20, 20);
        // Because later calls act first, a point is moved so that (10, 10) is the origin, then
        // turned, then moved back. Swapping the two translations would turn about another point.
        c.graphics.TranslateTransform(10, 10);
        c.graphics.RotateTransform(k.angle);
        c.graphics.TranslateTransform(-10, -10);
        SolidBrush brush(Color(255, 200, 0, 0));
        c.graphics.FillRectangle(&brush, 15, 5, 1, 1);
        EXPECT_EQ(alphaAt(c.bitmap, k.x, k.y), 255) << k.angle;
        EXPECT_EQ(alphaAt(c.bitmap, 15, 5), 0) << k.angle;
    }

    // Prepend order: the last call acts first. Appending the same steps reverses them.
    Matrix m;
    Canvas c(4, 4);
    c.graphics.TranslateTransform(10, 0);
    c.graphics.ScaleTransform(2, 2);
    c.graphics.GetTransform(&m);
    PointF p(1, 1);
    m.TransformPoints(&p);
    // Prepended, the scale acts first: 1 x 2 + 10 = 12. Appended, the translation does: (1 + 10) x
    // 2 = 22. In y there is no shift, so both give 2.
    EXPECT_FLOAT_EQ(p.X, 12);
    EXPECT_FLOAT_EQ(p.Y, 2);
    c.graphics.ResetTransform();
    c.graphics.TranslateTransform(10, 0, MatrixOrderAppend);
    c.graphics.ScaleTransform(2, 2, MatrixOrderAppend);
    c.graphics.GetTransform(&m);
    p = PointF(1, 1);
    m.TransformPoints(&p);
    EXPECT_FLOAT_EQ(p.X, 22);
    EXPECT_FLOAT_EQ(p.Y, 2);
}

TEST(Drawing, DrawImageStretchesTheWholeImage)
{
    Bitmap source(2, 2);
    source.SetPixel(0, 0, Color(255, 255, 0, 0));
    source.SetPixel(1, 0, Color(255, 0, 255, 0));
    source.SetPixel(0, 1, Color(255, 0, 0, 255));
    source.SetPixel(1, 1, Color(255, 255, 255, 255));
    Canvas c(4, 4);
    ASSERT_EQ(c.graphics.DrawImage(&source, RectF(0, 0, 4, 4)), Ok);
    // Every pixel opaque, edges included; each corner keeps its quadrant's colour.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(alphaLine(c.bitmap, y, 0, 4, true), "####") << y;
    Color topLeft, topRight, bottomLeft, bottomRight;
    c.bitmap.GetPixel(0, 0, &topLeft);
    c.bitmap.GetPixel(3, 0, &topRight);
    c.bitmap.GetPixel(0, 3, &bottomLeft);
    c.bitmap.GetPixel(3, 3, &bottomRight);
    // The corners are compared with thresholds because bicubic scaling may mix in a little of the
    // neighbouring colours.
    EXPECT_GT(topLeft.GetR(), 200);
    EXPECT_LT(topLeft.GetG(), 60);
    EXPECT_GT(topRight.GetG(), 200);
    EXPECT_LT(topRight.GetR(), 60);
    EXPECT_GT(bottomLeft.GetB(), 200);
    EXPECT_LT(bottomLeft.GetR(), 60);
    EXPECT_GT(bottomRight.GetR(), 200);
    EXPECT_GT(bottomRight.GetB(), 200);

    // A uniform picture stays uniform, without fading at the destination's edges.
    Bitmap solid(2, 2);
    for (int i = 0; i < 4; ++i)
        solid.SetPixel(i % 2, i / 2, Color(255, 10, 20, 30));
    Canvas d(9, 7);
    d.graphics.DrawImage(&solid, 1.0f, 1.0f, 7.0f, 5.0f);
    // Starting at 1 with a size of 7 by 5, the picture covers columns 1 to 7 and rows 1 to 5, with
    // a blank border around it.
    EXPECT_EQ(alphaLine(d.bitmap, 3, 0, 9, true), ".#######.");
    EXPECT_EQ(alphaLine(d.bitmap, 4, 0, 7, false), ".#####.");
    // Row 1 is the top edge of the picture, where fading into the transparent surroundings would
    // show first. The components 10, 20 and 30 are 0x0A, 0x14 and 0x1E.
    for (int x = 1; x < 8; ++x)
        EXPECT_EQ(d.bitmap.premultipliedPixel(x, 1), 0xFF0A141Eu) << x;
}

TEST(Drawing, DrawImageWithASourceRectangle)
{
    // Left half red, right half blue; the right half alone drawn over a 4 × 4 destination.
    Bitmap source(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.SetPixel(x, y, x < 2 ? Color(255, 255, 0, 0) : Color(255, 0, 0, 255));
    Canvas c(4, 4);
    // Nearest neighbour keeps the comparison exact: a wider filter could reach across the boundary
    // at x = 2 and mix red into the blue.
    c.graphics.SetInterpolationMode(InterpolationModeNearestNeighbor);
    ASSERT_EQ(c.graphics.DrawImage(&source, RectF(0, 0, 4, 4), 2, 0, 2, 4, UnitPixel), Ok);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.bitmap.premultipliedPixel(x, y), 0xFF0000FFu) << x << "," << y;
    // A source rectangle without width has nothing to stretch and is rejected. The destination
    // keeps its blue, which the last check relies on.
    EXPECT_EQ(c.graphics.DrawImage(&source, RectF(0, 0, 4, 4), 0, 0, 0, 4, UnitPixel), InvalidParameter);

    // A transparent source pixel leaves the destination as it was.
    Bitmap clear(2, 2);
    EXPECT_EQ(c.graphics.DrawImage(&clear, RectF(0, 0, 4, 4)), Ok);
    EXPECT_EQ(c.bitmap.premultipliedPixel(1, 1), 0xFF0000FFu);
}

TEST(Drawing, SourceCopyReplacesWhatSourceOverBlends)
{
    Bitmap half(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            half.SetPixel(x, y, Color(128, 0, 255, 0));
    // The opaque red beneath makes the two modes differ. The left half receives the image blended,
    // the right half receives it copied.
    Canvas c(4, 2);
    SolidBrush red{Color(255, 255, 0, 0)};
    c.graphics.FillRectangle(&red, 0.0f, 0.0f, 4.0f, 2.0f);
    EXPECT_EQ(c.graphics.GetCompositingMode(), CompositingModeSourceOver);
    ASSERT_EQ(c.graphics.DrawImage(&half, RectF(0, 0, 2, 2)), Ok);
    ASSERT_EQ(c.graphics.SetCompositingMode(CompositingModeSourceCopy), Ok);
    ASSERT_EQ(c.graphics.DrawImage(&half, RectF(2, 0, 2, 2)), Ok);
    const std::uint32_t copied = qvtx::gfx::premultiply(0x8000FF00);
    // Copying stores the half-transparent green with its alpha of 128, so the opaque red below is
    // lost, alpha included.
    EXPECT_EQ(c.bitmap.premultipliedPixel(3, 1), copied);
    EXPECT_EQ(c.bitmap.premultipliedPixel(0, 1) >> 24, 0xFFu) << "blended over the opaque red";
    EXPECT_NE(c.bitmap.premultipliedPixel(0, 1), copied);
    // An unknown mode is refused and leaves the mode set earlier in force.
    EXPECT_EQ(c.graphics.SetCompositingMode(CompositingMode(7)), InvalidParameter);
    EXPECT_EQ(c.graphics.GetCompositingMode(), CompositingModeSourceCopy);

    // Over blank pixels the two agree.
    Canvas over(2, 2), copy(2, 2);
    copy.graphics.SetCompositingMode(CompositingModeSourceCopy);
    over.graphics.DrawImage(&half, RectF(0, 0, 2, 2));
    copy.graphics.DrawImage(&half, RectF(0, 0, 2, 2));
    EXPECT_EQ(over.bitmap.premultipliedPixel(1, 1), copy.bitmap.premultipliedPixel(1, 1));
}

TEST(Drawing, FilledPathsUseTheEvenOddRule)
{
    Canvas c(20, 20);
    GraphicsPath path;
    path.AddRectangle(RectF(2, 2, 16, 16));
    path.AddRectangle(RectF(6, 6, 8, 8));
    SolidBrush brush(Color(255, 0, 0, 0));
    ASSERT_EQ(c.graphics.FillPath(&brush, &path), Ok);
    // Row 10 crosses both rectangles, so the inner one, columns 6 to 13, is enclosed twice and
    // counts as outside. Row 3 passes above the inner rectangle and is filled across columns 2 to
    // 17.
    EXPECT_EQ(alphaLine(c.bitmap, 10, 0, 20, true), "..####........####..");
    EXPECT_EQ(alphaLine(c.bitmap, 3, 0, 20, true), "..################..");

    // The same figures with the winding rule fill the hole.
    Canvas w(20, 20);
    // Both rectangles run in the same direction, so the winding number in the middle is 2 rather
    // than 0 and the hole is filled.
    path.SetFillMode(FillModeWinding);
    w.graphics.FillPath(&brush, &path);
    EXPECT_EQ(alphaLine(w.bitmap, 10, 0, 20, true), "..################..");
}

TEST(Drawing, StrokesAreCentredOnTheOutline)
{
    Canvas c(20, 20);
    GraphicsPath path;
    path.AddRectangle(RectF(5, 5, 10, 10));
    Pen pen(Color(255, 0, 0, 255), 3.0f);
    pen.SetLineJoin(LineJoinRound);
    ASSERT_EQ(c.graphics.DrawPath(&pen, &path), Ok);
    // The left edge at x = 5 is covered from 3.5 to 6.5: pixels 4 and 5 fully, 3 and 6 half.
    const std::string row = alphaLine(c.bitmap, 10, 0, 20, true);
    EXPECT_EQ(row, "...+##+......+##+...");
    // Half of 255 is about 128. On the right the stroke about x = 15 reaches from 13.5 to 16.5,
    // which leaves pixel 16 half covered in the same way.
    EXPECT_NEAR(alphaAt(c.bitmap, 3, 10), 128, 2);
    EXPECT_NEAR(alphaAt(c.bitmap, 16, 10), 128, 2);
    // The corner pixel (3, 3) lies almost wholly outside the round join's circle of radius 1.5
    // about (5, 5), while a miter join covers its quarter inside the square corner.
    EXPECT_LT(alphaAt(c.bitmap, 3, 3), 8);
    // The far corner of pixel (4, 4) is about 1.41 from (5, 5), inside the radius of 1.5, so even
    // the round join covers it fully.
    EXPECT_EQ(alphaAt(c.bitmap, 4, 4), 255);
    Canvas m(20, 20);
    Pen miter(Color(255, 0, 0, 255), 3.0f);
    m.graphics.DrawPath(&miter, &path);
    // The square corner starts at 3.5 in both directions and so covers a quarter of pixel (3, 3):
    // 255 / 4 is about 64. This pen uses the default join.
    EXPECT_NEAR(alphaAt(m.bitmap, 3, 3), 64, 2);
}

TEST(Drawing, BezierFiguresFollowTheCurve)
{
    Canvas c(40, 40);
    GraphicsPath path;
    // A closed lens from (5, 20) to (35, 20) bulging up and down.
    path.AddBezier(5, 20, 15, 0, 25, 0, 35, 20);
    // The second curve starts where the first one ends, so the two make up one figure. Its lowest
    // point is (20 + 3 x 40 + 3 x 40 + 20) / 8 = 35, the mirror image of the peak at 5.
    path.AddBezier(35, 20, 25, 40, 15, 40, 5, 20);
    path.CloseFigure();
    SolidBrush brush(Color(255, 0, 0, 0));
    c.graphics.FillPath(&brush, &path);
    EXPECT_EQ(alphaAt(c.bitmap, 20, 20), 255);
    EXPECT_EQ(alphaAt(c.bitmap, 20, 8), 255);  // the curve peaks at y = 5
    EXPECT_EQ(alphaAt(c.bitmap, 20, 3), 0);
    EXPECT_EQ(alphaAt(c.bitmap, 6, 10), 0);    // outside near the tip
}

TEST(Drawing, TextOutlinesFillWithinTheirBoundsAndKeepTheirCounters)
{
    FontFamily family(u"Liberation Sans");
    // The resolved name is checked too, since a family can resolve to a substitute, whose outline
    // would not suit the measurements below.
    if (!family.IsAvailable() || family.resolvedName() != "Liberation Sans")
        GTEST_SKIP() << "Liberation Sans is not installed";
    GraphicsPath path;
    // A length of -1 means that the string ends at its terminator. The layout rectangle has no
    // size and serves only to give the origin (10, 10).
    ASSERT_EQ(path.AddString(u"O", -1, &family, FontStyleRegular, 60, RectF(10, 10, 0, 0), nullptr), Ok);
    RectF bounds;
    ASSERT_EQ(path.GetBounds(&bounds), Ok);
    ASSERT_GT(bounds.Width, 20);

    Canvas c(100, 100);
    SolidBrush black(Color(255, 0, 0, 0));
    ASSERT_EQ(c.graphics.FillPath(&black, &path), Ok);
    // The limits start out reversed, so the first inked pixel sets all four of them.
    int minX = 100, minY = 100, maxX = -1, maxY = -1;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (alphaAt(c.bitmap, x, y) == 0)
                continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    // The inked pixels are those the outline bounds touch (a pixel the outline barely grazes may
    // round to no ink).
    EXPECT_NEAR(minX, std::floor(bounds.X), 1);
    EXPECT_NEAR(minY, std::floor(bounds.Y), 1);
    // maxX is the index of the last inked pixel, and its right edge lies one further, hence the +
    // 1 before comparing with the outline.
    EXPECT_NEAR(maxX + 1, std::ceil(bounds.X + bounds.Width), 1);
    EXPECT_NEAR(maxY + 1, std::ceil(bounds.Y + bounds.Height), 1);
    // The counter of the O stays empty; its ring is solid.
    const int cx = int(bounds.X + bounds.Width / 2);
    const int cy = int(bounds.Y + bounds.Height / 2);
    EXPECT_EQ(alphaAt(c.bitmap, cx, cy), 0);
    // Three pixels in from the left edge, at mid height, lies within the stroke of the letter.
    EXPECT_EQ(alphaAt(c.bitmap, int(bounds.X) + 3, cy), 255);
}

TEST(Drawing, SmoothingDecidesBetweenSoftAndHardEdges)
{
    auto partialPixels = [](SmoothingMode mode) {
        Bitmap bitmap(20, 20);
        Graphics graphics(&bitmap);
        graphics.SetSmoothingMode(mode);
        GraphicsPath path;
        // The fractional corners and slanted sides make the edges cut through pixels, which is
        // where smoothing shows.
        const PointF triangle[3] = {{1.3f, 1.7f}, {18.6f, 4.2f}, {6.1f, 18.9f}};
        path.AddPolygon(triangle, 3);
        SolidBrush brush(Color(255, 0, 0, 0));
        graphics.FillPath(&brush, &path);
        int partial = 0;
        // Counts the pixels that are neither blank nor opaque. Without smoothing there must be
        // none, and the default mode behaves like no smoothing.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                partial += alphaAt(bitmap, x, y) != 0 && alphaAt(bitmap, x, y) != 255;
        return partial;
    };
    EXPECT_GT(partialPixels(SmoothingModeAntiAlias), 10);
    EXPECT_EQ(partialPixels(SmoothingModeNone), 0);
    EXPECT_EQ(partialPixels(SmoothingModeDefault), 0);
}

TEST(Drawing, SurfacesOfAbsurdSizeAreRefusedBeforeAllocation)
{
    // Two limits are probed just past their edge: 16385 is one more than the longest side, and
    // 8193 x 8192 exceeds 2^26 pixels by 8192 although both sides are allowed.
    for (auto [w, h] : {std::pair{40000, 10}, std::pair{10, 40000}, std::pair{16385, 1}, std::pair{8193, 8192}}) {
        Gdiplus::Bitmap bitmap(w, h);
        EXPECT_EQ(bitmap.GetLastStatus(), Gdiplus::OutOfMemory) << w << " x " << h;
        EXPECT_EQ(bitmap.GetWidth(), 0u);
    }
    // 16384 x 4096 is 2^14 x 2^12 = 2^26, so this bitmap sits exactly on both limits, which are
    // inclusive.
    Gdiplus::Bitmap large(16384, 4096);
    EXPECT_EQ(large.GetLastStatus(), Gdiplus::Ok) << "16384 a side and 2^26 pixels are still allowed";
}
