// An affine transform in the platform's row-vector form: a point (x, y) maps to
// (x·m11 + y·m21 + dx, x·m12 + y·m22 + dy).
#pragma once

#include "platform/gfx/GdiplusTypes.h"

namespace Gdiplus {

// Prepend applies the new operation before the existing transform, append after it.
enum MatrixOrder {
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1,
};

class Matrix {
public:
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);

    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    Status Reset();

    Status Translate(REAL offsetX, REAL offsetY, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL scaleX, REAL scaleY, MatrixOrder order = MatrixOrderPrepend);
    // Degrees; positive angles turn from +x towards +y, clockwise on a screen whose y points down.
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    // Fails with InvalidParameter, leaving the matrix as it was, when it cannot be inverted.
    Status Invert();

    Status TransformPoints(PointF* points, int count = 1) const;

    // Elements in double precision, in the order m11, m12, m21, m22, dx, dy.
    const double* elements() const { return e_; }
    void setElements(const double* e);

private:
    void combine(const double* other, MatrixOrder order);

    double e_[6] = {1, 0, 0, 1, 0, 0};
};

} // namespace Gdiplus
