// SRT: blocks separated by blank lines, each an optional sequence number, a timing line
// "00:00:01,000 --> 00:00:02,500" (',' or '.' before the milliseconds, anything after the end time
// ignored) and the cue's text lines.
#include "captions/CueText.h"
#include "captions/TrackText.h"

#include <optional>
#include <vector>

namespace qvtx::captions {

namespace {

using Text = std::u16string_view;

bool isBlank(Text line)
{
    for (char16_t c : line)
        if (!isAsciiWhitespace(c))
            return false;
    return true;
}

Text trimmed(Text line)
{
    while (!line.empty() && isAsciiWhitespace(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isAsciiWhitespace(line.back()))
        line.remove_suffix(1);
    return line;
}

bool isNumber(Text line)
{
    line = trimmed(line);
    if (line.empty())
        return false;
    for (char16_t c : line)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// `count` digits at `i` (any number of them, up to `count`, when `exact` is false), moving past them.
std::optional<long long> digits(Text text, std::size_t& i, std::size_t count, bool exact)
{
    const std::size_t start = i;
    long long value = 0;
    while (i < text.size() && isAsciiDigit(text[i]) && i - start < count)
        value = value * 10 + (text[i++] - u'0');
    const std::size_t got = i - start;
    if (got == 0 || (exact && got != count) || (i < text.size() && isAsciiDigit(text[i])))
        return std::nullopt;
    return value;
}

// "H:MM:SS,mmm" (hours of one to nine digits, ',' or '.') at `i`, in milliseconds.
std::optional<std::int64_t> timestamp(Text text, std::size_t& i)
{
    const std::optional<long long> h = digits(text, i, static_cast<std::size_t>(kMaxHourDigits), false);
    if (!h || i >= text.size() || text[i++] != u':')
        return std::nullopt;
    const std::optional<long long> m = digits(text, i, 2, true);
    if (!m || *m > 59 || i >= text.size() || text[i++] != u':')
        return std::nullopt;
    const std::optional<long long> s = digits(text, i, 2, true);
    if (!s || *s > 59 || i >= text.size() || (text[i] != u',' && text[i] != u'.'))
        return std::nullopt;
    ++i;
    const std::optional<long long> ms = digits(text, i, 3, true);
    if (!ms)
        return std::nullopt;
    return ((*h * 60 + *m) * 60 + *s) * 1000 + *ms;
}

bool readTiming(Text line, Cue& cue)
{
    std::size_t i = 0;
    while (i < line.size() && isAsciiWhitespace(line[i]))
        ++i;
    const std::optional<std::int64_t> start = timestamp(line, i);
    if (!start)
        return false;
    while (i < line.size() && isAsciiWhitespace(line[i]))
        ++i;
    if (line.substr(i, 3) != u"-->")
        return false;
    i += 3;
    while (i < line.size() && isAsciiWhitespace(line[i]))
        ++i;
    const std::optional<std::int64_t> end = timestamp(line, i);
    if (!end || (i < line.size() && !isAsciiWhitespace(line[i])))
        return false;
    cue.startMs = *start;
    cue.endMs = *end;
    return true;
}

struct Line {
    Text text;
    int number;
};

} // namespace

bool readSrt(std::u16string_view text, CaptionTrack& track, TrackProblem& error)
{
    std::vector<Line> block;
    bool sawContent = false;
    TrackProblem firstBad;
    auto finishBlock = [&] {
        if (block.empty())
            return;
        sawContent = true;
        std::size_t timing = 0;
        if (block[0].text.find(u"-->") == Text::npos && block.size() > 1 && isNumber(block[0].text))
            timing = 1;
        Cue cue;
        cue.line = block[timing].number;
        if (!readTiming(block[timing].text, cue)) {
            const std::string why = "expected a cue number or a timing line such as \"00:00:01,000 --> "
                                    "00:00:02,500\", not " +
                                    quoteLine(block[timing].text);
            if (firstBad.line == 0)
                firstBad = {block[timing].number, why};
            track.warnings.push_back({block[timing].number, "the cue is skipped: " + why});
            block.clear();
            return;
        }
        if (timing == 1)
            cue.id = std::u16string(trimmed(block[0].text));
        for (std::size_t k = timing + 1; k < block.size(); ++k) {
            if (k > timing + 1)
                cue.text += u'\n';
            cue.text += block[k].text;
        }
        CueText drawn = parseCueText(cue.text, CueMarkup::Srt);
        cue.plainText = std::move(drawn.text);
        cue.style = drawn.style;
        track.cues.push_back(std::move(cue));
        block.clear();
    };

    TextCursor at;
    while (at.pos < text.size()) {
        const int number = at.line;
        const Text line = takeLine(text, at);
        if (isBlank(line))
            finishBlock();
        else
            block.push_back({line, number});
    }
    finishBlock();

    if (!sawContent) {
        error = {1, "not a caption track: the file is empty"};
        return false;
    }
    if (track.cues.empty()) {
        error = {firstBad.line, "not a caption track (neither WebVTT nor SRT): " + firstBad.message};
        return false;
    }
    return true;
}

} // namespace qvtx::captions
