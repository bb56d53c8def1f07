#include "layout/CaretIndex.h"

#include "platform/gfx/PrefixBounds.h"
#include "platform/win/Utf.h"

#include <optional>

using namespace Gdiplus;
using qvtx::win::isHighSurrogate;
using qvtx::win::isLowSurrogate;

namespace {

// The bounds of the first n units of the line, by the chosen measure. A failed measurement counts
// as empty bounds.
class Beginnings {
public:
    Beginnings(const WCHAR* line, int length, const TextPathFont& font, CaretMeasure measure)
        : line_(line), font_(font), format_(DefaultTextFormat(false))
    {
        if (measure == CaretMeasure::Shaped)
            shaped_.emplace(line, length, font.family.IsAvailable() ? &font.family : nullptr, font.style,
                            font.emSize);
    }

    RectF bounds(int units) const
    {
        if (shaped_)
            return shaped_->bounds(units);
        return MeasureTextPath(line_, units, font_, &format_).bounds;
    }

private:
    const WCHAR* line_;
    const TextPathFont& font_;
    StringFormat format_;
    std::optional<PrefixBounds> shaped_;
};

} // namespace

int CaretIndexInLine(const WCHAR* line, int length, const TextPathFont& font, int x, CaretMeasure measure)
{
    if (!line || length <= 0)
        return 0;
    const Beginnings beginnings(line, length, font, measure);
    int before = 0; // the beginning that ends just before the character tested
    REAL w0 = 0;    // its width
    for (int end = 1; end <= length; ++end) {
        if (end < length && isHighSurrogate(line[end - 1]) && isLowSurrogate(line[end]))
            continue;
        const RectF b = beginnings.bounds(end);
        if (b.X + b.Width >= x) {
            const double threeFifths = static_cast<float>((b.Width - w0) * 3.0f) / 5.0;
            return threeFifths > x - w0 ? before : end;
        }
        before = end;
        w0 = b.Width;
    }
    return length;
}
