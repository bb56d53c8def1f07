#include "platform/gfx/TextLayout.h"

#include "platform/gfx/FamilyFaces.h"
#include "platform/gfx/FontFamily.h"
#include "platform/gfx/Startup.h"

#include <hb.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace Gdiplus {

namespace {

bool isBlank(char32_t c)
{
    return c == 0x20 || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F ||
           c == 0x205F || c == 0xFEFF || c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Characters that stand upright in vertical text: the CJK scripts, their symbols and full-width forms.
bool isUpright(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x9FFF) ||
           (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE10 && c <= 0xFE1F) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Characters that follow their base into its run whatever face has them.
bool joinsPrevious(char32_t c)
{
    if (isBlank(c) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200C || c == 0x200D)
        return true;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

std::size_t hashText(const char16_t* text, std::size_t length, const FontFace* face, int style, bool vertical)
{
    std::uint64_t h = 1469598103934665603ull ^ reinterpret_cast<std::uintptr_t>(face);
    h = (h ^ std::uint64_t(style * 2 + (vertical ? 1 : 0))) * 1099511628211ull;
    for (std::size_t i = 0; i < length; ++i)
        h = (h ^ text[i]) * 1099511628211ull;
    return std::size_t(h);
}

struct ShapeCache {
    std::unordered_multimap<std::size_t, std::shared_ptr<const ShapedLine>> lines;
    std::size_t units = 0;
};

ShapeCache* shapeCache = nullptr;

void releaseShapedLines()
{
    delete shapeCache;
    shapeCache = nullptr;
}

ShapeCache& cache()
{
    if (!shapeCache) {
        shapeCache = new ShapeCache;
        registerShutdownHandler(releaseShapedLines);
    }
    return *shapeCache;
}

// The fitting search measures many distinct texts; past these limits the cache starts over.
constexpr std::size_t kMaxCachedLines = 16384;
constexpr std::size_t kMaxCachedUnits = std::size_t(1) << 21;

struct Run {
    std::size_t start;
    std::size_t end;
    std::shared_ptr<FontFace> face;
    bool upright;
};

char32_t decodeAt(const char16_t* text, std::size_t length, std::size_t i, std::size_t* units)
{
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        *units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    *units = 1;
    return c;
}

void growInk(ShapedLine& line, REAL minX, REAL minY, REAL maxX, REAL maxY)
{
    if (!line.hasInk) {
        line.ink[0] = minX;
        line.ink[1] = minY;
        line.ink[2] = maxX;
        line.ink[3] = maxY;
        line.hasInk = true;
        return;
    }
    line.ink[0] = std::min(line.ink[0], minX);
    line.ink[1] = std::min(line.ink[1], minY);
    line.ink[2] = std::max(line.ink[2], maxX);
    line.ink[3] = std::max(line.ink[3], maxY);
}

std::shared_ptr<ShapedLine> shapeNewLine(const std::shared_ptr<FontFace>& primary, int style, bool vertical,
                                         const char16_t* text, std::size_t length)
{
    auto line = std::make_shared<ShapedLine>();
    line->primary = primary.get();
    line->style = style;
    line->vertical = vertical;
    line->text.assign(text, length);
    line->boundaries.assign(length + 1, -1);

    // Shaping sees control characters as zero-width invisible ones and tabs as blanks; the units
    // keep their places, so clusters still index the line.
    std::u16string shaped(text, length);
    for (char16_t& c : shaped) {
        if (c == u'\t')
            c = u' ';
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            c = 0x200B;
    }

    std::vector<Run> runs;
    std::size_t lastNonBlank = 0;
    bool anyNonBlank = false;
    for (std::size_t i = 0; i < length;) {
        std::size_t units = 1;
        const char32_t c = decodeAt(shaped.data(), length, i, &units);
        if (!isBlank(c)) {
            lastNonBlank = i;
            anyNonBlank = true;
        }
        const bool upright = vertical && isUpright(c);
        std::shared_ptr<FontFace> face;
        if (!runs.empty() && joinsPrevious(c)) {
            runs.back().end = i + units;
            i += units;
            continue;
        }
        if (primary->hasCharacter(c) || isBlank(c))
            face = primary;
        else if (!runs.empty() && runs.back().face->hasCharacter(c))
            face = runs.back().face;
        else
            face = fallbackFace(c, style);
        if (!face)
            face = primary;
        if (!runs.empty() && runs.back().face == face && runs.back().upright == upright)
            runs.back().end = i + units;
        else
            runs.push_back({i, i + units, face, upright});
        i += units;
    }

    const REAL mid = (primary->metrics().ascent - primary->metrics().descent) * 0.5f;
    std::vector<ShapedGlyph> glyphs;
    REAL pen = 0;
    for (const Run& run : runs) {
        if (std::find(line->faces.begin(), line->faces.end(), run.face) == line->faces.end())
            line->faces.push_back(run.face);
        glyphs.clear();
        run.face->shape(shaped.data(), int(length), int(run.start), int(run.end - run.start), run.upright,
                        glyphs);
        for (const ShapedGlyph& g : glyphs) {
            if (g.cluster < length && line->boundaries[g.cluster] < 0)
                line->boundaries[g.cluster] = pen;
            const GlyphOutline* outline = &run.face->outline(g.glyph);
            PlacedGlyph placed{outline, 0, 0, false};
            REAL advance;
            if (run.upright) {
                // Top to bottom, centred on the column's centre line; the baseline divides the
                // vertical advance as the face's ascent and descent divide its height.
                const FaceMetrics& fm = run.face->metrics();
                advance = -g.yAdvance;
                placed.x = g.xOffset;
                placed.y = pen + advance * fm.ascent / std::max(fm.ascent + fm.descent, REAL(1e-3));
            } else if (vertical) {
                placed.x = g.yOffset - mid;
                placed.y = pen + g.xOffset;
                placed.rotated = true;
                advance = g.xAdvance;
            } else {
                placed.x = pen + g.xOffset;
                placed.y = -g.yOffset;
                advance = g.xAdvance;
            }
            pen += advance;
            if (anyNonBlank && g.cluster <= lastNonBlank)
                line->alignAdvance = std::max(line->alignAdvance, pen);
            if (outline->empty())
                continue;
            const REAL* b = outline->box;
            if (placed.rotated)
                growInk(*line, placed.x + b[1], placed.y + b[0], placed.x + b[3], placed.y + b[2]);
            else
                growInk(*line, placed.x + b[0], placed.y - b[3], placed.x + b[2], placed.y - b[1]);
            line->glyphs.push_back(placed);
        }
    }
    line->boundaries[length] = pen;
    return line;
}

} // namespace

std::shared_ptr<const ShapedLine> shapeLine(const std::shared_ptr<FontFace>& primary, int style, bool vertical,
                                            const char16_t* text, std::size_t length)
{
    style &= FontStyleBoldItalic;
    ShapeCache& c = cache();
    const std::size_t hash = hashText(text, length, primary.get(), style, vertical);
    auto range = c.lines.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        const ShapedLine& line = *it->second;
        if (line.primary == primary.get() && line.style == style && line.vertical == vertical &&
            line.text.size() == length && std::memcmp(line.text.data(), text, length * sizeof(char16_t)) == 0)
            return it->second;
    }
    std::shared_ptr<ShapedLine> line = shapeNewLine(primary, style, vertical, text, length);
    line->hash = hash;
    if (c.lines.size() >= kMaxCachedLines || c.units >= kMaxCachedUnits) {
        c.lines.clear();
        c.units = 0;
    }
    c.units += length;
    c.lines.emplace(hash, line);
    return line;
}

namespace {

// Where a wrapped line may end: after a run of blanks, and before or after an upright (CJK) character.
bool breaksAfter(const std::u16string& text, std::size_t i)
{
    if (i + 1 >= text.size())
        return true;
    const char16_t c = text[i], next = text[i + 1];
    if (isBlank(c) && !isBlank(next))
        return true;
    if (isBlank(next))
        return false;
    return (isUpright(c) && !(c >= 0xD800 && c <= 0xDBFF)) || isUpright(next);
}

// Splits a paragraph into pieces that fit `extent` em units along the line, keeping blanks at the
// end of the piece they follow (they take no part in its length).
void wrapParagraph(const std::shared_ptr<FontFace>& primary, int style, bool vertical, const char16_t* text,
                   std::size_t length, REAL extent, std::vector<std::shared_ptr<const ShapedLine>>& out)
{
    std::shared_ptr<const ShapedLine> whole = shapeLine(primary, style, vertical, text, length);
    if (whole->alignAdvance <= extent) {
        out.push_back(whole);
        return;
    }
    const std::vector<REAL>& pens = whole->boundaries;
    const std::u16string& s = whole->text;
    std::size_t start = 0;
    while (start < length) {
        const REAL origin = pens[start];
        std::size_t lastFit = 0;     // end of the last break opportunity that fits
        std::size_t lastCluster = 0; // end of the last cluster that fits
        REAL inkEnd = origin;        // pen after the last non-blank so far
        for (std::size_t i = start; i < length; ++i) {
            if (pens[i + 1] < 0)
                continue; // inside a cluster
            if (!isBlank(s[i]))
                inkEnd = pens[i + 1];
            if (inkEnd - origin > extent && lastCluster != 0)
                break;
            lastCluster = i + 1;
            if (breaksAfter(s, i))
                lastFit = i + 1;
        }
        std::size_t end = lastFit != 0 ? lastFit : (lastCluster != 0 ? lastCluster : length);
        // Blanks after the chosen end stay with this piece.
        while (end < length && isBlank(s[end]))
            ++end;
        out.push_back(shapeLine(primary, style, vertical, text + start, end - start));
        start = end;
    }
}

} // namespace

Status layoutText(const char16_t* text, int length, const FontFamily* family, int style,
                  const StringFormat* format, REAL wrapExtent, TextLayout* out)
{
    if (!text || length < -1 || !family || !out)
        return InvalidParameter;
    if (!family->IsAvailable())
        return InvalidParameter;
    const std::shared_ptr<FontFace>& face = family->faces()->face(style);
    if (!face)
        return FontFamilyNotFound;
    const std::size_t n = length < 0 ? std::char_traits<char16_t>::length(text) : std::size_t(length);

    const FaceMetrics& m = face->metrics();
    out->lines.clear();
    out->vertical = format && format->isVertical();
    out->underline = (style & FontStyleUnderline) != 0;
    out->alignment = format ? format->GetAlignment() : StringAlignmentNear;
    out->lineAlignment = format ? format->GetLineAlignment() : StringAlignmentNear;
    out->ascent = m.ascent;
    out->lineSpacing = m.ascent + m.descent + m.lineGap;
    out->centreShift = out->lineSpacing * 0.5f;
    out->underlineThickness = m.underlineThickness;
    if (out->vertical)
        out->underlineTop = m.underlinePosition - m.underlineThickness * 0.5f - (m.ascent - m.descent) * 0.5f;
    else
        out->underlineTop = -(m.underlinePosition + m.underlineThickness * 0.5f);

    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        const bool atEnd = i >= n;
        if (!atEnd && !(text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n'))
            continue;
        if (wrapExtent > 0)
            wrapParagraph(face, style, out->vertical, text + start, i - start, wrapExtent, out->lines);
        else
            out->lines.push_back(shapeLine(face, style, out->vertical, text + start, i - start));
        if (atEnd)
            break;
        start = i + 2;
        ++i;
    }
    return Ok;
}

RectF TextLayout::bounds(REAL scale, const RectF& layoutRect) const
{
    REAL box[4] = {0, 0, 0, 0};
    bool any = false;
    auto grow = [&](REAL x0, REAL y0, REAL x1, REAL y1) {
        if (!any) {
            box[0] = x0, box[1] = y0, box[2] = x1, box[3] = y1;
            any = true;
            return;
        }
        box[0] = std::min(box[0], x0);
        box[1] = std::min(box[1], y0);
        box[2] = std::max(box[2], x1);
        box[3] = std::max(box[3], y1);
    };
    place(
        scale, layoutRect,
        [&](const ShapedLine& line, const std::shared_ptr<const ShapedLine>&, REAL x, REAL y) {
            if (line.hasInk)
                grow(x + line.ink[0] * scale, y + line.ink[1] * scale, x + line.ink[2] * scale,
                     y + line.ink[3] * scale);
        },
        [&](REAL x, REAL y, REAL w, REAL h) { grow(x, y, x + w, y + h); });
    if (!any)
        return RectF();
    return RectF(box[0], box[1], box[2] - box[0], box[3] - box[1]);
}

} // namespace Gdiplus
