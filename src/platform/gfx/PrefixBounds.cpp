#include "platform/gfx/PrefixBounds.h"

#include "platform/gfx/IcuGraphemes.h"
#include "platform/gfx/Startup.h"
#include "platform/gfx/TextLayout.h"
#include "platform/gfx/TextRun.h"

#include <algorithm>
#include <vector>

namespace Gdiplus {

// What one shaping of a line gives its beginnings at one size and style.
struct PrefixBounds::Shaped {
    std::shared_ptr<const ShapedLine> line;
    int style = 0;
    REAL emSize = 0;
    // The union of ink boxes (minX, minY, maxX, maxY) in em units from the line's origin, y down,
    // and whether there are any.
    struct Ink {
        REAL box[4] = {0, 0, 0, 0};
        bool any = false;
    };
    // Per beginning of n units, at index n: the ink of its glyphs, the length an underline under it
    // takes, and whether it ends where a cluster starts (or at the end).
    std::vector<Ink> ink;
    std::vector<REAL> underlineLength;
    std::vector<char> cut;
    REAL baseline = 0;
    REAL underlineTop = 0;
    REAL underlineThickness = 0;
    bool underline = false;
    // The ends of the characters in order; of those whose beginnings are read from the shaping,
    // where they stand among the ends and their right edges (X + Width of their bounds), and whether
    // those edges never fall along the line.
    std::vector<int> ends;
    std::vector<std::size_t> readEnds;
    std::vector<REAL> readReach;
    bool rising = true;
    std::vector<std::size_t> laidEnds; // where the others stand among the ends
    // The beginnings laid out anew, by their units, as they are asked for.
    std::vector<RectF> laid;
    std::vector<char> laidKnown;
};

namespace {

// The lines searched last, the latest first.
constexpr std::size_t kKeptLines = 4;

} // namespace

std::vector<std::shared_ptr<PrefixBounds::Shaped>>* PrefixBounds::kept_ = nullptr;

void PrefixBounds::releaseKept()
{
    delete kept_;
    kept_ = nullptr;
}

PrefixBounds::PrefixBounds(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize)
    : text_(text), length_(std::max(length, 0)), family_(family), style_(style), emSize_(emSize)
{
    TextLayout layout;
    status_ = layoutText(text, length_, family, style, nullptr, 0, &layout);
    if (status_ != Ok || layout.lines.size() != 1)
        return;
    const std::shared_ptr<const ShapedLine>& shapedLine = layout.lines.front();
    const ShapedLine& line = *shapedLine;
    const std::size_t n = std::size_t(length_);
    if (line.text.size() != n || line.boundaries.size() != n + 1)
        return;
    if (!kept_) {
        kept_ = new std::vector<std::shared_ptr<Shaped>>;
        registerCacheHandler(releaseKept);
    }
    for (auto it = kept_->begin(); it != kept_->end(); ++it) {
        if ((*it)->line == shapedLine && (*it)->style == style && (*it)->emSize == emSize) {
            shaped_ = *it;
            std::rotate(kept_->begin(), it, it + 1);
            return;
        }
    }

    auto shaped = std::make_shared<Shaped>();
    Shaped& s = *shaped;
    s.line = shapedLine;
    s.style = style;
    s.emSize = emSize;
    // The glyphs of each cluster, gathered at the unit that starts it.
    std::vector<Shaped::Ink> unitInk(n);
    std::vector<REAL> unitPen(n, 0);
    for (const PlacedGlyph& g : line.glyphs) {
        if (g.cluster >= n)
            continue;
        unitPen[g.cluster] = std::max(unitPen[g.cluster], g.penAfter);
        REAL box[4];
        if (glyphInkBox(g, box))
            uniteBox(unitInk[g.cluster].box, &unitInk[g.cluster].any, box);
    }
    s.ink.assign(n + 1, Shaped::Ink());
    s.underlineLength.assign(n + 1, 0);
    s.cut.assign(n + 1, 0);
    REAL pen = 0;       // the farthest pen position of the glyphs so far
    REAL lengthNow = 0; // the same, up to the last unit that is not a blank
    for (std::size_t i = 0; i < n; ++i) {
        s.ink[i + 1] = s.ink[i];
        if (unitInk[i].any)
            uniteBox(s.ink[i + 1].box, &s.ink[i + 1].any, unitInk[i].box);
        pen = std::max(pen, unitPen[i]);
        if (!isLayoutBlank(text[i]))
            lengthNow = pen;
        s.underlineLength[i + 1] = lengthNow;
        s.cut[i + 1] = i + 1 == n || line.boundaries[i + 1] >= 0;
    }
    s.baseline = layout.ascent;
    s.underline = layout.underline;
    s.underlineTop = layout.underlineTop;
    s.underlineThickness = layout.underlineThickness;
    s.laid.assign(n + 1, RectF());
    s.laidKnown.assign(n + 1, 0);

    std::vector<bool> starts;
    graphemeStarts(text, n, &starts);
    shaped_ = shaped;
    for (std::size_t end = 1; end <= n; ++end) {
        if (!starts[end])
            continue;
        s.ends.push_back(int(end));
        if (!s.cut[end]) {
            s.laidEnds.push_back(s.ends.size() - 1);
            continue;
        }
        const RectF b = shapedBounds(int(end));
        const REAL reach = b.X + b.Width;
        s.rising = s.rising && (s.readReach.empty() || reach >= s.readReach.back());
        s.readEnds.push_back(s.ends.size() - 1);
        s.readReach.push_back(reach);
    }
    if (kept_->size() >= kKeptLines)
        kept_->pop_back();
    kept_->insert(kept_->begin(), shaped);
}

RectF PrefixBounds::laidOut(int units) const
{
    return TextRun(text_, units, family_, style_, nullptr).bounds(emSize_);
}

RectF PrefixBounds::shapedBounds(int units) const
{
    const Shaped& s = *shaped_;
    const std::size_t i = std::size_t(units);
    if (!s.cut[i]) {
        Shaped& laid = *shaped_;
        if (!laid.laidKnown[i]) {
            laid.laid[i] = laidOut(units);
            laid.laidKnown[i] = 1;
        }
        return laid.laid[i];
    }
    const Shaped::Ink& ink = s.ink[i];
    REAL box[4] = {0, 0, 0, 0};
    bool any = ink.any;
    if (any) {
        box[0] = ink.box[0];
        box[1] = ink.box[1] + s.baseline;
        box[2] = ink.box[2];
        box[3] = ink.box[3] + s.baseline;
    }
    const REAL bar = s.underlineLength[i];
    if (s.underline && bar > 0) {
        const REAL top = s.baseline + s.underlineTop;
        const REAL underline[4] = {0, top, bar, top + s.underlineThickness};
        uniteBox(box, &any, underline);
    }
    if (!any)
        return RectF();
    const REAL e = emSize_;
    return RectF(box[0] * e, box[1] * e, (box[2] - box[0]) * e, (box[3] - box[1]) * e);
}

RectF PrefixBounds::bounds(int units) const
{
    if (status_ != Ok || units < 1 || units > length_)
        return RectF();
    return shaped_ ? shapedBounds(units) : laidOut(units);
}

bool PrefixBounds::firstReaching(REAL x, int* end, int* before) const
{
    const Shaped& s = *shaped_;
    auto reaches = [&](std::size_t k) {
        const RectF b = shapedBounds(s.ends[k]);
        return b.X + b.Width >= x;
    };
    std::size_t found = s.ends.size();
    if (s.rising) {
        // The first beginning read from the shaping that reaches x, then any laid out anew before it.
        const auto first = std::lower_bound(s.readReach.begin(), s.readReach.end(), x,
                                            [](REAL reach, REAL point) { return reach < point; });
        if (first != s.readReach.end())
            found = s.readEnds[std::size_t(first - s.readReach.begin())];
        for (const std::size_t k : s.laidEnds) {
            if (k >= found)
                break;
            if (reaches(k)) {
                found = k;
                break;
            }
        }
    } else {
        for (std::size_t k = 0; k < found; ++k) {
            if (reaches(k)) {
                found = k;
                break;
            }
        }
    }
    if (found == s.ends.size())
        return false;
    *end = s.ends[found];
    *before = found > 0 ? s.ends[found - 1] : 0;
    return true;
}

} // namespace Gdiplus
