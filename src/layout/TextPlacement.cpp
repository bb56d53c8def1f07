#include "layout/TextPlacement.h"

#include "platform/win/Numeric.h"

#include <algorithm>

using Gdiplus::REAL;
using Gdiplus::RectF;
using qvtx::truncToInt;

TextOrigin TextOriginOf(DrawnAlignment alignment, bool vertical, const RectF& B, int W, int H, int trailingBlanks)
{
    TextOrigin o;
    if (alignment == DrawnAlignment::Left) {
        o.y = B.Y < 0 ? truncToInt(-B.Y) : 0;
        return o;
    }
    if (vertical) {
        o.y = truncToInt(-B.Y);
        if (H > B.Height)
            o.y = truncToInt((H - B.Height) * 0.5 + 1.0 + o.y);
    } else {
        o.x = truncToInt(-B.X);
        if (W > B.Width)
            o.x = truncToInt((W - B.Width) * 0.5 + 1.0 + o.x);
        o.y = B.Y < 0 ? truncToInt(-B.Y) : 0;
    }
    if (alignment == DrawnAlignment::Center) {
        if (vertical)
            o.y -= trailingBlanks;
        else
            o.x -= trailingBlanks;
    }
    return o;
}

REAL DrawnLineOrigin(DrawnAlignment alignment, int originX, REAL lineLength)
{
    switch (alignment) {
    case DrawnAlignment::Center:
        return REAL(originX) - lineLength * 0.5f;
    case DrawnAlignment::Right:
        return REAL(originX) - lineLength;
    case DrawnAlignment::Left:
        break;
    }
    return 0;
}

CaretRect CaretRectOf(const MeasuredCaret& m)
{
    int cx = 0;
    if (m.alignment == DrawnAlignment::Left) {
        cx = m.caretPos == 0 ? truncToInt(m.textLeft) : truncToInt(truncToInt(m.prefix.X) + m.prefix.Width);
    } else {
        if (m.alignment == DrawnAlignment::Center) {
            cx = truncToInt(m.originX + m.text.X);
            if (m.caretPos > 0)
                cx = truncToInt(cx - 2 * m.prefix.X);
        } else {
            cx = m.caretPos > 0 ? truncToInt(-m.prefix.X) : 0;
        }
        if (m.lineCount > 1) {
            if (m.alignment == DrawnAlignment::Center)
                cx = truncToInt((m.widestLine - m.caretLineWidth) * 0.5 + cx);
            else
                cx = truncToInt(m.widestLine - m.caretLineWidth + cx);
        }
    }
    if (m.spaceCount > 0)
        cx += m.spaceWidth * m.spaceCount;
    // A line with right-to-left text is not drawn in the order of its characters: the caret stands
    // where its index is drawn, from the line's origin as the alignment puts it.
    if (m.drawn)
        cx = truncToInt(DrawnLineOrigin(m.alignment, m.originX, m.drawn->lineLength) + m.drawn->caretX);
    const int lines = std::max(m.lineCount, 1);
    CaretRect r;
    r.x = REAL(cx);
    r.y = REAL(((m.caretLine - 1) * m.height) / lines);
    r.height = REAL(m.height / lines);
    return r;
}
