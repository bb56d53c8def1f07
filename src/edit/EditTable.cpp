#include "edit/EditTable.h"

#include "platform/gfx/IcuBidi.h"
#include "platform/gfx/IcuGraphemes.h"
#include "platform/gfx/IcuWords.h"
#include "platform/win/WinTypes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using Gdiplus::graphemeStarts;

namespace {

// Where the characters of a text start, with its end.
std::vector<bool> CharacterStarts(std::u16string_view t)
{
    std::vector<bool> starts;
    graphemeStarts(t.data(), t.size(), &starts);
    return starts;
}

std::size_t CaretIn(std::u16string_view t, const std::vector<bool>& starts, int caret)
{
    std::size_t p = caret < 0 || static_cast<std::size_t>(caret) > t.size() ? t.size() : static_cast<std::size_t>(caret);
    while (!starts[p])
        ++p;
    return p;
}

// The anchor stands at the caret `p` when none is placed.
std::size_t AnchorIn(std::u16string_view t, const std::vector<bool>& starts, int anchor, std::size_t p)
{
    return anchor < 0 || static_cast<std::size_t>(anchor) > t.size() ? p : CaretIn(t, starts, anchor);
}

std::size_t PreviousStart(const std::vector<bool>& starts, std::size_t p)
{
    while (p > 0 && !starts[--p]) {
    }
    return p;
}

std::size_t NextStart(const std::vector<bool>& starts, std::size_t p)
{
    while (p + 1 < starts.size() && !starts[++p]) {
    }
    return p;
}

std::u16string Encode(char32_t code)
{
    if (code < 0x10000)
        return std::u16string(1, static_cast<char16_t>(code));
    code -= 0x10000;
    // For U+1F600 the rest is 0xF600, which gives 0xD83D and 0xDE00.
    return {static_cast<char16_t>(0xD800 + (code >> 10)), static_cast<char16_t>(0xDC00 + (code & 0x3FF))};
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

EditOutcome Unchanged(std::u16string_view text, int caret, int anchor)
{
    EditOutcome out;
    out.text = std::u16string(text);
    out.caret = caret;
    out.anchor = anchor;
    return out;
}

EditOutcome Moved(std::u16string_view text, std::size_t caret, std::size_t anchor, EditAction action = EditAction::Moved)
{
    EditOutcome out;
    out.text = std::u16string(text);
    out.caret = static_cast<int>(caret);
    out.anchor = static_cast<int>(anchor);
    out.accepted = true;
    out.action = action;
    return out;
}

// A new text, the caret at `caret` or after the character it falls into, no selection.
EditOutcome Edited(std::u16string text, std::size_t caret, EditAction action)
{
    const std::vector<bool> starts = CharacterStarts(text);
    const std::size_t p = CaretIn(text, starts, static_cast<int>(std::min(caret, text.size())));
    return Moved(std::move(text), p, p, action);
}

std::u16string Replaced(std::u16string_view t, std::size_t from, std::size_t to, std::u16string_view by)
{
    std::u16string text;
    text.reserve(t.size() - (to - from) + by.size());
    text.append(t.substr(0, from)).append(by).append(t.substr(to));
    return text;
}

// The selection of a keystroke: [from, to), empty when anchor and caret are one.
struct Selection {
    std::size_t from;
    std::size_t to;
    bool empty() const { return from == to; }
};

EditOutcome WithoutSelection(std::u16string_view t, Selection s, EditAction action)
{
    return Edited(Replaced(t, s.from, s.to, {}), s.from, action);
}

EditOutcome TypeCharacter(std::u16string_view t, const std::vector<bool>& starts, std::size_t p, Selection s,
                          Keystroke k, int caret, int anchor)
{
    const char32_t ch = k.code;
    // Ctrl with a letter makes a control code; with AltGr (Ctrl and Alt) it makes a character.
    if (k.modifiers.control && !k.modifiers.alt)
        return Unchanged(t, caret, anchor);
    if (ch == 8) {
        if (!s.empty())
            return WithoutSelection(t, s, EditAction::Changed);
        const std::size_t from = PreviousStart(starts, p);
        return Edited(Replaced(t, from, p, {}), from, EditAction::Erased);
    }
    if (ch == 13)
        return Edited(Replaced(t, s.from, s.to, u"\r\n"), s.from + 2, EditAction::Changed);
    // A NUL would end the stored text there and lose everything after the caret; other control
    // characters are invisible in a caption.
    if ((IsControl(ch) && ch != u'\t') || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return Unchanged(t, caret, anchor);
    const std::u16string inserted = Encode(ch);
    return Edited(Replaced(t, s.from, s.to, inserted), s.from + inserted.size(), EditAction::Typed);
}

// The line of the text the caret stands in: from the line break before it to the next one.
struct Line {
    std::size_t start;
    std::size_t end;
};

Line LineAt(std::u16string_view t, std::size_t p)
{
    Line line{0, t.size()};
    for (std::size_t i = p; i >= 2; --i)
        if (t[i - 2] == u'\r' && t[i - 1] == u'\n') {
            line.start = i;
            break;
        }
    for (std::size_t i = p; i + 1 < t.size(); ++i)
        if (t[i] == u'\r' && t[i + 1] == u'\n') {
            line.end = i;
            break;
        }
    return line;
}

// The caret places of a line with right-to-left text as it is drawn. Its n characters take the
// places 0 (leftmost) to n - 1; a caret index of the line is drawn at a gap between them, 0 (left of
// the leftmost) to n (right of the rightmost): after the character before it, at that character's
// far side in its direction, or, at the line's start, at the near side of the first character.
class DrawnLine {
public:
    DrawnLine(Line line, const std::vector<bool>& starts, const std::vector<std::uint8_t>& levels)
    {
        struct Character {
            std::size_t start, end;
            std::uint8_t level;
        };
        std::vector<Character> characters;
        for (std::size_t i = line.start; i < line.end; i = NextStart(starts, i))
            characters.push_back({i, NextStart(starts, i), levels[i - line.start]});
        std::vector<std::uint8_t> characterLevels;
        for (const Character& c : characters)
            characterLevels.push_back(c.level);
        const std::vector<int> order = Gdiplus::visualRunOrder(characterLevels.data(), characterLevels.size());
        std::vector<std::size_t> place(characters.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            place[std::size_t(order[k])] = k;
        for (std::size_t k = 0; k < characters.size(); ++k) {
            const Character& c = characters[k];
            const bool rtl = (c.level & 1) != 0;
            if (k == 0)
                carets_.push_back({c.start, rtl ? place[k] + 1 : place[k]});
            carets_.push_back({c.end, rtl ? place[k] : place[k] + 1});
            drawn_.push_back({c.start, c.end, rtl});
        }
        if (characters.empty())
            carets_.push_back({line.start, 0});
        byPlace_.assign(order.begin(), order.end());
    }

    // The gap the caret at `index` is drawn at.
    std::size_t gapOf(std::size_t index) const
    {
        for (const Caret& c : carets_)
            if (c.index == index)
                return c.gap;
        return 0;
    }

    // The caret index drawn at the nearest gap beyond `gap` to the right (step +1) or left (-1);
    // false when there is none. Of the indexes drawn at that gap, the one next to the character the
    // step passes over wins.
    bool nearest(std::size_t gap, int step, std::size_t* out) const
    {
        bool found = false;
        std::size_t best = 0;
        for (const Caret& c : carets_) {
            if (step > 0 ? c.gap <= gap : c.gap >= gap)
                continue;
            if (!found || (step > 0 ? c.gap < best : c.gap > best))
                best = c.gap;
            found = true;
        }
        if (!found)
            return false;
        const Drawn& passed = drawn_[std::size_t(byPlace_[step > 0 ? best - 1 : best])];
        const std::size_t preferred = (step > 0) == passed.rightToLeft ? passed.start : passed.end;
        *out = preferred;
        if (gapOf(preferred) != best)
            for (const Caret& c : carets_)
                if (c.gap == best) {
                    *out = c.index;
                    break;
                }
        return true;
    }

private:
    struct Caret {
        std::size_t index;
        std::size_t gap;
    };
    struct Drawn {
        std::size_t start, end;
        bool rightToLeft;
    };
    std::vector<Caret> carets_;  // per caret index of the line, in logical order
    std::vector<Drawn> drawn_;   // per character, in logical order
    std::vector<int> byPlace_;   // per place, the character drawn there
};

// How a line is drawn: the levels of its units when some of it runs right to left (else none),
// and whether its paragraph does.
struct LineDirection {
    std::vector<std::uint8_t> levels;
    bool drawnOrder = false;
    bool rightToLeft = false;
};

LineDirection DirectionOf(std::u16string_view t, Line line)
{
    LineDirection d;
    std::uint8_t paragraphLevel = 0;
    d.drawnOrder = Gdiplus::resolveBidiLevels(t.data() + line.start, line.end - line.start,
                                              Gdiplus::ParagraphDirection::Auto, &d.levels, &paragraphLevel);
    d.rightToLeft = d.drawnOrder && (paragraphLevel & 1) != 0;
    d.drawnOrder = d.drawnOrder && std::any_of(d.levels.begin(), d.levels.end(), [](std::uint8_t l) { return (l & 1) != 0; });
    return d;
}

// The caret moved by one character to the left (step -1) or right (+1) as the line is drawn.
std::size_t VisualStep(std::u16string_view t, const std::vector<bool>& starts, std::size_t p, int step)
{
    const Line line = LineAt(t, p);
    const LineDirection direction = DirectionOf(t, line);
    if (!direction.drawnOrder)
        return step < 0 ? PreviousStart(starts, p) : NextStart(starts, p);
    const DrawnLine drawn(line, starts, direction.levels);
    std::size_t to = p;
    if (!drawn.nearest(drawn.gapOf(p), step, &to)) {
        // Past the line's end: forward into the next line, back into the previous one.
        const bool forward = (step > 0) != direction.rightToLeft;
        if (forward && line.end < t.size())
            to = NextStart(starts, line.end);
        else if (!forward && line.start > 0)
            to = PreviousStart(starts, line.start);
    }
    return to;
}

// The end of the selection drawn further left (step -1) or right (+1).
std::size_t DrawnEnd(std::u16string_view t, const std::vector<bool>& starts, Selection s, int step)
{
    const Line line = LineAt(t, s.from);
    const LineDirection direction = DirectionOf(t, line);
    if (s.to > line.end)
        return (step < 0) != direction.rightToLeft ? s.from : s.to;
    if (!direction.drawnOrder)
        return step < 0 ? s.from : s.to;
    const DrawnLine drawn(line, starts, direction.levels);
    const std::size_t fromGap = drawn.gapOf(s.from), toGap = drawn.gapOf(s.to);
    if (fromGap == toGap)
        return step < 0 ? s.from : s.to;
    const bool fromLeft = fromGap < toGap;
    return (step < 0) == fromLeft ? s.from : s.to;
}

// The places a move by words stops at: forward, the starts of words, the ends of lines and the
// end of the text; back, the starts of words, the starts of lines and the start of the text.
std::size_t WordForward(std::u16string_view t, const std::vector<bool>& starts, std::size_t p)
{
    std::size_t to = t.size();
    std::vector<Gdiplus::WordSpan> words;
    Gdiplus::wordSpans(t.data(), t.size(), &words);
    for (const Gdiplus::WordSpan& w : words)
        if (w.start > p) {
            to = w.start;
            break;
        }
    for (std::size_t i = p + 1; i + 1 < to; ++i)
        if (t[i] == u'\r' && t[i + 1] == u'\n') {
            to = i;
            break;
        }
    while (!starts[to])
        ++to;
    return to;
}

std::size_t WordBack(std::u16string_view t, const std::vector<bool>& starts, std::size_t p)
{
    std::size_t to = 0;
    std::vector<Gdiplus::WordSpan> words;
    Gdiplus::wordSpans(t.data(), t.size(), &words);
    for (const Gdiplus::WordSpan& w : words)
        if (w.start < p)
            to = w.start;
    for (std::size_t i = p; i-- > to + 1;)
        if (i >= 2 && t[i - 2] == u'\r' && t[i - 1] == u'\n') {
            to = i;
            break;
        }
    while (!starts[to])
        --to;
    return to;
}

// Ctrl+Left (step -1) or Ctrl+Right (+1): back or forward by the direction of the caret's line.
std::size_t WordStep(std::u16string_view t, const std::vector<bool>& starts, std::size_t p, int step)
{
    const bool forward = (step > 0) != DirectionOf(t, LineAt(t, p)).rightToLeft;
    return forward ? WordForward(t, starts, p) : WordBack(t, starts, p);
}

EditOutcome PressKey(std::u16string_view t, const std::vector<bool>& starts, std::size_t p, std::size_t a,
                     Keystroke k, std::u16string_view clipboard, int caret, int anchor)
{
    const bool shift = k.modifiers.shift, control = k.modifiers.control;
    const Selection s{std::min(p, a), std::max(p, a)};
    // A move keeps the anchor with Shift, and takes it along otherwise.
    auto moveTo = [&](std::size_t to) { return Moved(t, to, shift ? a : to); };
    switch (k.code) {
    case VK_LEFT:
    case VK_RIGHT: {
        const int step = k.code == VK_RIGHT ? 1 : -1;
        if (control)
            return moveTo(WordStep(t, starts, p, step));
        if (!s.empty() && !shift)
            return moveTo(DrawnEnd(t, starts, s, step));
        return moveTo(VisualStep(t, starts, p, step));
    }
    case VK_HOME:
        return moveTo(control ? 0 : LineAt(t, p).start);
    case VK_END:
        return moveTo(control ? t.size() : LineAt(t, p).end);
    case VK_DELETE: {
        if (!s.empty())
            return WithoutSelection(t, s, EditAction::Changed);
        if (p == t.size())
            return Unchanged(t, caret, anchor);
        if (control)
            return Edited(Replaced(t, p, WordForward(t, starts, p), {}), p, EditAction::Changed);
        return Edited(Replaced(t, p, NextStart(starts, p), {}), p, EditAction::Erased);
    }
    case VK_BACK: {
        // Backspace alone comes as its character.
        if (!control)
            return Unchanged(t, caret, anchor);
        if (!s.empty())
            return WithoutSelection(t, s, EditAction::Changed);
        if (p == 0)
            return Unchanged(t, caret, anchor);
        const std::size_t from = WordBack(t, starts, p);
        return Edited(Replaced(t, from, p, {}), from, EditAction::Changed);
    }
    default:
        break;
    }
    if (!control)
        return Unchanged(t, caret, anchor);
    switch (k.code) {
    case 'A':
        return Moved(t, t.size(), 0);
    case 'C':
    case 'X': {
        if (s.empty())
            return Unchanged(t, caret, anchor);
        std::u16string copied(t.substr(s.from, s.to - s.from));
        EditOutcome out = k.code == 'C' ? Moved(t, p, a, EditAction::Copied) : WithoutSelection(t, s, EditAction::Changed);
        out.clipboard = std::move(copied);
        return out;
    }
    case 'V':
        return InsertText(t, static_cast<int>(p), static_cast<int>(a), clipboard);
    case 'Z':
        return Moved(t, p, a, shift ? EditAction::Redo : EditAction::Undo);
    case 'Y':
        return Moved(t, p, a, EditAction::Redo);
    default:
        return Unchanged(t, caret, anchor);
    }
}

} // namespace

EditOutcome EditText(std::u16string_view text, int caret, int anchor, Keystroke keystroke, std::u16string_view clipboard)
{
    const std::vector<bool> starts = CharacterStarts(text);
    const std::size_t p = CaretIn(text, starts, caret), a = AnchorIn(text, starts, anchor, p);
    if (keystroke.kind == KeystrokeKind::Character)
        return TypeCharacter(text, starts, p, Selection{std::min(p, a), std::max(p, a)}, keystroke, caret, anchor);
    return PressKey(text, starts, p, a, keystroke, clipboard, caret, anchor);
}

EditOutcome EditText(std::u16string_view text, int caret, Keystroke keystroke)
{
    return EditText(text, caret, caret, keystroke, {});
}

EditOutcome InsertText(std::u16string_view text, int caret, int anchor, std::u16string_view inserted)
{
    const std::vector<bool> starts = CharacterStarts(text);
    const std::size_t p = CaretIn(text, starts, caret), a = AnchorIn(text, starts, anchor, p);
    const Selection s{std::min(p, a), std::max(p, a)};
    const std::u16string pasted = PastedText(inserted);
    if (pasted.empty())
        return Unchanged(text, caret, anchor);
    if (text.size() - (s.to - s.from) + pasted.size() > std::size_t(kMaxEditTextLength)) {
        EditOutcome refused = Unchanged(text, caret, anchor);
        refused.tooLong = true;
        return refused;
    }
    return Edited(Replaced(text, s.from, s.to, pasted), s.from + pasted.size(), EditAction::Changed);
}

std::u16string PastedText(std::u16string_view c)
{
    std::u16string out;
    out.reserve(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        const char16_t u = c[i];
        if (u == u'\r' || u == u'\n' || u == 0x85 || u == 0x2028 || u == 0x2029) {
            out += u"\r\n";
            if (u == u'\r' && i + 1 < c.size() && c[i + 1] == u'\n')
                ++i;
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < c.size() && c[i + 1] >= 0xDC00 && c[i + 1] <= 0xDFFF) {
            out += u;
            out += c[++i];
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += u'\uFFFD';
        } else if (u == u'\t' || !IsControl(u)) {
            out += u;
        }
    }
    return out;
}

int CaretBetweenCharacters(std::u16string_view text, int caret)
{
    return static_cast<int>(CaretIn(text, CharacterStarts(text), caret));
}

TextRange WordAround(std::u16string_view text, int index)
{
    const std::vector<bool> starts = CharacterStarts(text);
    const std::size_t p = CaretIn(text, starts, std::clamp(index, 0, static_cast<int>(text.size())));
    std::vector<Gdiplus::WordSpan> words;
    Gdiplus::wordSpans(text.data(), text.size(), &words);
    auto range = [](std::size_t from, std::size_t to) { return TextRange{static_cast<int>(from), static_cast<int>(to)}; };
    for (const Gdiplus::WordSpan& w : words)
        if (w.start <= p && p < w.end)
            return range(w.start, w.end);
    for (const Gdiplus::WordSpan& w : words)
        if (w.end == p)
            return range(w.start, w.end);
    // Between words: up to the words on either side, within the line.
    const Line line = LineAt(text, p);
    std::size_t from = line.start, to = line.end;
    for (const Gdiplus::WordSpan& w : words) {
        if (w.end <= p)
            from = std::max(from, w.end);
        if (w.start > p)
            to = std::min(to, w.start);
    }
    return range(from, to);
}
