// Text measurement: every measure is the bounds of the text's outline path built at the origin.
#pragma once

#include "platform/gfx/FontFamily.h"
#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/StringFormat.h"
#include "template/TextArea.h"

#include <cstddef>
#include <string>

// The font triple handed to a path: the family and em size read back from the resolved font, and the
// style bits (1 bold, 2 italic, 4 underline). A family that is not available means no font could be
// made; measuring with it fails when the string is added.
struct TextPathFont {
    Gdiplus::FontFamily family;
    float emSize = 0;
    int style = 0;
};

// Style bits of an area: 1 bold, 2 italic, 4 underline.
int TextStyleBits(const TextArea* area);

// Length of the area's text: up to its terminator, and never more than the 1023 units its buffer
// holds before one.
std::size_t AreaTextLength(const TextArea* area);

// The one rule for the size an area's text is measured and drawn at: its font size times its display
// scale, truncated (a product beyond the int range, or not a number, saturates or gives 0). An export
// at a render scale other than 1 (and above 0) draws that times the scale less one pixel, truncated.
int DrawnFontSize(const TextArea* area, float renderScale = 1.0f);

// The alignment an area's name selects, compared without regard to case. What Other means is each
// reader's rule: the text renderer and the caret search take it as Left, the background renderer as
// Right, the block measure measures nothing for it.
enum class TextAlignment { Left, Center, Right, Other };
TextAlignment AlignmentOf(const TextArea* area);

// The area's font name, or "Times New Roman" when it is empty.
std::u16string TextFamilyName(const TextArea* area);

// The font rule: the named family at em size |fontSize| (the generic sans-serif family when the name
// is not installed or no font can be made from it), with the given style bits.
TextPathFont ResolveTextFont(const std::u16string& familyName, int fontSize, int style);
TextPathFont ResolveTextFont(const TextArea* area, int fontSize);
// The same rule at an em size that need not be whole (|size| pixels).
TextPathFont ResolveTextFontEm(const std::u16string& familyName, Gdiplus::REAL size, int style);

// The default format: alignment and line alignment near, lines top to bottom when vertical.
Gdiplus::StringFormat DefaultTextFormat(bool vertical);

// The outcome of one path measurement. The bounds stay zero unless they were read.
struct TextPathBounds {
    Gdiplus::Status addStatus = Gdiplus::Ok;
    Gdiplus::Status boundsStatus = Gdiplus::Ok;
    Gdiplus::RectF bounds;
};

// Bounds of `length` units of text (-1: up to its terminator) laid out from the origin with the font
// and format. The bounds are not read when adding the string failed.
TextPathBounds MeasureTextPath(const WCHAR* text, int length, const TextPathFont& font,
                               const Gdiplus::StringFormat* format);
inline TextPathBounds MeasureTextPath(const WCHAR* text, const TextPathFont& font,
                                      const Gdiplus::StringFormat* format)
{
    return MeasureTextPath(text, -1, font, format);
}

// Width of one blank at the area's style and the given size.
int GetSpaceWidth(const TextArea* area, int fontSize);

// Block measure: the width and height the area's whole text needs at fontSize. Null outputs are not
// wanted. Returns 1, or 0 when measuring failed (outputs untouched). An alignment other than
// "left", "right" or "center" (any case) measures nothing and returns 1 with the outputs untouched.
int DetectTextWidth(const TextArea* area, int fontSize, int* width, int* height);
// The same measure whatever the alignment: the box does not depend on it.
int MeasureTextBlock(const TextArea* area, int fontSize, int* width, int* height);
