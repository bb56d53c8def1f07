/*
 * Shapes a whole line once and turns its glyphs into running totals, one entry per beginning of
 * the text, so that asking for the bounds of many beginnings costs one lookup each. The
 * constructor fills the arrays in em units; bounds() reads one entry, adds the underline bar and
 * scales by the em size. Where the totals cannot answer, bounds() lays that beginning out by
 * itself.
 */
#include "platform/gfx/PrefixBounds.h"

#include "platform/gfx/TextLayout.h"
#include "platform/gfx/TextRun.h"

#include <algorithm>

namespace Gdiplus {

PrefixBounds::PrefixBounds(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize)
    : text_(text), length_(std::max(length, 0)), family_(family), style_(style), emSize_(emSize)
{
    // A negative length was clamped to 0, since layoutText takes -1 as a request to measure the
    // text itself.
    TextLayout layout;
    status_ = layoutText(text, length_, family, style, nullptr, 0, &layout);
    if (status_ != Ok || layout.lines.size() != 1)
        return;
    const ShapedLine& line = *layout.lines.front();
    const std::size_t n = std::size_t(length_);
    if (line.text.size() != n || line.boundaries.size() != n + 1)
        return;

    // The glyphs of each cluster, gathered at the unit that starts it.
    std::vector<Ink> unitInk(n);
    std::vector<REAL> unitPen(n, 0);
    for (const PlacedGlyph& g : line.glyphs) {
        if (g.cluster >= n)
            continue;
        // A cluster may have several glyphs, so the farthest pen position among them counts.
        unitPen[g.cluster] = std::max(unitPen[g.cluster], g.penAfter);
        REAL box[4];
        if (glyphInkBox(g, box))
            uniteBox(unitInk[g.cluster].box, &unitInk[g.cluster].any, box);
    }

    ink_.assign(n + 1, Ink());
    underlineLength_.assign(n + 1, 0);
    cut_.assign(n + 1, 0);
    REAL pen = 0;        // the farthest pen position of the glyphs so far
    REAL lengthNow = 0;  // the same, up to the last unit that is not a blank
    for (std::size_t i = 0; i < n; ++i) {
        ink_[i + 1] = ink_[i];
        if (unitInk[i].any)
            uniteBox(ink_[i + 1].box, &ink_[i + 1].any, unitInk[i].box);
        pen = std::max(pen, unitPen[i]);
        // A blank moves the pen but not the underline: with pens 0.5, 1.0 and 1.25 after "a", "b"
        // and a space, the lengths are 0.5, 1.0 and 1.0.
        if (!isLayoutBlank(text[i]))
            lengthNow = pen;
        underlineLength_[i + 1] = lengthNow;
        // A boundary below 0 marks a unit inside a cluster; the end of the text can be cut
        // regardless.
        cut_[i + 1] = i + 1 == n || line.boundaries[i + 1] >= 0;
    }
    baseline_ = layout.ascent;
    underline_ = layout.underline;
    underlineTop_ = layout.underlineTop;
    underlineThickness_ = layout.underlineThickness;
    // Set last, so that each early return above leaves bounds() to lay out anew.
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
    const Ink& ink = ink_[i];
    REAL box[4] = {0, 0, 0, 0};
    bool any = ink.any;
    if (any) {
        // Ink is measured from the baseline; adding the ascent measures it from the line's top.
        box[0] = ink.box[0];
        box[1] = ink.box[1] + baseline_;
        box[2] = ink.box[2];
        box[3] = ink.box[3] + baseline_;
    }
    const REAL bar = underlineLength_[i];
    if (underline_ && bar > 0) {
        const REAL top = baseline_ + underlineTop_;
        const REAL underline[4] = {0, top, bar, top + underlineThickness_};
        uniteBox(box, &any, underline);
    }
    if (!any)
        return RectF();
    const REAL s = emSize_;
    return RectF(box[0] * s, box[1] * s, (box[2] - box[0]) * s, (box[3] - box[1]) * s);
}

} // namespace Gdiplus
