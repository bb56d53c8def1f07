// UTF-8 and UTF-16 conversions and the wide-string helpers of the runtime library. They depend on
// nothing else: built as a static library of their own, they are the one conversion that the
// library, the tool and the tests all use.
#pragma once

#include <cstddef>
#include <string>

namespace qvtx::win {

// Converts UTF-8 to UTF-16. Ill-formed sequences become U+FFFD; nothing outside the input is read.
std::u16string utf8ToUtf16(const char* text, std::size_t length);
std::u16string utf8ToUtf16(const std::string& text);

// Converts UTF-8 into a fixed buffer of `capacity` units: at most capacity - 1 units and a
// terminator are written, and a surrogate pair is never cut in half. Returns the units written.
std::size_t utf8ToUtf16(const char* text, std::size_t length, char16_t* out, std::size_t capacity);

// Converts UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const char16_t* text, std::size_t length);
std::string utf16ToUtf8(const char16_t* text);
std::string utf16ToUtf8(const std::u16string& text);

// Length of a terminated wide string, reading at most `capacity` units.
std::size_t wideLength(const char16_t* text, std::size_t capacity = static_cast<std::size_t>(-1));

// Copies a wide string into a fixed buffer of `capacity` units, cut at capacity - 1 units but never
// between the halves of a surrogate pair; the result is always terminated. Returns the units copied.
std::size_t wideCopy(char16_t* out, std::size_t capacity, const char16_t* text,
                     std::size_t length = static_cast<std::size_t>(-1));

// Compares two wide strings without regard to ASCII letter case, as the runtime's _wcsicmp.
int wideCompareNoCase(const char16_t* a, const char16_t* b);

// The runtime's wide white-space class (iswspace).
bool isWideSpace(char16_t c);

// Whether a UTF-16 unit is the first (high) or the second (low) half of a surrogate pair.
constexpr bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace qvtx::win
