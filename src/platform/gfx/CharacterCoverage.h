// Which characters of a text the installed fonts can draw, by the same choices the text layout
// makes for each character: the family's own face, an emoji font, a fallback face.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstddef>
#include <vector>

namespace Gdiplus {

class FontFamily;

struct CharacterCoverage {
    std::vector<char32_t> missing; // characters no installed face has, each once, in the order they come
    std::size_t characters = 0;    // characters with something to draw (blanks and format characters left out)
    std::size_t byFamily = 0;      // of those, the ones the family's own face draws
};

Status characterCoverage(const char16_t* text, std::size_t length, const FontFamily* family, int style,
                         CharacterCoverage* out);

} // namespace Gdiplus
