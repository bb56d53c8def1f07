#include "platform/gfx/Pen.h"

#include <cmath>

namespace Gdiplus {

Pen::Pen(const Color& color, REAL width, Unit) : color_(color), width_(width)
{
    // The negated comparison also catches NaN; a width of zero is accepted.
    if (!(width >= 0) || !std::isfinite(width)) {
        width_ = 1.0f;
        record(InvalidParameter);
    }
}

Status Pen::record(Status status)
{
    if (status != Ok && status_ == Ok)
        status_ = status;
    return status;
}

Status Pen::GetColor(Color* color) const
{
    if (!color)
        return InvalidParameter;
    *color = color_;
    return Ok;
}

Status Pen::SetColor(const Color& color)
{
    color_ = color;
    return Ok;
}

Status Pen::SetLineJoin(LineJoin join)
{
    if (join < LineJoinMiter || join > LineJoinMiterClipped)
        return record(InvalidParameter);
    lineJoin_ = join;
    return Ok;
}

Status Pen::SetDashStyle(DashStyle style)
{
    switch (style) {
    case DashStyleSolid:
        dashes_.clear();
        break;
    case DashStyleDash:
        // Lengths alternate between dash and gap, beginning with a dash.
        dashes_ = {3, 1};
        break;
    case DashStyleDot:
        dashes_ = {1, 1};
        break;
    case DashStyleDashDot:
        dashes_ = {3, 1, 1, 1};
        break;
    case DashStyleDashDotDot:
        dashes_ = {3, 1, 1, 1, 1, 1};
        break;
    case DashStyleCustom:
        // The custom style has no pattern until SetDashArray has succeeded once.
        if (customDashes_.empty())
            return record(InvalidParameter);
        dashes_ = customDashes_;
        break;
    default:
        return record(InvalidParameter);
    }
    dashStyle_ = style;
    return Ok;
}

Status Pen::SetDashArray(const REAL* dashes, int count)
{
    if (!dashes || count <= 0)
        return record(InvalidParameter);
    // The whole array is checked before anything is stored, so one bad entry leaves the old
    // pattern untouched.
    for (int i = 0; i < count; ++i)
        if (!(dashes[i] > 0) || !std::isfinite(dashes[i]))
            return record(InvalidParameter);
    customDashes_.assign(dashes, dashes + count);
    dashes_ = customDashes_;
    dashStyle_ = DashStyleCustom;
    return Ok;
}

} // namespace Gdiplus
