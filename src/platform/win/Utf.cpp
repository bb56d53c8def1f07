/*
 * Converts between UTF-8 and UTF-16 and handles bounded, terminated wide strings. On the way in,
 * decodeUtf8 yields one code point at a time and forEachUnit splits it into one or two units for a
 * callback, which fills either a growing string or a fixed buffer. On the way out, surrogate pairs
 * are joined first and appendUtf8 writes the bytes. Bad input turns into U+FFFD instead of
 * stopping the conversion.
 */
#include "platform/win/Utf.h"

namespace qvtx::win {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; ill-formed input yields U+FFFD and consumes the
// maximal ill-formed prefix, as Unicode recommends.
char32_t decodeUtf8(const unsigned char* text, std::size_t length, std::size_t& i)
{
    // The caller guarantees i < length. At least this one byte is consumed, so a loop over the
    // text ends.
    unsigned char c = text[i++];
    if (c < 0x80)
        return c;
    int extra;
    char32_t cp;
    // Bounds for the next continuation byte. Some lead bytes narrow them for the first one, after
    // which the loop restores the full range.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
        // E0 80..9F would be an overlong form of something below U+0800, and ED A0..BF a
        // surrogate.
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
        // Likewise F0 80..8F is overlong and F4 90..BF lies beyond U+10FFFF.
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else {
        return replacement;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= length)
            return replacement;
        unsigned char d = text[i];
        // The offending byte is not consumed: E2 41 gives U+FFFD and then 'A'.
        if (d < lo || d > hi)
            return replacement;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (d & 0x3F);
        ++i;
    }
    return cp;
}

// The second unit is 0 for a code point that needs no pair, which is unambiguous because a low
// surrogate is at least 0xDC00. Emit returns false to stop early.
template <typename Emit>
void forEachUnit(const char* text, std::size_t length, Emit emit)
{
    auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < length) {
        char32_t cp = decodeUtf8(bytes, length, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the top ten bits, 0x3D, give D83D and the low ten, 0x200,
            // give DE00.
            cp -= 0x10000;
            if (!emit(static_cast<char16_t>(0xD800 + (cp >> 10)), static_cast<char16_t>(0xDC00 + (cp & 0x3FF))))
                return;
        } else if (!emit(static_cast<char16_t>(cp), u'\0')) {
            return;
        }
    }
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::u16string utf8ToUtf16(const char* text, std::size_t length)
{
    std::u16string out;
    // Enough without regrowth: one to three bytes make one unit and four bytes make two.
    out.reserve(length);
    forEachUnit(text, length, [&](char16_t a, char16_t b) {
        out += a;
        if (b)
            out += b;
        return true;
    });
    return out;
}

std::u16string utf8ToUtf16(const std::string& text)
{
    return utf8ToUtf16(text.data(), text.size());
}

std::size_t utf8ToUtf16(const char* text, std::size_t length, char16_t* out, std::size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    std::size_t n = 0;
    forEachUnit(text, length, [&](char16_t a, char16_t b) {
        std::size_t need = b ? 2 : 1;
        // One unit stays free for the terminator. With capacity 4, "ab" and then a pair would need
        // 4 units of 3, so only "ab" is written.
        if (n + need > capacity - 1)
            return false;
        out[n++] = a;
        if (b)
            out[n++] = b;
        return true;
    });
    out[n] = 0;
    return n;
}

std::string utf16ToUtf8(const char16_t* text, std::size_t length)
{
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char16_t c = text[i];
        char32_t cp = c;
        if (isHighSurrogate(c) && i + 1 < length && isLowSurrogate(text[i + 1])) {
            cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            cp = replacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text)
{
    return text ? utf16ToUtf8(text, wideLength(text)) : std::string();
}

std::string utf16ToUtf8(const std::u16string& text)
{
    return utf16ToUtf8(text.data(), text.size());
}

std::size_t wideLength(const char16_t* text, std::size_t capacity)
{
    if (!text)
        return 0;
    std::size_t n = 0;
    while (n < capacity && text[n])
        ++n;
    return n;
}

std::size_t wideCopy(char16_t* out, std::size_t capacity, const char16_t* text, std::size_t length)
{
    if (!out || capacity == 0)
        return 0;
    std::size_t n = text ? wideLength(text, length) : 0;
    if (n > capacity - 1) {
        // The cut may fall just after a high half, which is then dropped as well. A null text has
        // n = 0 and does not get here.
        n = capacity - 1;
        if (n > 0 && isHighSurrogate(text[n - 1]))
            --n;
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] = text[i];
    out[n] = 0;
    return n;
}

int wideCompareNoCase(const char16_t* a, const char16_t* b)
{
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (;; ++a, ++b) {
        char16_t ca = lower(*a), cb = lower(*b);
        // A shorter string ends in 0 and sorts first: "ab" against "ABC" gives 0 - 99.
        if (ca != cb || !ca)
            return static_cast<int>(ca) - static_cast<int>(cb);
    }
}

bool isWideSpace(char16_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

} // namespace qvtx::win
