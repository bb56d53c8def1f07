// A text shaped once, measured at any em size. Outlines are unhinted, so a laid-out text scales
// exactly with its em size: the fitting search shapes a candidate once and scales its bounds.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <memory>

namespace Gdiplus {

class FontFamily;
class StringFormat;

class TextRun {
public:
    // Lays out `text` (length -1: up to its terminator) as GraphicsPath::AddString does for a zero
    // layout rectangle, with the family, style bits and format (null: the default one).
    TextRun(const char16_t* text, int length, const FontFamily* family, int style, const StringFormat* format);

    Status GetLastStatus() const { return status_; }
    // The bounds AddString at (x, y) with a zero layout rectangle followed by GetBounds gives at
    // `emSize` (equal up to float rounding); empty at the origin when the text has no ink.
    RectF bounds(REAL emSize, REAL x = 0, REAL y = 0) const;
    int lineCount() const { return lineCount_; }

private:
    RectF unitBounds_;
    bool hasInk_ = false;
    int lineCount_ = 0;
    Status status_ = Ok;
};

} // namespace Gdiplus
