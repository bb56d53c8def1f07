#include "captions/CaptionTrack.h"

#include "captions/TrackText.h"
#include "platform/win/Utf.h"

namespace qvtx::captions {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The first line longer than kMaxLineBytes, or 0; CR, LF and CR LF end lines.
int overlongLine(std::string_view bytes)
{
    int line = 1;
    std::size_t run = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            ++line;
            run = 0;
        } else if (++run > kMaxLineBytes) {
            return line;
        }
    }
    return 0;
}

} // namespace

bool CueStyle::operator==(const CueStyle& other) const
{
    return bold == other.bold && italic == other.italic && underline == other.underline && color == other.color;
}

std::u16string decodeTrack(std::string_view bytes)
{
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    const std::u16string wide = qvtx::win::utf8ToUtf16(bytes.data(), bytes.size());
    std::u16string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        if (c == u'\r') {
            if (i + 1 < wide.size() && wide[i + 1] == u'\n')
                ++i;
            out += u'\n';
        } else {
            out += c == 0 ? u'\uFFFD' : c;
        }
    }
    return out;
}

std::u16string_view takeLine(std::u16string_view text, TextCursor& at, bool* atEnd)
{
    const std::size_t start = std::min(at.pos, text.size());
    const std::size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) {
        at.pos = text.size();
        if (atEnd)
            *atEnd = true;
        return text.substr(start);
    }
    at.pos = end + 1;
    ++at.line;
    if (atEnd)
        *atEnd = false;
    return text.substr(start, end - start);
}

std::string quoteLine(std::u16string_view line)
{
    constexpr std::size_t kShown = 40;
    std::size_t cut = std::min(line.size(), kShown);
    if (cut < line.size() && qvtx::win::isLowSurrogate(line[cut]))
        --cut;
    std::string out = "\"" + qvtx::win::utf16ToUtf8(line.data(), cut);
    return out + (cut < line.size() ? "...\"" : "\"");
}

bool readCaptionTrack(std::string_view bytes, CaptionTrack& track, TrackProblem& error)
{
    if (bytes.size() > kMaxTrackBytes) {
        error = {1, "the track is " + std::to_string(bytes.size()) + " bytes, above the limit of " +
                        std::to_string(kMaxTrackBytes >> 20) + " MiB"};
        return false;
    }
    if (const int line = overlongLine(bytes)) {
        error = {line, "the line is longer than " + std::to_string(kMaxLineBytes >> 20) + " MiB"};
        return false;
    }
    const std::u16string text = decodeTrack(bytes);
    CaptionTrack read;
    const bool webVtt = std::u16string_view(text).substr(0, 6) == u"WEBVTT";
    read.format = webVtt ? TrackFormat::WebVtt : TrackFormat::Srt;
    if (!(webVtt ? readWebVtt(text, read, error) : readSrt(text, read, error)))
        return false;
    track = std::move(read);
    return true;
}

} // namespace qvtx::captions
