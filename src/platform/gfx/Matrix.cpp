#include "platform/gfx/Matrix.h"

#include <cmath>

namespace Gdiplus {

namespace {

// r = a then b: the point goes through a first.
void product(const double* a, const double* b, double* r)
{
    // All six results are computed before any is stored, because combine passes e_ both as an
    // operand and as the destination.
    const double m11 = a[0] * b[0] + a[1] * b[2];
    const double m12 = a[0] * b[1] + a[1] * b[3];
    const double m21 = a[2] * b[0] + a[3] * b[2];
    const double m22 = a[2] * b[1] + a[3] * b[3];
    // The offset of a goes through the linear part of b: a move by 10 followed by a scale of 2
    // gives dx = 20, while the opposite order leaves it at 10.
    const double dx = a[4] * b[0] + a[5] * b[2] + b[4];
    const double dy = a[4] * b[1] + a[5] * b[3] + b[5];
    r[0] = m11;
    r[1] = m12;
    r[2] = m21;
    r[3] = m22;
    r[4] = dx;
    r[5] = dy;
}

} // namespace

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    SetElements(m11, m12, m21, m22, dx, dy);
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    const double e[6] = {m11, m12, m21, m22, dx, dy};
    setElements(e);
    return Ok;
}

void Matrix::setElements(const double* e)
{
    for (int i = 0; i < 6; ++i)
        e_[i] = e[i];
}

Status Matrix::Reset()
{
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    setElements(identity);
    return Ok;
}

void Matrix::combine(const double* other, MatrixOrder order)
{
    if (order == MatrixOrderPrepend)
        product(other, e_, e_);
    else
        product(e_, other, e_);
}

Status Matrix::Translate(REAL offsetX, REAL offsetY, MatrixOrder order)
{
    const double t[6] = {1, 0, 0, 1, offsetX, offsetY};
    combine(t, order);
    return Ok;
}

Status Matrix::Scale(REAL scaleX, REAL scaleY, MatrixOrder order)
{
    const double s[6] = {scaleX, 0, 0, scaleY, 0, 0};
    combine(s, order);
    return Ok;
}

Status Matrix::Rotate(REAL angle, MatrixOrder order)
{
    const double radians = static_cast<double>(angle) * M_PI / 180.0;
    double c = std::cos(radians);
    double s = std::sin(radians);
    // Quarter turns are exact, so a 90-degree turn moves whole pixels to whole pixels.
    const double quarters = static_cast<double>(angle) / 90.0;
    if (quarters == std::floor(quarters)) {
        // The computed cosine of 90 degrees is about 6e-17 and not 0. Rounding happens only when
        // angle / 90 is whole: 450 gives 5 and qualifies, 45 gives 0.5 and does not.
        c = std::round(c);
        s = std::round(s);
    }
    const double r[6] = {c, s, -s, c, 0, 0};
    combine(r, order);
    return Ok;
}

Status Matrix::Invert()
{
    const double det = e_[0] * e_[3] - e_[1] * e_[2];
    // Nothing has been written yet, so a refusal keeps the old elements. IsInvertible applies the
    // same test, and the two must stay in agreement.
    if (det == 0 || !std::isfinite(det))
        return InvalidParameter;
    const double m11 = e_[3] / det;
    const double m12 = -e_[1] / det;
    const double m21 = -e_[2] / det;
    const double m22 = e_[0] / det;
    // The old offset goes through the inverted linear part and changes sign. For scale 2 and
    // offset (10, 0), m11 is 0.5 and dx is -5, so x = 3 maps to 16 and back to 3.
    const double dx = -(e_[4] * m11 + e_[5] * m21);
    const double dy = -(e_[4] * m12 + e_[5] * m22);
    const double inverse[6] = {m11, m12, m21, m22, dx, dy};
    setElements(inverse);
    return Ok;
}

Status Matrix::TransformPoints(PointF* points, int count) const
{
    if (!points || count < 0)
        return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        // Both coordinates are read first, since the new Y still needs the old X.
        const double x = points[i].X;
        const double y = points[i].Y;
        points[i].X = static_cast<REAL>(x * e_[0] + y * e_[2] + e_[4]);
        points[i].Y = static_cast<REAL>(x * e_[1] + y * e_[3] + e_[5]);
    }
    return Ok;
}

} // namespace Gdiplus
