// UTF-8 and UTF-16 conversions and the wide-string helpers of the runtime library.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <string>

namespace qvtx::win {

// Converts UTF-8 to UTF-16. Ill-formed sequences become U+FFFD; nothing outside the input is read.
std::u16string utf8ToUtf16(const char* text, std::size_t length);
std::u16string utf8ToUtf16(const std::string& text);

// Converts UTF-8 into a fixed buffer of `capacity` units: at most capacity - 1 units and a
// terminator are written, and a surrogate pair is never cut in half. Returns the units written.
std::size_t utf8ToUtf16(const char* text, std::size_t length, WCHAR* out, std::size_t capacity);

// Converts UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const WCHAR* text, std::size_t length);
std::string utf16ToUtf8(const WCHAR* text);
std::string utf16ToUtf8(const std::u16string& text);

// Length of a terminated wide string, reading at most `capacity` units.
std::size_t wideLength(const WCHAR* text, std::size_t capacity = static_cast<std::size_t>(-1));

// Copies a wide string into a fixed buffer of `capacity` units, cut at capacity - 1 units but never
// between the halves of a surrogate pair; the result is always terminated. Returns the units copied.
std::size_t wideCopy(WCHAR* out, std::size_t capacity, const WCHAR* text,
                     std::size_t length = static_cast<std::size_t>(-1));

// Compares two wide strings without regard to ASCII letter case, as the runtime's _wcsicmp.
int wideCompareNoCase(const WCHAR* a, const WCHAR* b);

// The runtime's wide white-space class (iswspace).
bool isWideSpace(WCHAR c);

} // namespace qvtx::win
