#include "platform/gfx/CharacterCoverage.h"

#include "platform/gfx/FamilyFaces.h"
#include "platform/gfx/FontFamily.h"
#include "platform/gfx/TextLayout.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace Gdiplus {

Status characterCoverage(const char16_t* text, std::size_t length, const FontFamily* family, int style,
                         CharacterCoverage* out)
{
    if (!text || !family || !out || !family->IsAvailable())
        return InvalidParameter;
    const std::shared_ptr<FontFace>& face = family->faces()->face(style);
    if (!face)
        return FontFamilyNotFound;
    *out = CharacterCoverage();
    for (std::size_t i = 0; i < length;) {
        char32_t c = text[i++];
        if (c >= 0xD800 && c <= 0xDBFF && i < length && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
        // Blanks, controls and invisible format characters (joiners, selectors) draw nothing.
        if (isLayoutBlank(c) || u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            continue;
        ++out->characters;
        if (face->hasCharacter(c)) {
            ++out->byFamily;
            continue;
        }
        if (colorFace(c) || fallbackFace(c, style))
            continue;
        if (std::find(out->missing.begin(), out->missing.end(), c) == out->missing.end())
            out->missing.push_back(c);
    }
    return Ok;
}

} // namespace Gdiplus
