// Where the text renderer places a text in its box and the caret among its lines: functions of the
// text's measured bounds alone, so that they can be checked case by case apart from any drawing.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <optional>

// The alignment a text is drawn with (an alignment the renderer does not know draws as Left).
enum class DrawnAlignment { Left, Center, Right };

// Where a text whose bounds at the origin are `bounds` is laid out in a box of width x height: a
// left-aligned text at its left, lowered by what rises above its first line; a centred or
// right-aligned one with its ink's left at the box's left, moved in by half the room beside it plus
// a pixel, and a centred one back by `trailingBlanks` (half the blanks it ends in while the caret
// stands after them). A vertical text (centred or right-aligned) has the same rule down the box.
struct TextOrigin {
    int x = 0;
    int y = 0;
};
TextOrigin TextOriginOf(DrawnAlignment alignment, bool vertical, const Gdiplus::RectF& bounds, int width, int height,
                        int trailingBlanks);

// What the caret's place depends on, as the renderer measures it for a text laid out at `originX`.
struct MeasuredCaret {
    DrawnAlignment alignment = DrawnAlignment::Left;
    int caretPos = 0;  // the caret's index in the text
    int caretLine = 1; // its line, from 1
    int lineCount = 0;
    int height = 0;      // the box's height
    int spaceCount = 0;  // the blanks right before the caret
    int spaceWidth = 0;  // the width the caret moves by for each
    Gdiplus::RectF prefix; // the caret's line up to the caret, laid out at the text's own y (left) or 0
    Gdiplus::RectF text;   // the whole text's bounds at the origin
    int originX = 0;       // where the text was laid out (TextOriginOf)
    Gdiplus::REAL textLeft = 0; // a left-aligned text as laid out: its left, for a caret at 0
    int widestLine = 0;         // with several lines (centred or right-aligned): the widest's width
    Gdiplus::REAL caretLineWidth = 0; // and the caret line's
    // A line with right-to-left text: its length as drawn and the caret's x from its origin.
    struct Drawn {
        Gdiplus::REAL lineLength = 0;
        Gdiplus::REAL caretX = 0;
    };
    std::optional<Drawn> drawn;
};

// The caret's rectangle, 2 pixels wide: its x, and the band of its line (the box's height split
// into equal lines).
struct CaretRect {
    Gdiplus::REAL x = 0;
    Gdiplus::REAL y = 0;
    Gdiplus::REAL height = 0;
};
CaretRect CaretRectOf(const MeasuredCaret& m);

// Where a line with right-to-left text, `lineLength` long as drawn, starts in a text laid out at
// `originX`: the carets and the selection spans of such a line are measured from there.
Gdiplus::REAL DrawnLineOrigin(DrawnAlignment alignment, int originX, Gdiplus::REAL lineLength);
