#include "platform/gfx/PrefixBounds.h"

#include "platform/gfx/TextLayout.h"
#include "platform/gfx/TextRun.h"

#include <algorithm>

namespace Gdiplus {

PrefixBounds::PrefixBounds(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize)
    : text_(text), length_(std::max(length, 0)), family_(family), style_(style), emSize_(emSize)
{
    TextLayout layout;
    status_ = layoutText(text, length_, family, style, nullptr, 0, &layout);
    if (status_ != Ok || layout.lines.size() != 1)
        return;
    const ShapedLine& line = *layout.lines.front();
    const std::size_t n = std::size_t(length_);
    if (line.text.size() != n || line.boundaries.size() != n + 1)
        return;

    // The glyphs of each cluster, gathered at the unit that starts it.
    std::vector<REAL> unitInk(4 * n, 0);
    std::vector<char> unitHasInk(n, 0);
    std::vector<REAL> unitPen(n, 0);
    for (const PlacedGlyph& g : line.glyphs) {
        if (g.cluster >= n)
            continue;
        unitPen[g.cluster] = std::max(unitPen[g.cluster], g.penAfter);
        REAL box[4];
        if (!glyphInkBox(g, box))
            continue;
        REAL* u = &unitInk[4 * g.cluster];
        if (!unitHasInk[g.cluster]) {
            std::copy(box, box + 4, u);
            unitHasInk[g.cluster] = 1;
            continue;
        }
        u[0] = std::min(u[0], box[0]);
        u[1] = std::min(u[1], box[1]);
        u[2] = std::max(u[2], box[2]);
        u[3] = std::max(u[3], box[3]);
    }

    ink_.assign(4 * (n + 1), 0);
    hasInk_.assign(n + 1, 0);
    underlineLength_.assign(n + 1, 0);
    cut_.assign(n + 1, 0);
    REAL pen = 0;        // the farthest pen position of the glyphs so far
    REAL lengthNow = 0;  // the same, up to the last unit that is not a blank
    for (std::size_t i = 0; i < n; ++i) {
        std::copy(&ink_[4 * i], &ink_[4 * i] + 4, &ink_[4 * (i + 1)]);
        hasInk_[i + 1] = hasInk_[i];
        if (unitHasInk[i]) {
            REAL* run = &ink_[4 * (i + 1)];
            const REAL* u = &unitInk[4 * i];
            if (!hasInk_[i + 1]) {
                std::copy(u, u + 4, run);
                hasInk_[i + 1] = 1;
            } else {
                run[0] = std::min(run[0], u[0]);
                run[1] = std::min(run[1], u[1]);
                run[2] = std::max(run[2], u[2]);
                run[3] = std::max(run[3], u[3]);
            }
        }
        pen = std::max(pen, unitPen[i]);
        if (!isLayoutBlank(text[i]))
            lengthNow = pen;
        underlineLength_[i + 1] = lengthNow;
        cut_[i + 1] = i + 1 == n || line.boundaries[i + 1] >= 0;
    }
    baseline_ = layout.ascent;
    underline_ = layout.underline;
    underlineTop_ = layout.underlineTop;
    underlineThickness_ = layout.underlineThickness;
    shaped_ = true;
}

RectF PrefixBounds::laidOut(int units) const
{
    return TextRun(text_, units, family_, style_, nullptr).bounds(emSize_);
}

RectF PrefixBounds::bounds(int units) const
{
    if (status_ != Ok || units < 1 || units > length_)
        return RectF();
    if (!shaped_ || !cut_[std::size_t(units)])
        return laidOut(units);
    const std::size_t i = std::size_t(units);
    REAL box[4] = {0, 0, 0, 0};
    bool any = hasInk_[i] != 0;
    if (any) {
        box[0] = ink_[4 * i];
        box[1] = ink_[4 * i + 1] + baseline_;
        box[2] = ink_[4 * i + 2];
        box[3] = ink_[4 * i + 3] + baseline_;
    }
    const REAL bar = underlineLength_[i];
    if (underline_ && bar > 0) {
        const REAL top = baseline_ + underlineTop_;
        const REAL bottom = top + underlineThickness_;
        if (!any) {
            box[0] = 0, box[1] = top, box[2] = bar, box[3] = bottom;
            any = true;
        } else {
            box[0] = std::min(box[0], REAL(0));
            box[1] = std::min(box[1], top);
            box[2] = std::max(box[2], bar);
            box[3] = std::max(box[3], bottom);
        }
    }
    if (!any)
        return RectF();
    const REAL s = emSize_;
    return RectF(box[0] * s, box[1] * s, (box[2] - box[0]) * s, (box[3] - box[1]) * s);
}

} // namespace Gdiplus
