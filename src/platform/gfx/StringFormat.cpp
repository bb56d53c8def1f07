/*
 * Checks and stores the layout options of a text, and provides one shared typographic format.
 */
#include "platform/gfx/StringFormat.h"

namespace Gdiplus {

StringFormat::StringFormat(int flags, int language) : flags_(flags) {}

Status StringFormat::SetAlignment(StringAlignment align)
{
    // An enum can hold a cast integer outside its names; such a value is refused and the old
    // alignment stays.
    if (align < StringAlignmentNear || align > StringAlignmentFar)
        return InvalidParameter;
    alignment_ = align;
    return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align)
{
    if (align < StringAlignmentNear || align > StringAlignmentFar)
        return InvalidParameter;
    lineAlignment_ = align;
    return Ok;
}

Status StringFormat::SetFormatFlags(int flags)
{
    flags_ = flags;
    return Ok;
}

const StringFormat* StringFormat::GenericTypographic()
{
    // No clipping, whole lines only, no extra room for overhanging glyphs.
    static const StringFormat typographic = [] {
        StringFormat format(StringFormatFlagsNoClip | StringFormatFlagsLineLimit | StringFormatFlagsNoFitBlackBox);
        // No setter exists for this mark, so only this instance and copies of it report
        // isTypographic().
        format.typographic_ = true;
        return format;
    }();
    return &typographic;
}

} // namespace Gdiplus
