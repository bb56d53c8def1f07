#include "layout/CaretIndex.h"

#include "platform/gfx/IcuBidi.h"
#include "platform/gfx/IcuGraphemes.h"
#include "platform/gfx/LineCarets.h"
#include "platform/gfx/PrefixBounds.h"

#include <optional>
#include <vector>

using namespace Gdiplus;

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
    // A line with right-to-left text is not drawn in the order of its characters: the point is
    // looked up among the characters as they are drawn.
    if (!runsLeftToRight(line, static_cast<std::size_t>(length))) {
        const LineCarets drawn(line, length, font.family.IsAvailable() ? &font.family : nullptr, font.style,
                               font.emSize);
        if (drawn.bidirectional())
            return drawn.indexAt(static_cast<REAL>(x));
    }
    std::vector<bool> starts;
    graphemeStarts(line, static_cast<std::size_t>(length), &starts);
    const Beginnings beginnings(line, length, font, measure);
    int before = 0; // the beginning that ends just before the character tested
    REAL w0 = 0;    // its width
    for (int end = 1; end <= length; ++end) {
        if (!starts[static_cast<std::size_t>(end)])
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
