#include "platform/gfx/IcuBidi.h"

#include "platform/gfx/Startup.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <climits>

namespace Gdiplus {

namespace {

static_assert(sizeof(UChar) == sizeof(char16_t), "ICU's units are UTF-16 units");

// One object serves every paragraph; it keeps its storage between calls.
UBiDi* paragraph = nullptr;

void closeParagraph()
{
    ubidi_close(paragraph);
    paragraph = nullptr;
}

UBiDi* bidiObject()
{
    if (!paragraph) {
        paragraph = ubidi_open();
        if (!paragraph)
            return nullptr;
        registerShutdownHandler(closeParagraph);
    }
    return paragraph;
}

char32_t codePointAt(const char16_t* text, std::size_t length, std::size_t* i)
{
    const char16_t c = text[*i];
    if (c >= 0xD800 && c <= 0xDBFF && *i + 1 < length && text[*i + 1] >= 0xDC00 && text[*i + 1] <= 0xDFFF) {
        const char32_t v = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[*i + 1]) - 0xDC00);
        *i += 2;
        return v;
    }
    *i += 1;
    return c;
}

// Whether a character can take any unit of an otherwise left-to-right paragraph off level 0.
bool turnsDirection(char32_t c)
{
    switch (u_charDirection(UChar32(c))) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_ARABIC_NUMBER:
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
    case U_LEFT_TO_RIGHT_ISOLATE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE:
    case U_POP_DIRECTIONAL_ISOLATE:
        return true;
    default:
        return false;
    }
}

// Every character that can turn the direction lies in these ranges: the blocks of the
// right-to-left scripts and their presentation forms, and the directional marks and controls.
bool mayTurnDirection(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

} // namespace

bool runsLeftToRight(const char16_t* text, std::size_t length)
{
    for (std::size_t i = 0; i < length;) {
        if (text[i] < 0x590) {
            ++i;
            continue;
        }
        const char32_t c = codePointAt(text, length, &i);
        if (mayTurnDirection(c) && turnsDirection(c))
            return false;
    }
    return true;
}

namespace {

// Embedding controls and boundary neutrals, which the algorithm takes out before it resolves levels.
bool removedByRules(char32_t c)
{
    switch (u_charDirection(UChar32(c))) {
    case U_BOUNDARY_NEUTRAL:
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
        return true;
    default:
        return false;
    }
}

// Units the algorithm removed have no level of their own: they take their neighbour's, so that
// they never cut a run of another level in two.
void levelRemovedUnits(const char16_t* text, std::size_t length, std::uint8_t paragraphLevel, std::uint8_t* levels)
{
    std::size_t pending = 0; // removed units at the start, before any other unit
    bool seen = false;
    for (std::size_t i = 0; i < length;) {
        const std::size_t start = i;
        const bool removed = removedByRules(codePointAt(text, length, &i));
        for (std::size_t u = start; u < i; ++u) {
            if (!removed) {
                if (!seen)
                    std::fill(levels, levels + pending, levels[u]);
                seen = true;
            } else if (seen) {
                levels[u] = levels[start - 1];
            } else {
                pending = u + 1;
            }
        }
    }
    if (!seen)
        std::fill(levels, levels + length, paragraphLevel);
}

bool trailsLine(char32_t c)
{
    switch (u_charDirection(UChar32(c))) {
    case U_WHITE_SPACE_NEUTRAL:
    case U_LEFT_TO_RIGHT_ISOLATE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE:
    case U_POP_DIRECTIONAL_ISOLATE:
        return true;
    default:
        return removedByRules(c);
    }
}

} // namespace

bool resolveBidiLevels(const char16_t* text, std::size_t length, ParagraphDirection direction,
                       std::vector<std::uint8_t>* levels, std::uint8_t* paragraphLevel)
{
    levels->clear();
    *paragraphLevel = 0;
    if (direction != ParagraphDirection::RightToLeft && runsLeftToRight(text, length))
        return false;
    UBiDi* bidi = bidiObject();
    if (!bidi || length > std::size_t(INT32_MAX))
        return false;
    const UBiDiLevel asked = direction == ParagraphDirection::Auto          ? UBIDI_DEFAULT_LTR
                             : direction == ParagraphDirection::RightToLeft ? 1
                                                                            : 0;
    UErrorCode status = U_ZERO_ERROR;
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text), int32_t(length), asked, nullptr, &status);
    const UBiDiLevel* resolved = U_SUCCESS(status) ? ubidi_getLevels(bidi, &status) : nullptr;
    bool leavesZero = false;
    if (U_SUCCESS(status) && resolved) {
        levels->assign(resolved, resolved + length);
        *paragraphLevel = ubidi_getParaLevel(bidi);
        // The text's end is that of its last paragraph, which has a level of its own.
        UBiDiLevel lastLevel = *paragraphLevel;
        const int32_t paragraphs = ubidi_countParagraphs(bidi);
        int32_t from = 0, to = 0;
        if (paragraphs > 1)
            ubidi_getParagraphByIndex(bidi, paragraphs - 1, &from, &to, &lastLevel, &status);
        levelRemovedUnits(text, length, *paragraphLevel, levels->data());
        resetTrailingWhitespace(text, length, lastLevel, levels->data());
        for (std::uint8_t level : *levels)
            leavesZero = leavesZero || level != 0;
    }
    // The object must not keep a pointer to text it does not own.
    static const UChar none[1] = {0};
    status = U_ZERO_ERROR;
    ubidi_setPara(bidi, none, 0, 0, nullptr, &status);
    if (!leavesZero) {
        levels->clear();
        *paragraphLevel = 0;
    }
    return leavesZero;
}

void resetTrailingWhitespace(const char16_t* line, std::size_t length, std::uint8_t paragraphLevel,
                             std::uint8_t* levels)
{
    std::size_t end = length;
    while (end > 0) {
        std::size_t start = end - 1;
        if (start > 0 && line[start] >= 0xDC00 && line[start] <= 0xDFFF && line[start - 1] >= 0xD800 &&
            line[start - 1] <= 0xDBFF)
            --start;
        std::size_t at = start;
        if (!trailsLine(codePointAt(line, length, &at)))
            break;
        for (std::size_t i = start; i < end; ++i)
            levels[i] = paragraphLevel;
        end = start;
    }
}

std::vector<int> visualRunOrder(const std::uint8_t* levels, std::size_t count)
{
    std::vector<int> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = int(i);
    if (count > 1 && count <= std::size_t(INT32_MAX))
        ubidi_reorderVisual(levels, int32_t(count), order.data());
    return order;
}

} // namespace Gdiplus
