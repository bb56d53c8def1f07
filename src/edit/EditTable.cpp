/*
 * Works out what one keystroke does to a text and its caret, and returns the result without
 * changing the caller's text. EditText sends characters to TypeCharacter and keys to PressKey.
 * Both find a valid starting place with CaretIn and return the new text, the new caret and whether
 * the keystroke was accepted. Positions count UTF-16 units, but a CR LF or a surrogate pair is
 * passed or erased as one character.
 */
#include "edit/EditTable.h"

#include "platform/win/Utf.h"
#include "platform/win/WinTypes.h"

using qvtx::win::isHighSurrogate;
using qvtx::win::isLowSurrogate;

namespace {

// Whether the two units before `end` form one character of two units: a line break or a pair.
bool PairBefore(std::u16string_view t, std::size_t end)
{
    if (end < 2)
        return false;
    const char16_t a = t[end - 2], b = t[end - 1];
    return (a == u'\r' && b == u'\n') || (isHighSurrogate(a) && isLowSurrogate(b));
}

std::size_t CaretIn(std::u16string_view t, int caret)
{
    // A caret outside the text, negative included, means its end: in a text of 5 units both -1 and
    // 9 become 5.
    std::size_t p = caret < 0 || static_cast<std::size_t>(caret) > t.size() ? t.size() : static_cast<std::size_t>(caret);
    // A caret between the halves of a pair moves behind it, so an insertion cannot split the
    // character.
    if (p > 0 && p < t.size() && isHighSurrogate(t[p - 1]) && isLowSurrogate(t[p]))
        ++p;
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
    const std::size_t p = CaretIn(t, caret);
    std::u16string text(t);
    if (ch == 8) {
        // Backspace at the start still counts as accepted, although the text stays the same.
        if (p == 0)
            return Accepted(std::move(text), 0);
        const std::size_t units = PairBefore(t, p) ? 2 : 1;
        text.erase(p - units, units);
        return Accepted(std::move(text), p - units);
    }
    const std::u16string inserted = ch == 13 ? std::u16string(u"\r\n") : Encode(ch);
    text.insert(p, inserted);
    return Accepted(std::move(text), p + inserted.size());
}

EditOutcome PressKey(std::u16string_view t, int caret, char32_t key)
{
    std::size_t p = CaretIn(t, caret);
    if (key == VK_LEFT) {
        p -= PairBefore(t, p) ? 2 : (p > 0 ? 1 : 0);
    } else if (key == VK_RIGHT) {
        // Looks at the two units after the caret: in "a\r\nb" it goes from 1 to 3.
        if (p + 2 <= t.size() && PairBefore(t, p + 2))
            p += 2;
        else if (p < t.size())
            p += 1;
    } else {
        return Unchanged(t, caret);
    }
    return Accepted(std::u16string(t), p);
}

} // namespace

EditOutcome EditText(std::u16string_view text, int caret, Keystroke keystroke)
{
    if (keystroke.kind == KeystrokeKind::Character)
        return TypeCharacter(text, caret, keystroke.code);
    return PressKey(text, caret, keystroke.code);
}
