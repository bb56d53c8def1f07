#include "platform/gfx/TextRun.h"

#include "platform/gfx/TextLayout.h"

namespace Gdiplus {

TextRun::TextRun(const char16_t* text, int length, const FontFamily* family, int style, const StringFormat* format)
{
    TextLayout layout;
    status_ = layoutText(text, length, family, style, format, 0, &layout);
    if (status_ != Ok)
        return;
    lineCount_ = int(layout.lines.size());
    // Every position of a zero-rectangle layout is the em size times its position at size 1.
    unitBounds_ = layout.bounds(1, RectF());
    hasInk_ = unitBounds_.Width > 0 || unitBounds_.Height > 0;
}

RectF TextRun::bounds(REAL emSize, REAL x, REAL y) const
{
    if (status_ != Ok || !hasInk_)
        return RectF();
    return RectF(x + unitBounds_.X * emSize, y + unitBounds_.Y * emSize, unitBounds_.Width * emSize,
                 unitBounds_.Height * emSize);
}

} // namespace Gdiplus
