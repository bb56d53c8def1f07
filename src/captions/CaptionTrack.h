// Caption tracks, SRT and WebVTT, read into cues: a pure function of the file's bytes. Nothing here
// opens a file or touches a window; the only dependency is the platform's UTF-8 conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvtx::captions {

// A three-hour film's track is a few hundred kilobytes; a larger file is a mistake or an attack and
// is refused before it is decoded (the decoded text takes twice its size again).
constexpr std::size_t kMaxTrackBytes = std::size_t(16) << 20;
// A cue line is a few dozen characters and even a style block's embedded data stays far below a
// mebibyte; a longer line is refused with its number.
constexpr std::size_t kMaxLineBytes = std::size_t(1) << 20;
// Hours of a timestamp: nine digits keep every time in milliseconds far inside 64 bits.
constexpr int kMaxHourDigits = 9;

enum class TrackFormat { Srt, WebVtt };

// The WebVTT cue settings as the file gives them; an SRT cue has the defaults.
enum class CueAlign { Start, Center, End, Left, Right };
enum class LineAlign { Start, Center, End };
enum class PositionAlign { Auto, LineLeft, Center, LineRight };
enum class Writing { Horizontal, VerticalGrowingLeft, VerticalGrowingRight };

struct CueSettings {
    std::optional<double> line; // empty: auto
    bool snapToLines = true;    // line is a line number, not a percentage
    LineAlign lineAlign = LineAlign::Start;
    std::optional<double> position; // percent; empty: auto
    PositionAlign positionAlign = PositionAlign::Auto;
    double size = 100; // percent
    std::optional<CueAlign> align; // empty: not set, the format's default (center)
    Writing writing = Writing::Horizontal;
    std::u16string region; // the identifier of a region the header defines, or empty
};

// Styles that cover every visible character of a cue's text (markup that covers only part of it is
// dropped with the tags). `color` is 0xRRGGBB, from SRT's <font color>.
struct CueStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<std::uint32_t> color;
    bool operator==(const CueStyle& other) const;
};

struct Cue {
    int line = 0; // the line of the file that holds the cue's timings, from 1
    std::u16string id;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    std::u16string text; // the cue text as the file has it, lines separated by LF
    CueSettings settings;
    std::u16string plainText; // what is drawn: tags dropped, references decoded, LF between lines
    CueStyle style;
};

struct TrackProblem {
    int line = 0; // from 1
    std::string message;
};

struct CaptionTrack {
    TrackFormat format = TrackFormat::Srt;
    std::vector<Cue> cues;
    std::vector<TrackProblem> warnings; // cues and blocks skipped, each with its line
};

// Reads a track: WebVTT when the bytes start (after a UTF-8 byte-order mark) with "WEBVTT", SRT
// otherwise. A cue that cannot be read is skipped with a warning naming its line. Returns false,
// with `error` naming the first bad line, for bytes that are not a caption track: a WebVTT file
// whose signature line is wrong, an SRT file without a single readable cue, a track beyond the size
// limits above. Ill-formed UTF-8 and NUL read as U+FFFD; CR LF and CR end lines as LF does.
bool readCaptionTrack(std::string_view bytes, CaptionTrack& track, TrackProblem& error);

} // namespace qvtx::captions
