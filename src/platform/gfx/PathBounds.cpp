#include "platform/gfx/PathBounds.h"

#include "platform/gfx/GraphicsPath.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

// Parameters in (0, 1) where the derivative of one coordinate of the cubic vanishes.
int cubicExtremaParams(double a, double b, double c, double d, double t[2])
{
    // B'(t)/3 = qa t² + qb t + qc
    const double qa = -a + 3 * b - 3 * c + d;
    const double qb = 2 * (a - 2 * b + c);
    const double qc = b - a;
    int n = 0;
    auto keep = [&](double v) {
        if (v > 0 && v < 1)
            t[n++] = v;
    };
    const double scale = std::max({std::fabs(qa), std::fabs(qb), std::fabs(qc)});
    if (scale == 0)
        return 0;
    if (std::fabs(qa) <= 1e-12 * scale) {
        if (qb != 0)
            keep(-qc / qb);
        return n;
    }
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0)
        return 0;
    const double root = std::sqrt(disc);
    // The numerically stable pair of roots.
    const double q = -0.5 * (qb + (qb < 0 ? -root : root));
    keep(q / qa);
    if (q != 0)
        keep(qc / q);
    return n;
}

double cubicAt(double a, double b, double c, double d, double t)
{
    const double u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

void growAxis(double a, double b, double c, double d, REAL& lo, REAL& hi)
{
    // The curve stays inside the hull of its control values: nothing to do when they are inside.
    if (b >= lo && b <= hi && c >= lo && c <= hi)
        return;
    double t[2];
    const int n = cubicExtremaParams(a, b, c, d, t);
    for (int i = 0; i < n; ++i) {
        const REAL v = static_cast<REAL>(cubicAt(a, b, c, d, t[i]));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

} // namespace

void addBezierExtrema(const PointF& p0, const PointF& c1, const PointF& c2, const PointF& p3, REAL& minX,
                      REAL& minY, REAL& maxX, REAL& maxY)
{
    growAxis(p0.X, c1.X, c2.X, p3.X, minX, maxX);
    growAxis(p0.Y, c1.Y, c2.Y, p3.Y, minY, maxY);
}

RectF pathBounds(const PointF* points, const std::uint8_t* types, std::size_t count)
{
    if (count == 0)
        return RectF();
    // End points first, so that most curves are seen to lie inside already.
    REAL minX = points[0].X, maxX = points[0].X, minY = points[0].Y, maxY = points[0].Y;
    auto take = [&](const PointF& p) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    };
    for (std::size_t i = 0; i < count; ++i) {
        if ((types[i] & PathPointTypeTypeMask) == PathPointTypeBezier && i + 2 < count) {
            take(points[i + 2]);
            i += 2;
        } else {
            take(points[i]);
        }
    }
    for (std::size_t i = 1; i + 2 < count; ++i) {
        if ((types[i] & PathPointTypeTypeMask) != PathPointTypeBezier)
            continue;
        addBezierExtrema(points[i - 1], points[i], points[i + 1], points[i + 2], minX, minY, maxX, maxY);
        i += 2;
    }
    return RectF(minX, minY, maxX - minX, maxY - minY);
}

} // namespace Gdiplus
