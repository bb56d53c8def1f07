/*
 * Stores a copy of the family with the font's settings; a rejected argument shows up in the
 * status.
 */
#include "platform/gfx/Font.h"

namespace Gdiplus {

Font::Font(const FontFamily* family, REAL emSize, int style, Unit unit)
    : size_(emSize), style_(style), unit_(unit), status_(Ok)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!family || !family->IsAvailable() || !(emSize > 0))
        status_ = InvalidParameter;
    else
        family_ = *family;
}

Status Font::GetFamily(FontFamily* family) const
{
    if (!family)
        return InvalidParameter;
    if (status_ != Ok)
        return status_;
    *family = family_;
    return Ok;
}

} // namespace Gdiplus
