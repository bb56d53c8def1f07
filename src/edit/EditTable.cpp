#include "edit/EditTable.h"

#include "platform/gfx/IcuBidi.h"
#include "platform/gfx/IcuGraphemes.h"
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
    return {static_cast<char16_t>(0xD800 + (code >> 10)), static_cast<char16_t>(0xDC00 + (code & 0x3FF))};
}

EditOutcome Unchanged(std::u16string_view text, int caret)
{
    return EditOutcome{std::u16string(text), caret, false};
}

EditOutcome Accepted(std::u16string text, std::size_t caret)
{
    return EditOutcome{std::move(text), static_cast<int>(caret), true};
}

EditOutcome TypeCharacter(std::u16string_view t, int caret, char32_t ch)
{
    // A NUL would end the stored text there and lose everything after the caret.
    if (ch == 0 || ch == 27 || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return Unchanged(t, caret);
    const std::vector<bool> starts = CharacterStarts(t);
    const std::size_t p = CaretIn(t, starts, caret);
    std::u16string text(t);
    if (ch == 8) {
        const std::size_t from = PreviousStart(starts, p);
        text.erase(from, p - from);
        return Accepted(std::move(text), from);
    }
    const std::u16string inserted = ch == 13 ? std::u16string(u"\r\n") : Encode(ch);
    text.insert(p, inserted);
    return Accepted(std::move(text), p + inserted.size());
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

EditOutcome PressKey(std::u16string_view t, int caret, char32_t key)
{
    if (key != VK_LEFT && key != VK_RIGHT)
        return Unchanged(t, caret);
    const std::vector<bool> starts = CharacterStarts(t);
    std::size_t p = CaretIn(t, starts, caret);
    const Line line = LineAt(t, p);
    std::vector<std::uint8_t> levels;
    std::uint8_t paragraphLevel = 0;
    bool drawnOrder = Gdiplus::resolveBidiLevels(t.data() + line.start, line.end - line.start,
                                                 Gdiplus::ParagraphDirection::Auto, &levels, &paragraphLevel);
    drawnOrder = drawnOrder && std::any_of(levels.begin(), levels.end(), [](std::uint8_t l) { return (l & 1) != 0; });
    if (!drawnOrder) {
        p = key == VK_LEFT ? PreviousStart(starts, p) : NextStart(starts, p);
        return Accepted(std::u16string(t), p);
    }
    const DrawnLine drawn(line, starts, levels);
    const int step = key == VK_RIGHT ? 1 : -1;
    std::size_t to = p;
    if (!drawn.nearest(drawn.gapOf(p), step, &to)) {
        // Past the line's end: forward into the next line, back into the previous one.
        const bool forward = (step > 0) != ((paragraphLevel & 1) != 0);
        if (forward && line.end < t.size())
            to = NextStart(starts, line.end);
        else if (!forward && line.start > 0)
            to = PreviousStart(starts, line.start);
    }
    return Accepted(std::u16string(t), to);
}

} // namespace

EditOutcome EditText(std::u16string_view text, int caret, Keystroke keystroke)
{
    if (keystroke.kind == KeystrokeKind::Character)
        return TypeCharacter(text, caret, keystroke.code);
    return PressKey(text, caret, keystroke.code);
}

int CaretBetweenCharacters(std::u16string_view text, int caret)
{
    return static_cast<int>(CaretIn(text, CharacterStarts(text), caret));
}
