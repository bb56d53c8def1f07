#include "platform/gfx/LineCarets.h"

#include "platform/gfx/IcuGraphemes.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <limits>

namespace Gdiplus {

LineCarets::LineCarets(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize)
    : emSize_(emSize)
{
    TextLayout layout;
    status_ = layoutText(text, std::max(length, 0), family, style, nullptr, 0, &layout);
    if (status_ != Ok || layout.lines.size() != 1)
        return;
    const ShapedLine& line = *layout.lines.front();
    const std::vector<std::uint8_t>& levels = line.direction.levels;
    bidirectional_ = std::any_of(levels.begin(), levels.end(), [](std::uint8_t l) { return (l & 1) != 0; });
    lineLength_ = line.alignAdvance * emSize;
    const std::size_t n = line.text.size();
    if (!bidirectional_ || n == 0)
        return;

    // Each shaping cluster's extent along the line: the pen positions its glyphs span.
    constexpr REAL none = std::numeric_limits<REAL>::infinity();
    std::vector<REAL> left(n, none), right(n, -none);
    for (const PlacedGlyph& g : line.glyphs) {
        if (g.cluster >= n)
            continue;
        left[g.cluster] = std::min(left[g.cluster], g.penAfter - g.advance);
        right[g.cluster] = std::max(right[g.cluster], g.penAfter);
    }
    std::vector<bool> starts;
    graphemeStarts(line.text.data(), n, &starts);
    // The characters of a cluster that holds several (a ligature) share its extent in equal parts,
    // the first at the side where its direction starts; a character over several clusters takes
    // them all.
    std::size_t cluster = 0;
    for (std::size_t c = 0; c < n;) {
        std::size_t clusterEnd = c + 1;
        while (clusterEnd < n && !(line.boundaries[clusterEnd] >= 0))
            ++clusterEnd;
        if (line.boundaries[c] >= 0)
            cluster = c;
        std::vector<std::size_t> inside;
        for (std::size_t u = c; u < clusterEnd; ++u)
            if (starts[u])
                inside.push_back(u);
        const bool rtl = (levels[c] & 1) != 0;
        const REAL l = left[cluster] == none ? 0 : left[cluster], r = right[cluster] == -none ? l : right[cluster];
        const REAL part = inside.empty() ? 0 : (r - l) / REAL(inside.size());
        for (std::size_t k = 0; k < inside.size(); ++k) {
            const REAL a = rtl ? r - part * REAL(k + 1) : l + part * REAL(k);
            characters_.push_back({inside[k], 0, a, a + part, (levels[inside[k]] & 1) != 0});
        }
        if (inside.empty() && !characters_.empty()) {
            Character& last = characters_.back();
            last.left = std::min(last.left, l);
            last.right = std::max(last.right, r);
        }
        c = clusterEnd;
    }
    for (std::size_t k = 0; k < characters_.size(); ++k)
        characters_[k].end = k + 1 < characters_.size() ? characters_[k + 1].start : n;
}

REAL LineCarets::caretX(int index) const
{
    if (characters_.empty())
        return 0;
    const std::size_t i = std::size_t(std::max(index, 0));
    if (i == 0) {
        const Character& first = characters_.front();
        return (first.rightToLeft ? first.right : first.left) * emSize_;
    }
    for (const Character& c : characters_)
        if (c.start < i && i <= c.end)
            return (c.rightToLeft ? c.left : c.right) * emSize_;
    const Character& last = characters_.back();
    return (last.rightToLeft ? last.left : last.right) * emSize_;
}

int LineCarets::indexAt(REAL x) const
{
    if (characters_.empty())
        return 0;
    const REAL at = x / emSize_;
    // The character under the point, or the one drawn nearest to it.
    const Character* hit = nullptr;
    REAL distance = std::numeric_limits<REAL>::infinity();
    for (const Character& c : characters_) {
        const REAL d = at < c.left ? c.left - at : (at >= c.right ? at - c.right : 0);
        if (d < distance || (d == 0 && c.right > c.left)) {
            hit = &c;
            distance = d;
        }
        if (d == 0 && c.right > c.left)
            break;
    }
    const REAL width = hit->right - hit->left;
    const REAL into = hit->rightToLeft ? hit->right - at : at - hit->left;
    return int(into < width * 3 / 5 ? hit->start : hit->end);
}

std::vector<LineCarets::Span> LineCarets::selectionSpans(int from, int to) const
{
    const std::size_t a = std::size_t(std::max(from, 0)), b = std::size_t(std::max(to, 0));
    std::vector<const Character*> drawn;
    for (const Character& c : characters_)
        if (c.right > c.left)
            drawn.push_back(&c);
    std::sort(drawn.begin(), drawn.end(), [](const Character* x, const Character* y) { return x->left < y->left; });
    // Selected characters drawn one after the other make one span.
    std::vector<Span> spans;
    bool inSpan = false;
    for (const Character* c : drawn) {
        const bool selected = c->start < b && a < c->end;
        if (selected && inSpan) {
            spans.back().left = std::min(spans.back().left, c->left * emSize_);
            spans.back().right = std::max(spans.back().right, c->right * emSize_);
        } else if (selected) {
            spans.push_back({c->left * emSize_, c->right * emSize_});
        }
        inSpan = selected;
    }
    return spans;
}

} // namespace Gdiplus
