// Text measurement: every measure is the bounds of the text's outline path built at the origin.
#pragma once

#include "platform/gfx/GdiplusTypes.h"
#include "template/TextArea.h"

#include <string>

namespace Gdiplus {
class StringFormat;
class FontFamily;
} // namespace Gdiplus

// The font triple handed to a path: family name, em size in pixels, style bits (1 bold, 2 italic,
// 4 underline).
struct TextPathFont {
    std::u16string familyName;
    float emSize;
    int style;
};

// Style bits of an area: 1 bold, 2 italic, 4 underline.
int TextStyleBits(const TextArea* area);

// The area's font name, or "Times New Roman" when it is empty.
std::u16string TextFamilyName(const TextArea* area);

// Bounds of the whole terminated text laid out from the origin with the font and format.
Gdiplus::Status MeasureTextPath(const WCHAR* text, const TextPathFont& font, const Gdiplus::StringFormat* format,
                                Gdiplus::RectF* bounds);

// Width of one blank at the area's style and the given size.
int GetSpaceWidth(const TextArea* area, int fontSize);

// Block measure: the width and height the area's whole text needs at fontSize. Null outputs are not
// wanted. Returns 1, or 0 when measuring failed (outputs untouched).
int DetectTextWidth(const TextArea* area, int fontSize, int* width, int* height);
