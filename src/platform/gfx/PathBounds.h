// Tight bounds of a point/type-byte path: lines by their end points, cubic Béziers by their extrema.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstddef>
#include <cstdint>

namespace Gdiplus {

// Grows [minX, maxX] × [minY, maxY] to hold the cubic Bézier p0 c1 c2 p3 (the curve, not its
// control polygon). The end points must already be inside.
void addBezierExtrema(const PointF& p0, const PointF& c1, const PointF& c2, const PointF& p3, REAL& minX,
                      REAL& minY, REAL& maxX, REAL& maxY);

// The bounds of the path; an empty path has empty bounds at the origin.
RectF pathBounds(const PointF* points, const std::uint8_t* types, std::size_t count);

} // namespace Gdiplus
