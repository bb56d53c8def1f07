// Fuzz target: any bytes as a caption track must read as cues or fail with a line, and what is read
// must hold together: times of at most nine digits of hours, well-formed UTF-16 text, every warning
// and error naming a line of the file.
#include "captions/CaptionTrack.h"
#include "platform/win/Utf.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void checkText(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        check(text[i] != 0);
        if (qvtx::win::isHighSurrogate(text[i]))
            check(i + 1 < text.size() && qvtx::win::isLowSurrogate(text[++i]));
        else
            check(!qvtx::win::isLowSurrogate(text[i]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : bytes)
        lines += c == '\n' || c == '\r';
    qvtx::captions::CaptionTrack track;
    qvtx::captions::TrackProblem error;
    if (!qvtx::captions::readCaptionTrack(bytes, track, error)) {
        check(error.line >= 1 && error.line <= lines && !error.message.empty());
        return 0;
    }
    constexpr std::int64_t kLatest = (std::int64_t(1000000000) * 3600 + 59 * 60 + 59) * 1000 + 999;
    for (const qvtx::captions::Cue& cue : track.cues) {
        check(cue.line >= 1 && cue.line <= lines);
        check(cue.startMs >= 0 && cue.startMs <= kLatest && cue.endMs >= 0 && cue.endMs <= kLatest);
        checkText(cue.text);
        checkText(cue.plainText);
        checkText(cue.id);
    }
    for (const qvtx::captions::TrackProblem& warning : track.warnings)
        check(warning.line >= 1 && warning.line <= lines && !warning.message.empty());
    return 0;
}
