#include "edit/Composition.h"

#include "platform/win/Utf.h"

#include <algorithm>

namespace {

using qvtx::win::isHighSurrogate;
using qvtx::win::isLowSurrogate;

// Whether `i` stands between two code points of `t` (0 and its length do).
bool OnCodePoint(const std::u16string& t, int i)
{
    return i <= 0 || static_cast<std::size_t>(i) >= t.size() ||
           !(isHighSurrogate(t[std::size_t(i) - 1]) && isLowSurrogate(t[std::size_t(i)]));
}

} // namespace

const char* CompositionProblem(Composition* c)
{
    const std::u16string& t = c->text;
    if (t.size() > std::size_t(kMaxEditTextLength))
        return "the composition is longer than a box's text may be";
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] < 0x20 || (t[i] >= 0x7F && t[i] <= 0x9F))
            return "the composition holds a control character";
        if (isHighSurrogate(t[i]) && i + 1 < t.size() && isLowSurrogate(t[i + 1]))
            ++i;
        else if (isHighSurrogate(t[i]) || isLowSurrogate(t[i]))
            return "the composition holds half a surrogate pair";
    }
    const int length = static_cast<int>(t.size());
    if (c->caret == -1)
        c->caret = length;
    if (c->caret < 0 || c->caret > length || !OnCodePoint(t, c->caret))
        return "the caret is not between two characters of the composition";
    if (c->segmentLength == 0) {
        c->segmentStart = 0;
        return nullptr;
    }
    if (c->segmentStart < 0 || c->segmentLength < 0 || c->segmentStart > length ||
        c->segmentLength > length - c->segmentStart || !OnCodePoint(t, c->segmentStart) ||
        !OnCodePoint(t, c->segmentStart + c->segmentLength))
        return "the segment is not a part of the composition";
    return nullptr;
}

std::optional<ComposedText> ComposeAtCaret(std::u16string_view text, int caret, int anchor, const Composition& c)
{
    const int p = CaretBetweenCharacters(text, caret);
    const int a = anchor < 0 || static_cast<std::size_t>(anchor) > text.size() ? p : CaretBetweenCharacters(text, anchor);
    const int from = std::min(p, a), to = std::max(p, a);
    if (text.size() - std::size_t(to - from) + c.text.size() > std::size_t(kMaxEditTextLength))
        return std::nullopt;
    ComposedText shown;
    shown.text.reserve(text.size() - std::size_t(to - from) + c.text.size());
    shown.text.append(text.substr(0, std::size_t(from))).append(c.text).append(text.substr(std::size_t(to)));
    const int length = static_cast<int>(c.text.size());
    shown.caret = from + std::clamp(c.caret, 0, length);
    shown.underline = {from, from + length};
    if (c.segmentLength > 0)
        shown.segment = {from + c.segmentStart, from + c.segmentStart + c.segmentLength};
    return shown;
}
