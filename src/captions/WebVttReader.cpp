// WebVTT by the W3C file parsing algorithm: the signature, the header, then blocks (cues, style
// sheets, regions, comments) collected line by line, each cue's timings and settings read from its
// arrow line.
#include "captions/CueText.h"
#include "captions/TrackText.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace qvtx::captions {

namespace {

using Text = std::u16string_view;

constexpr Text kArrow = u"-->";

bool startsWith(Text text, Text prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// "STYLE" or "REGION" followed by nothing but ASCII whitespace.
bool isBlockKeyword(Text buffer, Text keyword)
{
    if (!startsWith(buffer, keyword))
        return false;
    for (char16_t c : buffer.substr(keyword.size()))
        if (!isAsciiWhitespace(c))
            return false;
    return true;
}

// A comment block: "NOTE" alone or followed by a space, a tab or a line break.
bool isComment(Text buffer)
{
    return startsWith(buffer, u"NOTE") &&
           (buffer.size() == 4 || buffer[4] == u' ' || buffer[4] == u'\t' || buffer[4] == u'\n');
}

// The pieces of `text` between runs of ASCII whitespace.
std::vector<Text> splitOnWhitespace(Text text)
{
    std::vector<Text> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isAsciiWhitespace(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isAsciiWhitespace(text[i]))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

// A setting "name:value" whose first colon is neither its first nor its last character.
bool splitSetting(Text setting, Text& name, Text& value)
{
    const std::size_t colon = setting.find(u':');
    if (colon == Text::npos || colon == 0 || colon + 1 == setting.size())
        return false;
    name = setting.substr(0, colon);
    value = setting.substr(colon + 1);
    return true;
}

double toNumber(Text digits)
{
    std::string ascii(digits.begin(), digits.end());
    return std::strtod(ascii.c_str(), nullptr);
}

// One or more digits, optionally "." and one or more digits, then "%", from 0 to 100.
std::optional<double> parsePercentage(Text text)
{
    if (text.size() < 2 || text.back() != u'%')
        return std::nullopt;
    const Text number = text.substr(0, text.size() - 1);
    std::size_t i = 0;
    while (i < number.size() && isAsciiDigit(number[i]))
        ++i;
    if (i == 0)
        return std::nullopt;
    if (i < number.size()) {
        if (number[i] != u'.')
            return std::nullopt;
        const std::size_t fraction = ++i;
        while (i < number.size() && isAsciiDigit(number[i]))
            ++i;
        if (i == fraction || i != number.size())
            return std::nullopt;
    }
    const double value = toNumber(number);
    if (value < 0 || value > 100)
        return std::nullopt;
    return value;
}

// The digits at `i`, moving past them.
Text collectDigits(Text text, std::size_t& i)
{
    const std::size_t start = i;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    return text.substr(start, i - start);
}

long long digitsValue(Text digits)
{
    long long value = 0;
    for (char16_t c : digits)
        value = value * 10 + (c - u'0');
    return value;
}

// A timestamp "[hh:]mm:ss.ttt" at `i` (hours of any count of digits but two, or above 59, are
// hours), in milliseconds; empty with `why` set when there is none.
std::optional<std::int64_t> collectTimestamp(Text text, std::size_t& i, std::string& why)
{
    why = "expected a timestamp such as 00:01.000 or 00:00:01.000";
    if (i >= text.size() || !isAsciiDigit(text[i]))
        return std::nullopt;
    Text first = collectDigits(text, i);
    if (first.size() > static_cast<std::size_t>(kMaxHourDigits)) {
        why = "the timestamp has more than " + std::to_string(kMaxHourDigits) + " digits of hours";
        return std::nullopt;
    }
    long long v1 = digitsValue(first);
    const bool hours = first.size() != 2 || v1 > 59;
    if (i >= text.size() || text[i] != u':')
        return std::nullopt;
    ++i;
    Text second = collectDigits(text, i);
    if (second.size() != 2)
        return std::nullopt;
    long long v2 = digitsValue(second), v3 = 0;
    if (hours || (i < text.size() && text[i] == u':')) {
        if (i >= text.size() || text[i] != u':')
            return std::nullopt;
        ++i;
        Text third = collectDigits(text, i);
        if (third.size() != 2)
            return std::nullopt;
        v3 = digitsValue(third);
    } else {
        v3 = v2;
        v2 = v1;
        v1 = 0;
    }
    if (i >= text.size() || text[i] != u'.')
        return std::nullopt;
    ++i;
    Text fraction = collectDigits(text, i);
    if (fraction.size() != 3)
        return std::nullopt;
    if (v2 > 59 || v3 > 59) {
        why = "minutes and seconds of a timestamp must be below 60";
        return std::nullopt;
    }
    return ((v1 * 60 + v2) * 60 + v3) * 1000 + digitsValue(fraction);
}

void skipWhitespace(Text text, std::size_t& i)
{
    while (i < text.size() && isAsciiWhitespace(text[i]))
        ++i;
}

// The "line" setting: a percentage or a (signed, real) line number, with an optional alignment.
void applyLine(Text value, CueSettings& settings)
{
    Text linepos = value, linealign;
    bool hasAlign = false;
    if (const std::size_t comma = value.find(u','); comma != Text::npos) {
        linepos = value.substr(0, comma);
        linealign = value.substr(comma + 1);
        hasAlign = true;
    }
    bool digit = false;
    for (char16_t c : linepos)
        digit = digit || isAsciiDigit(c);
    if (!digit)
        return;
    double number = 0;
    bool snap = true;
    if (linepos.back() == u'%') {
        const std::optional<double> percent = parsePercentage(linepos);
        if (!percent)
            return;
        number = *percent;
        snap = false;
    } else {
        int dots = 0;
        for (std::size_t k = 0; k < linepos.size(); ++k) {
            const char16_t c = linepos[k];
            if (!(isAsciiDigit(c) || c == u'-' || c == u'.'))
                return;
            if (c == u'-' && k != 0)
                return;
            if (c == u'.') {
                if (++dots > 1 || k == 0 || k + 1 == linepos.size() || !isAsciiDigit(linepos[k - 1]) ||
                    !isAsciiDigit(linepos[k + 1]))
                    return;
            }
        }
        // A line number beyond a double is no number; -0 is the line 0.
        number = toNumber(linepos) + 0.0;
        if (!std::isfinite(number))
            return;
    }
    settings.line = number;
    settings.snapToLines = snap;
    if (!hasAlign)
        return;
    if (linealign == u"start")
        settings.lineAlign = LineAlign::Start;
    else if (linealign == u"center")
        settings.lineAlign = LineAlign::Center;
    else if (linealign == u"end")
        settings.lineAlign = LineAlign::End;
}

// The "position" setting: a percentage with an optional alignment.
void applyPosition(Text value, CueSettings& settings)
{
    Text colpos = value, colalign;
    bool hasAlign = false;
    if (const std::size_t comma = value.find(u','); comma != Text::npos) {
        colpos = value.substr(0, comma);
        colalign = value.substr(comma + 1);
        hasAlign = true;
    }
    const std::optional<double> percent = parsePercentage(colpos);
    if (!percent)
        return;
    settings.position = *percent;
    if (!hasAlign)
        return;
    if (colalign == u"line-left")
        settings.positionAlign = PositionAlign::LineLeft;
    else if (colalign == u"center")
        settings.positionAlign = PositionAlign::Center;
    else if (colalign == u"line-right")
        settings.positionAlign = PositionAlign::LineRight;
}

void applySettings(Text remainder, const std::vector<std::u16string>& regions, CueSettings& settings)
{
    for (Text setting : splitOnWhitespace(remainder)) {
        Text name, value;
        if (!splitSetting(setting, name, value))
            continue;
        if (name == u"region") {
            settings.region.clear();
            for (auto r = regions.rbegin(); r != regions.rend(); ++r)
                if (*r == value) {
                    settings.region = *r;
                    break;
                }
        } else if (name == u"vertical") {
            if (value == u"rl")
                settings.writing = Writing::VerticalGrowingLeft;
            else if (value == u"lr")
                settings.writing = Writing::VerticalGrowingRight;
        } else if (name == u"line") {
            applyLine(value, settings);
        } else if (name == u"position") {
            applyPosition(value, settings);
        } else if (name == u"size") {
            if (const std::optional<double> percent = parsePercentage(value))
                settings.size = *percent;
        } else if (name == u"align") {
            if (value == u"start")
                settings.align = CueAlign::Start;
            else if (value == u"center")
                settings.align = CueAlign::Center;
            else if (value == u"end")
                settings.align = CueAlign::End;
            else if (value == u"left")
                settings.align = CueAlign::Left;
            else if (value == u"right")
                settings.align = CueAlign::Right;
        }
    }
}

// The timings and settings of an arrow line; false with `why` set when its timings cannot be read.
bool readTimingLine(Text line, const std::vector<std::u16string>& regions, Cue& cue, std::string& why)
{
    std::size_t i = 0;
    skipWhitespace(line, i);
    const std::optional<std::int64_t> start = collectTimestamp(line, i, why);
    if (!start)
        return false;
    skipWhitespace(line, i);
    if (line.substr(i, kArrow.size()) != kArrow) {
        why = "expected \"-->\" after the start time";
        return false;
    }
    i += kArrow.size();
    skipWhitespace(line, i);
    const std::optional<std::int64_t> end = collectTimestamp(line, i, why);
    if (!end)
        return false;
    cue.startMs = *start;
    cue.endMs = *end;
    applySettings(line.substr(i), regions, cue.settings);
    return true;
}

// The identifier a region block's settings give it, or empty.
std::u16string regionIdentifier(Text settings)
{
    std::u16string id;
    for (Text setting : splitOnWhitespace(settings)) {
        Text name, value;
        if (splitSetting(setting, name, value) && name == u"id" && value.find(kArrow) == Text::npos)
            id = std::u16string(value);
    }
    return id;
}

class Parser {
public:
    Parser(Text text, CaptionTrack& track) : text_(text), track_(track) {}

    bool run(TrackProblem& error)
    {
        if (text_.size() < 6 || text_.substr(0, 6) != u"WEBVTT" ||
            (text_.size() > 6 && text_[6] != u' ' && text_[6] != u'\t' && text_[6] != u'\n')) {
            error = {1, "not a WebVTT file: the first line must be \"WEBVTT\", alone or followed by a space or a "
                        "tab"};
            return false;
        }
        takeLine(text_, at_);
        if (at_.pos >= text_.size())
            return true;
        collectBlock(true);
        skipLineFeeds();
        while (at_.pos < text_.size()) {
            collectBlock(false);
            skipLineFeeds();
        }
        return true;
    }

private:
    void skipLineFeeds()
    {
        while (at_.pos < text_.size() && text_[at_.pos] == u'\n') {
            ++at_.pos;
            ++at_.line;
        }
    }

    void warn(int line, std::string message) { track_.warnings.push_back({line, std::move(message)}); }

    // Collects one block: a cue, a style sheet, a region, or nothing. A block ends at a blank line,
    // or before a second arrow line.
    void collectBlock(bool inHeader)
    {
        enum class Kind { None, Cue, StyleSheet, Region };
        Kind kind = Kind::None;
        bool seenArrow = false;
        int lineCount = 0;
        std::u16string buffer;
        TextCursor previous = at_;
        const int firstLine = at_.line;
        Cue cue;
        bool failedArrow = false;
        for (;;) {
            const int number = at_.line;
            bool seenEof = false;
            const Text line = takeLine(text_, at_, &seenEof);
            ++lineCount;
            if (line.find(kArrow) != Text::npos) {
                if (!inHeader && (lineCount == 1 || (lineCount == 2 && !seenArrow))) {
                    seenArrow = true;
                    previous = at_;
                    cue = Cue();
                    cue.id = buffer;
                    cue.line = number;
                    std::string why;
                    if (readTimingLine(line, regions_, cue, why)) {
                        kind = Kind::Cue;
                        buffer.clear();
                        seenCue_ = true;
                    } else {
                        kind = Kind::None;
                        failedArrow = true;
                        warn(number, "the cue is skipped: " + why + " in " + quoteLine(line));
                    }
                } else {
                    at_ = previous;
                    break;
                }
            } else if (line.empty()) {
                break;
            } else {
                if (!inHeader && lineCount == 2 && !seenCue_) {
                    if (isBlockKeyword(buffer, u"STYLE")) {
                        kind = Kind::StyleSheet;
                        buffer.clear();
                    } else if (isBlockKeyword(buffer, u"REGION")) {
                        kind = Kind::Region;
                        buffer.clear();
                    }
                }
                if (!buffer.empty())
                    buffer += u'\n';
                buffer += line;
                previous = at_;
            }
            if (seenEof)
                break;
        }
        if (inHeader)
            return;
        switch (kind) {
        case Kind::Cue: {
            cue.text = buffer;
            CueText drawn = parseCueText(cue.text, CueMarkup::WebVtt);
            cue.plainText = std::move(drawn.text);
            cue.style = drawn.style;
            track_.cues.push_back(std::move(cue));
            break;
        }
        case Kind::Region:
            regions_.push_back(regionIdentifier(buffer));
            break;
        case Kind::StyleSheet:
            break;
        case Kind::None:
            if (!failedArrow && !buffer.empty() && !isComment(buffer))
                warn(firstLine, "the block is skipped: it has no cue timings (\"-->\") and is not a NOTE, STYLE or "
                                "REGION block: " +
                                    quoteLine(buffer.substr(0, buffer.find(u'\n'))));
            break;
        }
    }

    Text text_;
    CaptionTrack& track_;
    TextCursor at_;
    bool seenCue_ = false;
    std::vector<std::u16string> regions_;
};

} // namespace

bool readWebVtt(std::u16string_view text, CaptionTrack& track, TrackProblem& error)
{
    return Parser(text, track).run(error);
}

} // namespace qvtx::captions
