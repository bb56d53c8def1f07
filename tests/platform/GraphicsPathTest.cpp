/*
 * Builds paths figure by figure and checks the stored point types, the sticky error status and the
 * computed bounds. Each test makes its own path, and the only shared helper compares rectangles
 * within a tolerance.
 */
#include "platform/gfx/GraphicsPath.h"

#include <gtest/gtest.h>

using namespace Gdiplus;

namespace {

void expectRect(const RectF& r, REAL x, REAL y, REAL w, REAL h, REAL tol = 1e-4f)
{
    EXPECT_NEAR(r.X, x, tol);
    EXPECT_NEAR(r.Y, y, tol);
    EXPECT_NEAR(r.Width, w, tol);
    EXPECT_NEAR(r.Height, h, tol);
}

} // namespace

TEST(GraphicsPath, FiguresUseThePlatformPointTypes)
{
    GraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddLine(10, 5, 20, 5); // continues the open figure with a line
    path.CloseFigure();
    path.AddBezier(0, 0, 1, 1, 2, 1, 3, 0);
    path.AddRectangle(RectF(1, 2, 3, 4));
    const PointF tri[] = {{0, 0}, {4, 0}, {0, 4}};
    path.AddPolygon(tri, 3);

    // Type 0 starts a figure, 1 is a line point, 3 a Bézier point, and 0x80 is added to the last
    // point of a closed figure.
    const std::vector<std::uint8_t> expected = {
        0, 1, 1, 0x81,    // lines, closed
        0, 3, 3, 3,       // Bézier
        0, 1, 1, 0x81,    // rectangle
        0, 1, 0x81,       // polygon
    };
    EXPECT_EQ(path.types(), expected);
    ASSERT_EQ(path.GetPointCount(), 15);
    // The lines and the Bézier take indices 0 to 7, so index 10 is the rectangle's third corner:
    // (1 + 3, 2 + 4).
    EXPECT_EQ(path.points()[10].X, 4);
    EXPECT_EQ(path.points()[10].Y, 6);

    path.StartFigure();
    path.AddLine(7, 7, 8, 8);
    EXPECT_EQ(path.types()[15], 0);
}

TEST(GraphicsPath, StatusIsStickyUntilReset)
{
    GraphicsPath path(FillModeWinding);
    EXPECT_EQ(path.GetFillMode(), FillModeWinding);
    const PointF two[] = {{0, 0}, {1, 1}};
    EXPECT_EQ(path.AddPolygon(two, 2), InvalidParameter);
    // The line itself succeeds and returns Ok, but the stored status keeps the earlier failure
    // until Reset.
    EXPECT_EQ(path.AddLine(0, 0, 1, 1), Ok);
    EXPECT_EQ(path.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(path.Reset(), Ok);
    EXPECT_EQ(path.GetLastStatus(), Ok);
    EXPECT_EQ(path.GetPointCount(), 0);
    // Reset also drops the winding mode given to the constructor.
    EXPECT_EQ(path.GetFillMode(), FillModeAlternate);
}

TEST(GraphicsPath, BoundsOfCurvesAreTight)
{
    GraphicsPath empty;
    // The ones make sure that the zeros come from GetBounds.
    RectF r(1, 1, 1, 1);
    EXPECT_EQ(empty.GetBounds(&r), Ok);
    expectRect(r, 0, 0, 0, 0);

    struct Case {
        PointF p[4];
        RectF expected;
    };
    // Arches reach 3/4 of their control height; the S-curve peaks at t = 1/2 ± 1/√12; the last one
    // overshoots its end points in x on both sides.
    const Case cases[] = {
        {{{0, 0}, {0, -40}, {40, -40}, {40, 0}}, RectF(0, -30, 40, 30)},
        {{{0, 0}, {30, 30}, {-20, 30}, {10, 0}}, RectF(0, 0, 10, 22.5f)},
        {{{0, 0}, {0, 100}, {100, -100}, {100, 0}}, RectF(0, -28.8675f, 100, 57.735f)},
        {{{0, 0}, {60, 30}, {-50, 30}, {10, 0}}, RectF(-8.55815f, 0, 27.1163f, 22.5f)},
    };
    for (const Case& c : cases) {
        GraphicsPath path;
        path.AddBezier(c.p[0].X, c.p[0].Y, c.p[1].X, c.p[1].Y, c.p[2].X, c.p[2].Y, c.p[3].X, c.p[3].Y);
        ASSERT_EQ(path.GetBounds(&r), Ok);
        expectRect(r, c.expected.X, c.expected.Y, c.expected.Width, c.expected.Height, 1e-3f);
    }
    // Lines and curves together.
    GraphicsPath mixed;
    mixed.AddLine(-5, 3, 0, 0);
    mixed.AddBezier(0, 0, 0, -40, 40, -40, 40, 0);
    mixed.GetBounds(&r);
    // The line reaches x = -5 and y = 3, the arch x = 40 and y = -30, so the union is 45 wide and
    // 33 high.
    expectRect(r, -5, -30, 45, 33);
}

TEST(GraphicsPath, MatrixOrPenBoundsAreNotImplemented)
{
    GraphicsPath path;
    path.AddLine(0, 0, 1, 1);
    RectF r;
    // The cast only supplies a non-null pen pointer, enough to ask for pen bounds.
    EXPECT_EQ(path.GetBounds(&r, nullptr, reinterpret_cast<const Pen*>(&path)), NotImplemented);
}
