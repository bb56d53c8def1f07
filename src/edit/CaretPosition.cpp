#include "edit/CaretPosition.h"

#include "layout/CaretIndex.h"
#include "layout/TextMeasure.h"
#include "platform/win/Numeric.h"

#include <algorithm>

using namespace Gdiplus;

namespace {

// A window coordinate undone from the window's stretching against its text box.
int Unstretched(double offset, double factor)
{
    const double v = factor > 0 ? offset / factor : offset;
    return qvtx::truncToInt(v);
}

// The factor by which the window's inner side differs from the text box side; 1 when either has
// no extent.
double Stretch(int windowSide, int handle, int boxSide)
{
    const int inner = windowSide - handle;
    return boxSide > 0 && inner > 0 ? static_cast<double>(inner) / boxSide : 1.0;
}

REAL LineWidth(const CString& line, const TextPathFont& font, const StringFormat& format)
{
    return MeasureTextPath(line, line.GetLength(), font, &format).bounds.Width;
}

} // namespace

int CaretIndexAt(const CaretView& view, POINT point)
{
    const TextArea* result = view.layout;
    if (!result || !view.lines)
        return 0;
    const CStringArray& lines = *view.lines;
    const int m = view.handleSize;
    // The point in text-box pixels, from the window's top-left corner.
    const int px = Unstretched(point.x, Stretch(view.windowWidth, m, view.textWidth));
    const int py = Unstretched(point.y, Stretch(view.windowHeight, m, view.textHeight));

    // Measured at the size the text is drawn at, so that the caret lands on the character drawn
    // under the point.
    const TextPathFont font = ResolveTextFont(result, DrawnFontSize(result));
    const int lineCount = lines.GetSize();
    if (lineCount < 2) {
        const int length = static_cast<int>(AreaTextLength(result));
        return CaretIndexInLine(result->szText, length, font, px);
    }

    // The line under the point; a point above the first or below the last line takes that line.
    const int lineHeight = std::max(view.windowHeight / lineCount, 1);
    const int k = std::clamp(py / lineHeight, 0, lineCount - 1);
    const CString& line = lines[k];
    const int length = line.GetLength();

    int within = 0;
    // Texts of an unknown alignment are drawn left-aligned, and searched so.
    const TextAlignment alignment = AlignmentOf(result);
    if (alignment == TextAlignment::Left || alignment == TextAlignment::Other) {
        within = CaretIndexInLine(line, length, font, px);
    } else {
        // The renderer draws each line of centred text half its shortfall against the widest line
        // from that line's left, and each right-aligned line its whole shortfall.
        const StringFormat format = DefaultTextFormat(false);
        int widest = 0;
        REAL width = 0;
        for (int i = 0; i < lineCount; ++i) {
            const REAL w = LineWidth(lines[i], font, format);
            widest = std::max(widest, qvtx::truncToInt(w));
            if (i == k)
                width = w;
        }
        const REAL shortfall = static_cast<REAL>(widest) - width;
        const REAL d = alignment == TextAlignment::Center ? shortfall / 2 : shortfall;
        const int x = qvtx::truncToInt(static_cast<float>(px) - d);
        if (static_cast<float>(x) > width)
            within = length;
        else if (x < 0)
            within = 0;
        else
            within = CaretIndexInLine(line, length, font, x);
    }

    int index = within;
    for (int i = 0; i < k; ++i)
        index += lines[i].GetLength() + 2;
    return index;
}
