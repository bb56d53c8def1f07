#include "platform/gfx/TextLayout.h"

#include "platform/gfx/FamilyFaces.h"
#include "platform/gfx/FontFamily.h"
#include "platform/gfx/IcuBidi.h"
#include "platform/gfx/IcuLineBreak.h"
#include "platform/gfx/IcuVertical.h"
#include "platform/gfx/Startup.h"

#include <hb.h>
#include <unicode/uchar.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace Gdiplus {

bool isLayoutBlank(char32_t c)
{
    return c == 0x20 || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F ||
           c == 0x205F || c == 0xFEFF || c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool glyphInkBox(const PlacedGlyph& g, REAL box[4])
{
    if (!g.outline->hasInk())
        return false;
    const REAL* b = g.outline->box;
    if (g.rotated) {
        box[0] = g.x + b[1], box[1] = g.y + b[0], box[2] = g.x + b[3], box[3] = g.y + b[2];
    } else {
        box[0] = g.x + b[0], box[1] = g.y - b[3], box[2] = g.x + b[2], box[3] = g.y - b[1];
    }
    return true;
}

void uniteBox(REAL box[4], bool* any, const REAL other[4])
{
    if (!*any) {
        std::copy(other, other + 4, box);
        *any = true;
        return;
    }
    box[0] = std::min(box[0], other[0]);
    box[1] = std::min(box[1], other[1]);
    box[2] = std::max(box[2], other[2]);
    box[3] = std::max(box[3], other[3]);
}

namespace {

// Characters that follow their base into its run whatever face has them.
bool joinsPrevious(char32_t c)
{
    if (isLayoutBlank(c) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200C || c == 0x200D)
        return true;
    // No mark comes before the combining diacritical marks.
    if (c < 0x300)
        return false;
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
    // The line shaped last: the next text often shares its beginning (prefix searches, typing).
    std::shared_ptr<const ShapedLine> last;
};

ShapeCache* shapeCache = nullptr;

} // namespace

void releaseShapedLines()
{
    delete shapeCache;
    shapeCache = nullptr;
}

namespace {

ShapeCache& cache()
{
    if (!shapeCache) {
        shapeCache = new ShapeCache;
        registerCacheHandler(releaseShapedLines);
    }
    return *shapeCache;
}

// The fitting search measures many distinct texts; past these limits the cache starts over.
constexpr std::size_t kMaxCachedLines = 16384;
constexpr std::size_t kMaxCachedUnits = std::size_t(1) << 18;
// A shaped beginning is taken over only this many units before the texts part, farther than any
// contextual substitution or kerning of the fonts in use looks ahead.
constexpr std::size_t kReshapeMargin = 16;

struct Run {
    std::size_t start;
    std::size_t end;
    std::uint16_t face;
    bool upright;
    std::uint8_t level = 0;   // lines with right-to-left text: the run's embedding level
    hb_script_t script = HB_SCRIPT_INVALID; // and its script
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

std::uint16_t faceIndex(ShapedLine& line, const std::shared_ptr<FontFace>& face)
{
    for (std::size_t i = 0; i < line.faces.size(); ++i)
        if (line.faces[i] == face)
            return std::uint16_t(i);
    line.faces.push_back(face);
    return std::uint16_t(line.faces.size() - 1);
}

// How many glyphs of `previous` a line of `text` can take over unchanged, and the unit where
// shaping resumes: the start of the last cluster that may be cut before, well ahead of where the
// two texts part.
std::size_t reusableGlyphs(const ShapedLine& previous, const char16_t* text, std::size_t length,
                           std::size_t* resume)
{
    const std::size_t common = std::min(previous.text.size(), length);
    std::size_t same = 0;
    while (same < common && previous.text[same] == text[same])
        ++same;
    if (same < 2 * kReshapeMargin)
        return 0;
    const std::vector<PlacedGlyph>& glyphs = previous.glyphs;
    for (std::size_t g = 1; g < glyphs.size(); ++g)
        if (glyphs[g].cluster < glyphs[g - 1].cluster)
            return 0; // right-to-left runs: clusters do not grow with the glyphs
    for (std::size_t g = glyphs.size(); g-- > 1;) {
        const PlacedGlyph& glyph = glyphs[g];
        if (glyph.cluster + kReshapeMargin <= same && glyph.safeBefore && glyphs[g - 1].cluster < glyph.cluster) {
            *resume = glyph.cluster;
            return g;
        }
    }
    return 0;
}

// A line with right-to-left text, placed in the order it is drawn: its boundaries become the
// advances of the clusters before each unit in logical order (what wrapping measures), and the line
// moves so that its characters up to `end` start at the origin; the blanks at its logical end stand
// at its left when the paragraph runs right to left.
void placeBidiLine(ShapedLine& line, std::size_t end)
{
    const std::size_t length = line.text.size();
    std::vector<REAL> advances(length, 0);
    std::vector<bool> starts(length, false);
    for (const PlacedGlyph& g : line.glyphs) {
        if (g.cluster < length) {
            advances[g.cluster] += g.advance;
            starts[g.cluster] = true;
        }
    }
    REAL sum = 0;
    for (std::size_t u = 0; u < length; ++u) {
        if (starts[u]) {
            line.boundaries[u] = sum;
            sum += advances[u];
        }
    }
    line.boundaries[length] = sum;
    REAL left = 0;
    bool any = false;
    for (const PlacedGlyph& g : line.glyphs) {
        if (g.cluster < end) {
            left = any ? std::min(left, g.penAfter - g.advance) : g.penAfter - g.advance;
            any = true;
        }
    }
    if (!any || left == 0)
        return;
    for (PlacedGlyph& g : line.glyphs) {
        g.x -= left;
        g.penAfter -= left;
    }
}

// Every character shown as an emoji by default lies in these two ranges.
bool mayBeEmoji(char32_t c)
{
    return (c >= 0x231A && c <= 0x2B55) || (c >= 0x1F000 && c <= 0x1FAFF);
}

// Whether a character asks to be drawn as an emoji in colour: by its default presentation, or by
// the emoji presentation selector, a skin-tone modifier or a keycap after it. The text
// presentation selector asks for the opposite.
bool prefersColor(char32_t c, char32_t next)
{
    if (next == 0xFE0E)
        return false;
    if (next == 0xFE0F)
        return u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI);
    if (next >= 0x1F3FB && next <= 0x1F3FF && u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_MODIFIER_BASE))
        return true;
    return mayBeEmoji(c) && u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION);
}

// The script each unit is shaped in: its own, or for characters common to scripts (digits, blanks,
// punctuation, marks) that of the character before them, else of the first one after them.
std::vector<hb_script_t> unitScripts(const char16_t* text, std::size_t length)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(length, HB_SCRIPT_COMMON);
    hb_script_t current = HB_SCRIPT_INVALID;
    std::size_t firstKnown = length;
    for (std::size_t i = 0; i < length;) {
        std::size_t units = 1;
        const hb_script_t script = hb_unicode_script(unicode, decodeAt(text, length, i, &units));
        const bool common = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
        if (!common) {
            current = script;
            firstKnown = std::min(firstKnown, i);
        }
        for (std::size_t u = i; u < i + units; ++u)
            scripts[u] = current;
        i += units;
    }
    const hb_script_t first = firstKnown < length ? scripts[firstKnown] : HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < firstKnown; ++i)
        scripts[i] = first;
    return scripts;
}

std::shared_ptr<ShapedLine> shapeNewLine(const std::shared_ptr<FontFace>& primary, int style, bool vertical,
                                         const char16_t* text, std::size_t length, const ShapedLine* previous,
                                         LineDirection direction)
{
    auto line = std::make_shared<ShapedLine>();
    line->primary = primary.get();
    line->style = style;
    line->vertical = vertical;
    line->text.assign(text, length);
    line->faces.push_back(primary);
    line->direction = std::move(direction);
    const std::vector<std::uint8_t>& levels = line->direction.levels;
    // A line with right-to-left text is cut into runs of one level and script too, each shaped in
    // its direction, and the runs are drawn in the order the bidirectional algorithm gives.
    const bool bidi = !levels.empty();

    // Shaping sees control characters as zero-width invisible ones and tabs as blanks; the units
    // keep their places, so clusters still index the line.
    std::u16string shaped(text, length);
    for (char16_t& c : shaped) {
        if (c == u'\t')
            c = u' ';
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            c = 0x200B;
    }
    const std::vector<hb_script_t> scripts = bidi ? unitScripts(text, length) : std::vector<hb_script_t>();

    std::vector<Run> runs;
    std::size_t resume = 0;
    const std::size_t kept = previous && !bidi ? reusableGlyphs(*previous, text, length, &resume) : 0;
    REAL pen = 0;
    if (kept > 0) {
        line->faces = previous->faces;
        line->glyphs.assign(previous->glyphs.begin(), previous->glyphs.begin() + std::ptrdiff_t(kept));
        line->boundaries.assign(previous->boundaries.begin(), previous->boundaries.begin() + std::ptrdiff_t(resume));
        line->boundaries.resize(length + 1, -1);
        const PlacedGlyph& before = line->glyphs.back();
        pen = before.penAfter;
        // The run that was cut goes on from the resume point.
        runs.push_back({resume, resume, before.face, vertical && !before.rotated});
    } else {
        line->boundaries.assign(length + 1, -1);
    }

    // Runs of one face and orientation (and level and script); marks and blanks stay with the run
    // they follow.
    for (std::size_t i = resume; i < length;) {
        std::size_t units = 1;
        const char32_t c = decodeAt(shaped.data(), length, i, &units);
        const std::uint8_t level = bidi ? levels[i] : 0;
        const hb_script_t script = bidi ? scripts[i] : HB_SCRIPT_INVALID;
        // A blank after an emoji is the text's blank, not the emoji font's.
        if (!runs.empty() && joinsPrevious(c) && runs.back().level == level &&
            !(isLayoutBlank(c) && line->faces[runs.back().face]->hasColor())) {
            runs.back().end = i + units;
            i += units;
            continue;
        }
        const bool upright = vertical && standsUpright(c);
        std::uint16_t face = 0;
        // Only emoji, and characters before a presentation selector or a skin tone (whose first
        // unit is 0xD83C), may ask for colour.
        std::shared_ptr<FontFace> color;
        const char16_t after = i + units < length ? shaped[i + units] : 0;
        if (mayBeEmoji(c) || after == 0xFE0E || after == 0xFE0F || after == 0xD83C) {
            std::size_t nextUnits = 0;
            const char32_t next = after ? decodeAt(shaped.data(), length, i + units, &nextUnits) : 0;
            if (prefersColor(c, next))
                color = colorFace(c);
        }
        if (color) {
            face = faceIndex(*line, color);
        } else if (!primary->hasCharacter(c) && !isLayoutBlank(c)) {
            if (!runs.empty() && line->faces[runs.back().face]->hasCharacter(c)) {
                face = runs.back().face;
            } else if (std::shared_ptr<FontFace> fallback = fallbackFace(c, style)) {
                face = faceIndex(*line, fallback);
            }
        }
        if (!runs.empty() && runs.back().face == face && runs.back().upright == upright &&
            runs.back().level == level && runs.back().script == script)
            runs.back().end = i + units;
        else
            runs.push_back({i, i + units, face, upright, level, script});
        i += units;
    }

    const REAL mid = (primary->metrics().ascent - primary->metrics().descent) * 0.5f;
    auto shapeRun = [&](const Run& run, std::vector<ShapedGlyph>& out) {
        RunDirection how;
        how.vertical = run.upright;
        if (bidi) {
            how.known = true;
            how.rightToLeft = (run.level & 1) != 0;
            how.script = std::uint32_t(run.script);
        }
        line->faces[run.face]->shape(shaped.data(), int(length), int(run.start), int(run.end - run.start), how, out);
    };
    auto placeRun = [&](const Run& run, const std::vector<ShapedGlyph>& glyphs) {
        FontFace& face = *line->faces[run.face];
        const FaceMetrics& fm = face.metrics();
        for (const ShapedGlyph& g : glyphs) {
            if (!bidi && g.cluster < length && line->boundaries[g.cluster] < 0)
                line->boundaries[g.cluster] = pen;
            const GlyphOutline& outline = face.outline(g.glyph);
            line->hasColor = line->hasColor || outline.isColor();
            PlacedGlyph placed{&outline, 0, 0, 0, g.cluster, run.face, false, !g.unsafeToBreak, g.xAdvance, g.xOffset};
            REAL advance;
            if (run.upright) {
                // Top to bottom, centred on the column's centre line; the baseline divides the
                // vertical advance as the face's ascent and descent divide its height.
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
            placed.penAfter = pen;
            line->glyphs.push_back(placed);
        }
    };
    line->glyphs.reserve(line->glyphs.size() + length);
    if (!bidi) {
        // Left to right, each run is placed as it is shaped.
        std::vector<ShapedGlyph> glyphs;
        for (const Run& run : runs) {
            if (run.end == run.start)
                continue;
            glyphs.clear();
            shapeRun(run, glyphs);
            placeRun(run, glyphs);
        }
    } else {
        // Every run shaped, then placed in the order the algorithm draws them.
        std::vector<std::vector<ShapedGlyph>> shapedRuns(runs.size());
        std::vector<std::uint8_t> runLevels(runs.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            runLevels[r] = runs[r].level;
            if (runs[r].end > runs[r].start)
                shapeRun(runs[r], shapedRuns[r]);
        }
        for (int r : visualRunOrder(runLevels.data(), runLevels.size()))
            placeRun(runs[std::size_t(r)], shapedRuns[std::size_t(r)]);
    }
    line->boundaries[length] = pen;

    // Trailing blanks take no part in the line's length.
    std::size_t end = length;
    while (end > 0 && isLayoutBlank(text[end - 1]))
        --end;
    if (bidi)
        placeBidiLine(*line, end);
    line->simple = !vertical && !bidi && line->faces.size() == 1;
    REAL* ink = line->ink;
    for (std::size_t i = 0; i < line->glyphs.size(); ++i) {
        const PlacedGlyph& g = line->glyphs[i];
        if (i > 0 && g.cluster < line->glyphs[i - 1].cluster)
            line->simple = false;
        if (end > 0 && g.cluster < end)
            line->alignAdvance = std::max(line->alignAdvance, g.penAfter);
        REAL box[4];
        if (glyphInkBox(g, box))
            uniteBox(ink, &line->hasInk, box);
    }
    return line;
}

} // namespace

namespace {

// The cached line of `text` for the face and style: one whose direction was resolved from its own
// text when `direction` is null, else one with that direction.
std::shared_ptr<const ShapedLine> cachedLine(const ShapeCache& c, std::size_t hash, const FontFace* primary, int style,
                                             bool vertical, const char16_t* text, std::size_t length,
                                             const LineDirection* direction)
{
    auto range = c.lines.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        const ShapedLine& line = *it->second;
        if (line.primary == primary && line.style == style && line.vertical == vertical &&
            line.text.size() == length && std::memcmp(line.text.data(), text, length * sizeof(char16_t)) == 0 &&
            (direction ? line.direction.paragraphLevel == direction->paragraphLevel &&
                             line.direction.levels == direction->levels
                       : line.ownParagraph))
            return it->second;
    }
    return nullptr;
}

std::shared_ptr<const ShapedLine> newLine(ShapeCache& c, std::size_t hash, const std::shared_ptr<FontFace>& primary,
                                          int style, bool vertical, const char16_t* text, std::size_t length,
                                          LineDirection direction, bool ownParagraph)
{
    const ShapedLine* previous = c.last.get();
    if (previous && (previous->primary != primary.get() || previous->style != style ||
                     previous->vertical != vertical || !previous->direction.levels.empty()))
        previous = nullptr;
    auto line = shapeNewLine(primary, style, vertical, text, length, previous, std::move(direction));
    line->ownParagraph = ownParagraph;
    if (c.lines.size() >= kMaxCachedLines || c.units >= kMaxCachedUnits) {
        c.lines.clear();
        c.units = 0;
    }
    c.units += length;
    c.lines.emplace(hash, line);
    c.last = line;
    return line;
}

} // namespace

std::shared_ptr<const ShapedLine> shapeLine(const std::shared_ptr<FontFace>& primary, int style, bool vertical,
                                            const char16_t* text, std::size_t length)
{
    style &= FontStyleBoldItalic;
    ShapeCache& c = cache();
    const std::size_t hash = hashText(text, length, primary.get(), style, vertical);
    if (std::shared_ptr<const ShapedLine> line = cachedLine(c, hash, primary.get(), style, vertical, text, length, nullptr))
        return line;
    LineDirection direction;
    if (!vertical)
        resolveBidiLevels(text, length, ParagraphDirection::Auto, &direction.levels, &direction.paragraphLevel);
    return newLine(c, hash, primary, style, vertical, text, length, std::move(direction), true);
}

std::shared_ptr<const ShapedLine> shapeLine(const std::shared_ptr<FontFace>& primary, int style, bool vertical,
                                            const char16_t* text, std::size_t length, LineDirection direction)
{
    style &= FontStyleBoldItalic;
    ShapeCache& c = cache();
    const std::size_t hash = hashText(text, length, primary.get(), style, vertical);
    if (std::shared_ptr<const ShapedLine> line =
            cachedLine(c, hash, primary.get(), style, vertical, text, length, &direction))
        return line;
    return newLine(c, hash, primary, style, vertical, text, length, std::move(direction), false);
}

LineMetrics metricsOf(const ShapedLine& line)
{
    LineMetrics m;
    std::copy(line.ink, line.ink + 4, m.ink);
    m.hasInk = line.hasInk;
    m.alignAdvance = line.alignAdvance;
    return m;
}

namespace {

// How many bits after the binary point a float needs: it is a whole multiple of 2^-bits (none will
// do for infinities).
int fractionBits(REAL v)
{
    static_assert(sizeof(REAL) == 4 && std::numeric_limits<REAL>::is_iec559, "REAL is an IEEE single");
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    int exponent = int(bits >> 23) & 0xFF;
    std::uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent == 0xFF)
        return std::numeric_limits<int>::max() / 2;
    if (exponent == 0 && mantissa == 0)
        return 0;
    if (exponent == 0)
        exponent = 1;
    else
        mantissa |= 0x800000;
    // v is mantissa x 2^(exponent - 150).
    return std::max(0, 150 - exponent - __builtin_ctz(mantissa));
}

// The greatest of values[from, to), to > from, four at a time.
REAL greatestOf(const REAL* values, std::size_t from, std::size_t to)
{
    REAL most = values[from];
    std::size_t i = from + 1;
#if defined(__SSE2__)
    if (to - i >= 4) {
        __m128 m = _mm_loadu_ps(values + i);
        for (i += 4; i + 4 <= to; i += 4)
            m = _mm_max_ps(m, _mm_loadu_ps(values + i));
        m = _mm_max_ps(m, _mm_movehl_ps(m, m));
        m = _mm_max_ps(m, _mm_shuffle_ps(m, m, 1));
        most = std::max(most, _mm_cvtss_f32(m));
    }
#endif
    for (; i < to; ++i)
        most = std::max(most, values[i]);
    return most;
}

} // namespace

LinePieces::LinePieces(const ShapedLine& line) : simple_(line.simple)
{
    if (!simple_)
        return;
    const std::size_t length = line.text.size(), n = line.glyphs.size();
    constexpr REAL inf = std::numeric_limits<REAL>::infinity();
    for (std::vector<REAL>* v : {&advance_, &offset_, &left_, &top_, &right_, &bottom_})
        v->resize(n);
    // When every advance, offset and ink edge is a whole multiple of 2^-bits and their magnitudes
    // add up to less than half of 2^digits such steps, every sum and difference of them that a piece
    // takes is a float exactly, in any order.
    int bits = 0;
    double advances = 0, reach = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const PlacedGlyph& g = line.glyphs[i];
        const REAL* b = g.outline->box;
        advance_[i] = g.advance;
        offset_[i] = g.offset;
        bits = std::max({bits, fractionBits(g.advance), fractionBits(g.offset)});
        advances += std::fabs(g.advance);
        double widest = std::fabs(g.offset);
        if (g.outline->hasInk()) {
            left_[i] = b[0], top_[i] = g.y - b[3], right_[i] = b[2], bottom_[i] = g.y - b[1];
            bits = std::max({bits, fractionBits(b[0]), fractionBits(b[2])});
            widest += std::max(std::fabs(b[0]), std::fabs(b[2]));
        } else {
            left_[i] = top_[i] = inf;
            right_[i] = bottom_[i] = -inf;
        }
        reach = std::max(reach, widest);
    }
    exact_ = std::ldexp(2 * (advances + reach), bits) < std::ldexp(1.0, std::numeric_limits<REAL>::digits);
    if (exact_) {
        pen_.resize(n + 1);
        edges_.resize(4 * n);
        pen_[0] = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const REAL x = pen_[i] + offset_[i];
            pen_[i + 1] = pen_[i] + advance_[i];
            REAL* e = &edges_[4 * i];
            e[0] = x + left_[i];
            e[1] = top_[i];
            e[2] = -(x + right_[i]);
            e[3] = -bottom_[i];
        }
    }

    firstGlyph_.assign(length + 1, std::uint32_t(n));
    cut_.assign(length + 1, false);
    inkedEnd_.assign(length + 1, 0);
    // Clusters rise along a simple line: the first glyph at or after each unit, walking back.
    std::size_t g = n;
    for (std::size_t u = length + 1; u-- > 0;) {
        while (g > 0 && line.glyphs[g - 1].cluster >= u)
            --g;
        firstGlyph_[u] = std::uint32_t(g);
        // A cut must fall at the start of a cluster that shaping may be cut before.
        cut_[u] = u == 0 || u == length || (g < n && line.glyphs[g].cluster == u && line.glyphs[g].safeBefore);
    }
    for (std::size_t u = 1; u <= length; ++u)
        inkedEnd_[u] = isLayoutBlank(line.text[u - 1]) ? inkedEnd_[u - 1] : std::uint32_t(u);
}

bool LinePieces::metrics(std::size_t start, std::size_t end, LineMetrics* out) const
{
    if (!simple_ || start > end || end + 1 > cut_.size() || !cut_[start] || !cut_[end])
        return false;
    // The glyphs of the clusters before the trailing blanks set the advance to align by.
    const std::size_t first = firstGlyph_[start], last = firstGlyph_[end];
    const std::size_t inked = std::max<std::size_t>(inkedEnd_[end], start);
    const std::size_t aligned = inked > start ? firstGlyph_[inked] : first;
    *out = LineMetrics();
    if (exact_)
        take(first, aligned, last, out);
    else
        walk(first, aligned, last, out);
    return true;
}

void LinePieces::take(std::size_t first, std::size_t aligned, std::size_t last, LineMetrics* m) const
{
    const REAL origin = pen_[first];
    if (aligned > first)
        m->alignAdvance = std::max(REAL(0), greatestOf(pen_.data() + 1, first, aligned) - origin);
    if (last == first)
        return;
    // The least of each edge over the piece, its right and bottom edges negated.
    constexpr REAL inf = std::numeric_limits<REAL>::infinity();
    REAL box[4] = {inf, inf, inf, inf};
    const REAL* e = edges_.data();
    std::size_t i = first;
#if defined(__SSE2__)
    __m128 a = _mm_set1_ps(inf), b = a;
    for (; i + 2 <= last; i += 2) {
        a = _mm_min_ps(a, _mm_loadu_ps(e + 4 * i));
        b = _mm_min_ps(b, _mm_loadu_ps(e + 4 * i + 4));
    }
    _mm_storeu_ps(box, _mm_min_ps(a, b));
#endif
    for (; i < last; ++i)
        for (int k = 0; k < 4; ++k)
            box[k] = std::min(box[k], e[4 * i + std::size_t(k)]);
    m->hasInk = box[1] != inf;
    if (!m->hasInk)
        return;
    m->ink[0] = box[0] - origin;
    m->ink[1] = box[1];
    m->ink[2] = -box[2] - origin;
    m->ink[3] = -box[3];
}

void LinePieces::walk(std::size_t first, std::size_t aligned, std::size_t last, LineMetrics* m) const
{
    // The steps of shaping the piece alone: the pen from 0, the same advances and offsets.
    constexpr REAL inf = std::numeric_limits<REAL>::infinity();
    REAL pen = 0, align = 0, box[4] = {inf, inf, -inf, -inf};
    auto step = [&](std::size_t i) {
        const REAL x = pen + offset_[i];
        pen += advance_[i];
        box[0] = std::min(box[0], x + left_[i]);
        box[1] = std::min(box[1], top_[i]);
        box[2] = std::max(box[2], x + right_[i]);
        box[3] = std::max(box[3], bottom_[i]);
    };
    std::size_t i = first;
    for (; i < aligned; ++i) {
        step(i);
        align = std::max(align, pen);
    }
    for (; i < last; ++i)
        step(i);
    m->alignAdvance = align;
    m->hasInk = box[1] != inf;
    if (m->hasInk)
        std::copy(box, box + 4, m->ink);
}

namespace {

// Splits a paragraph into pieces that fit `extent` em units along the line, ending each at the last
// line-break opportunity that fits, or between characters when a word alone is wider than the line.
// Blanks stay at the end of the piece they follow (they take no part in its length).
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
    // A piece keeps the levels its units have in the paragraph, its own end at the paragraph level.
    auto piece = [&](std::size_t from, std::size_t to) {
        LineDirection direction;
        const LineDirection& paragraph = whole->direction;
        if (!paragraph.levels.empty()) {
            direction.paragraphLevel = paragraph.paragraphLevel;
            direction.levels.assign(paragraph.levels.begin() + std::ptrdiff_t(from),
                                    paragraph.levels.begin() + std::ptrdiff_t(to));
            resetTrailingWhitespace(text + from, to - from, paragraph.paragraphLevel, direction.levels.data());
            if (std::all_of(direction.levels.begin(), direction.levels.end(), [](std::uint8_t l) { return l == 0; }))
                direction = LineDirection();
        }
        return shapeLine(primary, style, vertical, text + from, to - from, std::move(direction));
    };
    std::vector<bool> breaks;
    lineBreakOpportunities(s.data(), length, &breaks);
    std::size_t start = 0;
    while (start < length) {
        const REAL origin = pens[start];
        std::size_t lastFit = 0;     // end of the last break opportunity that fits
        std::size_t lastCluster = 0; // end of the last cluster that fits
        REAL inkEnd = origin;        // pen after the last non-blank so far
        for (std::size_t i = start; i < length; ++i) {
            if (pens[i + 1] < 0)
                continue; // inside a cluster
            if (!isLayoutBlank(s[i]))
                inkEnd = pens[i + 1];
            if (inkEnd - origin > extent && lastCluster != 0)
                break;
            lastCluster = i + 1;
            if (breaks[i + 1])
                lastFit = i + 1;
        }
        std::size_t end = lastFit != 0 ? lastFit : (lastCluster != 0 ? lastCluster : length);
        // Blanks after the chosen end stay with this piece.
        while (end < length && isLayoutBlank(s[end]))
            ++end;
        out.push_back(piece(start, end));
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
    out->strikeout = (style & FontStyleStrikeout) != 0;
    out->strikeoutThickness = m.strikeoutThickness;
    if (out->vertical) {
        // Turned clockwise, "up" points right: bars lie at their height across from the column's
        // centre line, which is the middle of the em box.
        const REAL middle = (m.ascent - m.descent) * 0.5f;
        out->underlineTop = m.underlinePosition - m.underlineThickness * 0.5f - middle;
        out->strikeoutTop = m.strikeoutPosition - m.strikeoutThickness - middle;
    } else {
        out->underlineTop = -(m.underlinePosition + m.underlineThickness * 0.5f);
        out->strikeoutTop = -m.strikeoutPosition;
    }
    if (format && (format->GetFormatFlags() & StringFormatFlagsNoWrap))
        wrapExtent = 0;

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
        const REAL other[4] = {x0, y0, x1, y1};
        uniteBox(box, &any, other);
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

namespace Gdiplus {

ScaledBounds::ScaledBounds(const TextLayout& layout, const std::vector<LineMetrics>& lines)
    : lineCount_(lines.size()), ascent_(layout.ascent), underline_(layout.underline), strikeout_(layout.strikeout),
      underlineTop_(layout.underlineTop), underlineThickness_(layout.underlineThickness),
      strikeoutTop_(layout.strikeoutTop), strikeoutThickness_(layout.strikeoutThickness)
{
    // Across, every line starts at the origin: the extremes are those of the em values, since
    // scaling keeps their order. Down, line i lies i line spacings lower.
    const double spacing = layout.lineSpacing;
    // Where line i reaches down, from the layout's top; false when it draws nothing.
    auto extent = [&](std::size_t i, double* top, double* bottom) {
        const LineMetrics& m = lines[i];
        const bool bars = (underline_ || strikeout_) && m.alignAdvance > 0;
        if (!m.hasInk && !bars)
            return false;
        double low = 0, high = 0;
        bool any = false;
        auto take = [&](double y0, double y1) {
            low = any ? std::min(low, y0) : y0;
            high = any ? std::max(high, y1) : y1;
            any = true;
        };
        if (m.hasInk)
            take(m.ink[1], m.ink[3]);
        if (underline_ && bars)
            take(underlineTop_, double(underlineTop_) + underlineThickness_);
        if (strikeout_ && bars)
            take(strikeoutTop_, double(strikeoutTop_) + strikeoutThickness_);
        const double baseline = double(i) * spacing + ascent_;
        *top = baseline + low;
        *bottom = baseline + high;
        return true;
    };
    double top = 0, bottom = 0;
    bool anyDown = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double t = 0, b = 0;
        if (!extent(i, &t, &b))
            continue;
        const LineMetrics& m = lines[i];
        auto across = [&](REAL x0, REAL x1) {
            left_ = anyAcross_ ? std::min(left_, x0) : x0;
            right_ = anyAcross_ ? std::max(right_, x1) : x1;
            anyAcross_ = true;
        };
        if (m.hasInk)
            across(m.ink[0], m.ink[2]);
        if ((underline_ || strikeout_) && m.alignAdvance > 0)
            across(0, m.alignAdvance);
        top = anyDown ? std::min(top, t) : t;
        bottom = anyDown ? std::max(bottom, b) : b;
        anyDown = true;
    }
    // How far placing a line in floats can stray from its place in exact arithmetic, in em units:
    // the offsets of k lines add k roundings of up to k spacings each, and each further step
    // rounds once. Lines nearer the extremes than twice that may hold them at some size.
    const double k = double(lines.size());
    const double slack =
        std::ldexp(k * k * std::fabs(spacing) + 4 * (k * std::fabs(spacing) + std::fabs(ascent_) + 4), -20);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double t = 0, b = 0;
        if (extent(i, &t, &b) && (t <= top + slack || b >= bottom - slack))
            extremes_.push_back({i, lines[i]});
    }
}

void ScaledBounds::grow(const Line& line, REAL scale, REAL across, REAL box[4], bool* any) const
{
    // The steps of TextLayout::place and bounds for one line.
    auto take = [&](REAL y0, REAL y1) {
        box[1] = *any ? std::min(box[1], y0) : y0;
        box[3] = *any ? std::max(box[3], y1) : y1;
        *any = true;
    };
    const LineMetrics& m = line.metrics;
    const REAL length = m.alignAdvance * scale;
    const REAL baseline = across + ascent_ * scale;
    if (m.hasInk)
        take(baseline + m.ink[1] * scale, baseline + m.ink[3] * scale);
    if (underline_ && length > 0) {
        const REAL y = baseline + underlineTop_ * scale;
        take(y, y + underlineThickness_ * scale);
    }
    if (strikeout_ && length > 0) {
        const REAL y = baseline + strikeoutTop_ * scale;
        take(y, y + strikeoutThickness_ * scale);
    }
}

RectF ScaledBounds::at(REAL scale, const std::vector<REAL>& across) const
{
    if (!anyAcross_)
        return RectF();
    REAL box[4] = {left_ * scale, 0, right_ * scale, 0};
    bool any = false;
    for (const Line& line : extremes_)
        grow(line, scale, across[line.index], box, &any);
    return RectF(box[0], box[1], box[2] - box[0], box[3] - box[1]);
}

void lineOffsets(const TextLayout& layout, REAL scale, std::size_t count, std::vector<REAL>* across)
{
    const REAL spacing = layout.lineSpacing * scale;
    std::size_t k = across->size();
    if (k >= count)
        return;
    across->resize(count);
    REAL* at = across->data();
    if (k == 0)
        at[k++] = 0;
    for (; k < count; ++k)
        at[k] = at[k - 1] + spacing;
}

} // namespace Gdiplus
