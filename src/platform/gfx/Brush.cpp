/*
 * Copies a solid brush's colour out and in, refusing only a null output pointer.
 */
#include "platform/gfx/Brush.h"

namespace Gdiplus {

Status SolidBrush::GetColor(Color* color) const
{
    if (!color)
        return InvalidParameter;
    *color = color_;
    return Ok;
}

Status SolidBrush::SetColor(const Color& color)
{
    color_ = color;
    return Ok;
}

} // namespace Gdiplus
