// Pens for lines and outlines: colour, width in world units, line join, dashes. Ends are flat.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <vector>

namespace Gdiplus {

enum LineJoin {
    LineJoinMiter = 0,
    LineJoinBevel = 1,
    LineJoinRound = 2,
    LineJoinMiterClipped = 3,
};

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

class Pen {
public:
    // A width of 0 draws lines one device pixel wide.
    explicit Pen(const Color& color, REAL width = 1.0f, Unit unit = UnitWorld);

    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);
    REAL GetWidth() const { return width_; }
    LineJoin GetLineJoin() const { return lineJoin_; }
    Status SetLineJoin(LineJoin join);
    REAL GetMiterLimit() const { return miterLimit_; }

    DashStyle GetDashStyle() const { return dashStyle_; }
    // The predefined styles have their usual patterns; DashStyleCustom keeps the last dash array.
    Status SetDashStyle(DashStyle style);
    // Lengths of dashes and gaps in turn, in multiples of the pen width, all above 0; sets the
    // style to DashStyleCustom.
    Status SetDashArray(const REAL* dashes, int count);
    // The pattern in multiples of the width; empty for solid lines.
    const std::vector<REAL>& dashPattern() const { return dashes_; }

    Status GetLastStatus() const { return status_; }
    const Color& color() const { return color_; }

private:
    Status record(Status status);

    Color color_;
    REAL width_;
    LineJoin lineJoin_ = LineJoinMiter;
    REAL miterLimit_ = 10.0f;
    DashStyle dashStyle_ = DashStyleSolid;
    std::vector<REAL> dashes_;
    std::vector<REAL> customDashes_;
    Status status_ = Ok;
};

} // namespace Gdiplus
