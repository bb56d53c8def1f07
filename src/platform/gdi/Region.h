// Polygon regions and point tests.
#pragma once

#include "platform/gdi/GdiTypes.h"

// A region bounded by the polygon through `points` (closed automatically), filled by `fillMode`
// (ALTERNATE: even-odd, WINDING: non-zero). Null for fewer than 2 points or an unknown mode.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);

// Whether the pixel (x, y) belongs to the region. As in the platform's polygon fill, a point on a
// left or top edge is inside and a point on a right or bottom edge is outside.
BOOL PtInRegion(HRGN region, int x, int y);
