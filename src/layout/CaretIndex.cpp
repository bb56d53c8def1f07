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
    const PrefixBounds* shaped() const { return shaped_ ? &*shaped_ : nullptr; }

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
    const Beginnings beginnings(line, length, font, measure);
    if (const PrefixBounds* shaped = beginnings.shaped(); shaped && shaped->searchable()) {
        int end = 0, before = 0;
        if (!shaped->firstReaching(static_cast<REAL>(x), &end, &before))
            return length;
        const RectF b = shaped->bounds(end);
        const REAL w0 = before > 0 ? shaped->bounds(before).Width : 0;
        const double threeFifths = static_cast<float>((b.Width - w0) * 3.0f) / 5.0;
        return threeFifths > x - w0 ? before : end;
    }
    std::vector<bool> starts;
    graphemeStarts(line, static_cast<std::size_t>(length), &starts);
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
