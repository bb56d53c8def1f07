// What both readers share: the decoded text of a track, walked line by line with line numbers, and
// the character classes the formats name.
#pragma once

#include "captions/CaptionTrack.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qvtx::captions {

// The track as UTF-16 with a leading byte-order mark removed, NUL replaced by U+FFFD and every
// CR LF and lone CR turned into LF.
std::u16string decodeTrack(std::string_view bytes);

// A place in the decoded text and the number of the line it stands on.
struct TextCursor {
    std::size_t pos = 0;
    int line = 1;
};

// The line at `at` (without its LF), moving `at` past its LF; `atEnd` tells whether the text ended
// on this line without one.
std::u16string_view takeLine(std::u16string_view text, TextCursor& at, bool* atEnd = nullptr);

// TAB, LF, FF, CR and SPACE.
constexpr bool isAsciiWhitespace(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' ';
}
constexpr bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The readers of each format, over the decoded text.
bool readWebVtt(std::u16string_view text, CaptionTrack& track, TrackProblem& error);
bool readSrt(std::u16string_view text, CaptionTrack& track, TrackProblem& error);

// The text a warning quotes from a line: at most 40 characters, as UTF-8.
std::string quoteLine(std::u16string_view line);

} // namespace qvtx::captions
