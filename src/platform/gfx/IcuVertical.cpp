#include "platform/gfx/IcuVertical.h"

#include <unicode/uchar.h>

namespace Gdiplus {

bool standsUpright(char32_t c)
{
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_VERTICAL_ORIENTATION)) {
    case U_VO_UPRIGHT:
    case U_VO_TRANSFORMED_UPRIGHT:
    case U_VO_TRANSFORMED_ROTATED:
        return true;
    default:
        return false;
    }
}

} // namespace Gdiplus
