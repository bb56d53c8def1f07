#include "platform/gdi/Region.h"

#include "platform/gdi/GdiObjects.h"

#include <cstdint>

using namespace qvtx::gdi;

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    auto region = std::make_unique<RegionObject>();
    region->points.assign(points, points + count);
    region->fillMode = fillMode;
    return reinterpret_cast<HRGN>(addObject(std::move(region)));
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    const auto* object = find<RegionObject>(region);
    if (!object)
        return FALSE;
    // A ray from (x, y) towards +x; an edge counts when it spans y half-open (upper end included)
    // and crosses the ray strictly right of x. Integer cross products keep the test exact.
    const auto& points = object->points;
    int crossings = 0;
    int winding = 0;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const std::int64_t xi = points[i].x, yi = points[i].y;
        const std::int64_t xj = points[j].x, yj = points[j].y;
        if ((yi > y) == (yj > y))
            continue;
        // Side of (x, y) relative to the edge j -> i, oriented downwards.
        const bool downwards = yi > yj;
        const std::int64_t cross = (xi - xj) * (y - yj) - (x - xj) * (yi - yj);
        const bool rightOfPoint = downwards ? cross > 0 : cross < 0;
        if (!rightOfPoint)
            continue;
        ++crossings;
        winding += downwards ? 1 : -1;
    }
    return object->fillMode == ALTERNATE ? (crossings & 1) : (winding != 0);
}
