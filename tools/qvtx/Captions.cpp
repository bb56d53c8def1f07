#include "Captions.h"

#include "Burn.h"
#include "Export.h"
#include "Output.h"
#include "Session.h"
#include "State.h"
#include "captions/CaptionTrack.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qvtxtool {

namespace {

using qvtx::captions::CaptionTrack;
using qvtx::captions::Cue;
using qvtx::captions::CueAlign;
using qvtx::captions::CueSettings;
using qvtx::captions::LineAlign;
using qvtx::captions::PositionAlign;
using qvtx::captions::Writing;

// The units of text an area holds (its buffer of 1024 with the terminator).
constexpr std::size_t kTextUnits = 1023;
constexpr int kDefaultWidth = 1920;

struct FrameSize {
    int width = 0;
    int height = 0;
};

// The bytes of the track file; false with `error` set when it is not a regular file that can be
// read, or larger than a track may be (refused before it is read).
bool readTrackFile(const std::string& path, std::string& bytes, std::string& error)
{
    const std::string failure = "cannot read track " + path + ": ";
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = failure + std::strerror(errno);
        return false;
    }
    struct stat info {};
    std::string read;
    bool ok = fstat(fd, &info) == 0;
    if (!ok) {
        error = failure + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = failure + "not a file";
        ok = false;
    } else if (static_cast<unsigned long long>(info.st_size) > qvtx::captions::kMaxTrackBytes) {
        error = failure + "it is " + std::to_string(info.st_size) + " bytes, above the limit of " +
                std::to_string(qvtx::captions::kMaxTrackBytes >> 20) + " MiB for a caption track";
        ok = false;
    } else {
        char chunk[65536];
        ssize_t got = 0;
        while ((got = ::read(fd, chunk, sizeof chunk)) > 0 && read.size() <= qvtx::captions::kMaxTrackBytes)
            read.append(chunk, static_cast<std::size_t>(got));
        if (got < 0) {
            error = failure + std::strerror(errno);
            ok = false;
        }
    }
    ::close(fd);
    if (ok)
        bytes = std::move(read);
    return ok;
}

// Warnings go to stderr as they come, and are counted for the summary.
class Warnings {
public:
    explicit Warnings(std::string track) : track_(std::move(track)) {}
    void add(int line, const std::string& message)
    {
        std::fflush(stdout);
        if (line > 0)
            std::fprintf(stderr, "qvtx: warning: %s:%d: %s\n", track_.c_str(), line, message.c_str());
        else
            std::fprintf(stderr, "qvtx: warning: %s: %s\n", track_.c_str(), message.c_str());
        ++count_;
    }
    int count() const { return count_; }

private:
    std::string track_;
    int count_ = 0;
};

// A count of cues done on stderr, when stderr is a terminal.
class ProgressBar {
public:
    explicit ProgressBar(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1 && total > 0) {}
    void update(std::size_t done)
    {
        if (!shown_)
            return;
        constexpr std::size_t kWidth = 30;
        const std::size_t filled = done * kWidth / total_;
        std::fprintf(stderr, "\rqvtx captions [%s%s] %zu/%zu cues", std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '.').c_str(), done, total_);
        if (done == total_)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    std::size_t total_;
    bool shown_;
};

std::string digitsName(std::size_t index, std::size_t digits)
{
    std::string number = std::to_string(index);
    if (number.size() < digits)
        number.insert(0, digits - number.size(), '0');
    return "cue-" + number + ".png";
}

// The text a cue gives its area: CR LF between lines, cut at the area's capacity (never between
// the halves of a surrogate pair).
std::u16string areaText(const Cue& cue, bool& cut)
{
    std::u16string text;
    for (char16_t c : cue.plainText) {
        if (c == u'\n')
            text += u"\r\n";
        else
            text += c;
    }
    cut = text.size() > kTextUnits;
    if (cut) {
        std::size_t n = kTextUnits;
        if (qvtx::win::isLowSurrogate(text[n]))
            --n;
        text.resize(n);
    }
    return text;
}

int alignmentCode(CueAlign align)
{
    switch (align) {
    case CueAlign::Start:
    case CueAlign::Left:
        return 0;
    case CueAlign::Center:
        return 1;
    case CueAlign::End:
    case CueAlign::Right:
        return 2;
    }
    return 1;
}

bool sameStyle(const TextParam& a, const TextParam& b)
{
    return a.bBold == b.bBold && a.bItalic == b.bItalic && a.bUnderline == b.bUnderline && a.clrFont == b.clrFont &&
           a.nAlignment == b.nAlignment && a.bVertical == b.bVertical;
}

// A box in pixels of the video frame on screen.
struct Box {
    double left, top, width, height;
};

// Where a cue's line and position settings put its box in a frame of fw x fh: a percentage line
// places the box's start, centre or end edge there across the writing direction, a line number
// counts lines of the box's own height from the top (from the bottom when negative; columns from
// the right or left when vertical), a position places its line-left, centre or line-right edge along
// the writing direction. The box then moves inside the frame where it fits.
Box placeCue(const CueSettings& s, Box box, double fw, double fh, int lines)
{
    const bool vertical = s.writing != Writing::Horizontal;
    // Along the writing direction (x for horizontal text, y for vertical) and across it.
    double& along = vertical ? box.top : box.left;
    double& across = vertical ? box.left : box.top;
    const double alongSize = vertical ? box.height : box.width, acrossSize = vertical ? box.width : box.height;
    const double alongFrame = vertical ? fh : fw, acrossFrame = vertical ? fw : fh;
    if (s.position) {
        PositionAlign align = s.positionAlign;
        if (align == PositionAlign::Auto) {
            const CueAlign a = s.align.value_or(CueAlign::Center);
            align = a == CueAlign::Start || a == CueAlign::Left  ? PositionAlign::LineLeft
                    : a == CueAlign::End || a == CueAlign::Right ? PositionAlign::LineRight
                                                                 : PositionAlign::Center;
        }
        const double at = *s.position / 100 * alongFrame;
        along = align == PositionAlign::LineLeft ? at : align == PositionAlign::Center ? at - alongSize / 2 : at - alongSize;
    }
    if (s.line) {
        // Lines grow downwards, and columns leftwards for "rl": there the start side is the right.
        const bool fromFar = s.writing == Writing::VerticalGrowingLeft;
        double start; // the box's start edge across the writing direction, from the start side
        if (s.snapToLines) {
            const double step = acrossSize / std::max(lines, 1);
            start = *s.line >= 0 ? *s.line * step : acrossFrame + (*s.line + 1) * step - acrossSize;
        } else {
            const double at = *s.line / 100 * acrossFrame;
            start = s.lineAlign == LineAlign::Start    ? at
                    : s.lineAlign == LineAlign::Center ? at - acrossSize / 2
                                                       : at - acrossSize;
        }
        across = fromFar ? acrossFrame - start - acrossSize : start;
    }
    auto inside = [](double& edge, double size, double frame) {
        if (size <= frame)
            edge = std::clamp(edge, 0.0, frame - size);
    };
    inside(box.left, box.width, fw);
    inside(box.top, box.height, fh);
    return box;
}

// Writes a transparent frame (every area hidden while it is composed).
bool writeBlank(SubtitleCtrl* ctrl, const FrameSize& frame, const std::string& file, std::string& error)
{
    const int count = TextWndGetWindowCount(ctrl);
    std::vector<int> shown;
    for (int i = 0; i < count; ++i) {
        if (qvtxHostIsWindowVisible(TextWndGetWindowHwnd(ctrl, i))) {
            shown.push_back(i);
            TextWndShow(ctrl, i, 0);
        }
    }
    errno = 0;
    const bool written = qvtxHostComposeFramePng(ctrl, frame.width, frame.height, file.c_str()) != 0;
    if (!written)
        error = writeFailure(file, errno);
    for (int i : shown)
        TextWndShow(ctrl, i, 1);
    return written;
}

// Drives the template's text area through the cues: each cue starts from the template's own state,
// so a cue's picture does not depend on which cues came before it.
class CueRenderer {
public:
    bool start(SubtitleCtrl* ctrl, int area, std::string& error)
    {
        ctrl_ = ctrl;
        area_ = area;
        std::memset(&template_, 0, sizeof template_);
        if (!TextWndGetTextParam(ctrl, area, &template_) ||
            !TextWndGetShowRect(ctrl, area, &rect_[0], &rect_[1], &rect_[2], &rect_[3])) {
            error = "cannot read the state of area " + std::to_string(area);
            return false;
        }
        return true;
    }

    // Lays the cue out in the area and writes the frame's overlay to `file`; `box` is the area's box
    // in frame pixels (left, top, width, height).
    bool render(const Cue& cue, std::size_t index, const FrameSize& frame, const std::string& file, int box[4],
                Warnings& warnings, std::string& error)
    {
        const std::string which = "cue " + std::to_string(index);
        if (!TextWndUpdateTextParam(ctrl_, area_, &template_) ||
            !TextWndSetShowRect(ctrl_, area_, rect_[0], rect_[1], rect_[2], rect_[3])) {
            error = "cannot put area " + std::to_string(area_) + " back as the template has it before " + which;
            return false;
        }
        TextParam param = template_;
        bool cut = false;
        const std::u16string text = areaText(cue, cut);
        if (cut)
            warnings.add(cue.line, which + " is " + std::to_string(cue.plainText.size()) +
                                       " UTF-16 units long with its line breaks; it is cut at " +
                                       std::to_string(kTextUnits));
        std::fill(std::begin(param.szText), std::end(param.szText), u'\0');
        std::copy(text.begin(), text.end(), param.szText);
        if (cue.style.bold)
            param.bBold = 1;
        if (cue.style.italic)
            param.bItalic = 1;
        if (cue.style.underline)
            param.bUnderline = 1;
        if (cue.style.color) {
            const std::uint32_t rgb = *cue.style.color;
            param.clrFont = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        }
        if (cue.settings.align)
            param.nAlignment = alignmentCode(*cue.settings.align);
        if (cue.settings.writing != Writing::Horizontal)
            param.bVertical = 1;
        const bool laidOut = sameStyle(param, template_) ? TextWndUpdateText(ctrl_, area_, param.szText)
                                                          : TextWndUpdateTextParam(ctrl_, area_, &param);
        if (!laidOut) {
            warnings.add(cue.line, which + " cannot be laid out in area " + std::to_string(area_) +
                                       ": its box would be beyond the library's picture limits; its overlay is the "
                                       "transparent frame");
            std::fill(box, box + 4, 0);
            return writeBlank(ctrl_, frame, file, error);
        }
        if ((cue.settings.line || cue.settings.position) && !move(cue.settings, error))
            return false;
        errno = 0;
        if (!qvtxHostComposeFramePng(ctrl_, frame.width, frame.height, file.c_str())) {
            error = writeFailure(file, errno);
            return false;
        }
        int r[4] = {};
        qvtxHostGetFrameBox(ctrl_, area_, frame.width, r);
        box[0] = r[0];
        box[1] = r[1];
        box[2] = r[2] - r[0];
        box[3] = r[3] - r[1];
        if (r[0] < 0 || r[1] < 0 || r[2] > frame.width || r[3] > frame.height)
            warnings.add(cue.line, which + "'s box reaches beyond the frame; the overlay shows only its part inside");
        return true;
    }

private:
    // Moves the area's box where the cue's settings put it, keeping its size.
    bool move(const CueSettings& settings, std::string& error)
    {
        const std::unique_ptr<QvtxState> state = stateOf(ctrl_, area_);
        if (!state || !state->hasWindow) {
            error = "area " + std::to_string(area_) + " has no window";
            return false;
        }
        const QvtxWindowState& w = state->window;
        const double fw = w.m_nVideoWidth, fh = w.m_nVideoHeight;
        if (fw <= 0 || fh <= 0)
            return true;
        const double m = w.m_nHandleSize;
        const double frameLeft = state->host[0] + w.m_nVideoLeft, frameTop = state->host[1] + w.m_nVideoTop;
        Box box{w.rect[0] + m / 2 - frameLeft, w.rect[1] + m / 2 - frameTop, w.rect[2] - w.rect[0] - m,
                w.rect[3] - w.rect[1] - m};
        int lines = 1;
        for (const char16_t* c = w.m_pTextArea.szText; *c; ++c)
            lines += *c == u'\n';
        const Box placed = placeCue(settings, box, fw, fh, lines);
        const double left = std::round(placed.left) - m / 2, top = std::round(placed.top) - m / 2;
        const double width = w.rect[2] - w.rect[0], height = w.rect[3] - w.rect[1];
        if (!TextWndSetShowRect(ctrl_, area_, left / fw, top / fh, (left + width) / fw, (top + height) / fh)) {
            error = "cannot move area " + std::to_string(area_) + " where the cue's settings put it";
            return false;
        }
        return true;
    }

    SubtitleCtrl* ctrl_ = nullptr;
    int area_ = 0;
    TextParam template_;
    double rect_[4] = {};
};

// The first area that is a text with a window, or -1.
int firstTextArea(SubtitleCtrl* ctrl)
{
    for (int i = 0, n = TextWndGetWindowCount(ctrl); i < n; ++i) {
        const std::unique_ptr<QvtxState> s = stateOf(ctrl, i);
        if (s && s->hasWindow && s->area.nType == 0)
            return i;
    }
    return -1;
}

// One stretch of the concat list: a picture shown from `startMs` to `endMs`.
struct Segment {
    std::string file;
    double startMs, endMs;
};

// Cue times as the list writes them: exact, or between frames of a video of `fps` frames per second
// (half a frame before the first frame at or after the time), so that each cue covers whole frames.
double listTime(std::int64_t ms, std::optional<double> fps)
{
    if (!fps)
        return static_cast<double>(ms);
    const double frames = std::ceil(static_cast<double>(ms) * *fps / 1000 - 1e-9);
    return std::max(0.0, (frames - 0.5) / *fps * 1000);
}

// The list of segments: the cues in the order of their start, each until its end or the next cue's
// start, the transparent frame between them and after the last.
std::vector<Segment> timeline(const std::vector<Cue>& cues, const std::vector<std::string>& files,
                              std::optional<double> fps, Warnings& warnings)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const double start = listTime(cues[i].startMs, fps), end = listTime(cues[i].endMs, fps);
        if (end <= start) {
            warnings.add(cues[i].line, "cue " + std::to_string(i) +
                                           (cues[i].endMs <= cues[i].startMs ? " ends before it starts"
                                                                              : " covers no frame at that rate") +
                                           "; it is left out of the concat list");
            continue;
        }
        order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cues[a].startMs < cues[b].startMs; });
    std::vector<Segment> segments;
    double at = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Cue& cue = cues[order[k]];
        const double start = std::max(at, listTime(cue.startMs, fps));
        double end = listTime(cue.endMs, fps);
        if (k + 1 < order.size()) {
            const double next = listTime(cues[order[k + 1]].startMs, fps);
            if (next < end) {
                warnings.add(cue.line, "cue " + std::to_string(order[k]) + " overlaps cue " +
                                           std::to_string(order[k + 1]) +
                                           ", which is shown from its start on: one cue is shown at a time");
                end = next;
            }
        }
        if (end <= start)
            continue;
        if (start > at)
            segments.push_back({"blank.png", at, start});
        segments.push_back({files[order[k]], start, end});
        at = end;
    }
    // A closing stretch of the transparent frame, so that the last cue ends.
    segments.push_back({"blank.png", at, at + 1000});
    return segments;
}

// The concat list ffmpeg reads: each picture with its duration, at millisecond times (the image
// demuxer counts 25 frames a second unless told otherwise), the last picture named twice so that
// its duration counts.
std::string concatList(const std::vector<Segment>& segments)
{
    std::string out = "ffconcat version 1.0\n";
    for (const Segment& s : segments) {
        char duration[64];
        std::snprintf(duration, sizeof duration, "%.6f", (s.endMs - s.startMs) / 1000);
        out += "file '" + s.file + "'\noption framerate 1000\nduration " + duration + "\n";
    }
    out += "file '" + segments.back().file + "'\noption framerate 1000\n";
    return out;
}

bool writeText(const std::string& path, const std::string& text, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = writeFailure(path, errno);
        return false;
    }
    return true;
}

bool given(const Options& options, const Option& option)
{
    return std::find(options.given.begin(), options.given.end(), &option) != options.given.end();
}

} // namespace

int captions(const Options& options)
{
    const auto started = std::chrono::steady_clock::now();
    const std::string& templatePath = options.positional[0];
    const std::string& trackPath = options.positional[1];
    const bool burn = !options.burnVideo.empty();
    if (burn && options.shardCount > 1)
        throw UsageError{"--burn needs every cue: burn after the shards are done (docs/captions.md shows the ffmpeg "
                         "command), not with --shard"};

    std::string bytes, error;
    if (!readTrackFile(trackPath, bytes, error))
        return fail(error);
    CaptionTrack track;
    qvtx::captions::TrackProblem problem;
    if (!qvtx::captions::readCaptionTrack(bytes, track, problem))
        return fail("cannot read track " + trackPath + ":" + std::to_string(problem.line) + ": " + problem.message);
    Warnings warnings(trackPath);
    for (const auto& w : track.warnings)
        warnings.add(w.line, w.message);

    VideoInfo video;
    if (burn && !probeVideo(options.burnVideo, video, error))
        return fail(error);
    Options chosen = options;
    if (burn && !given(options, kOptAspect))
        chosen.aspect = video.aspect;
    FrameSize frame;
    frame.width = options.width ? *options.width : burn ? video.width : kDefaultWidth;
    frame.height = burn && frame.width == video.width && !given(options, kOptAspect)
                       ? video.height
                       : std::max(1, static_cast<int>(std::lround(frame.width / chosen.aspect)));
    if (frame.width > QVTX_MAX_PICTURE_SIDE || frame.height > QVTX_MAX_PICTURE_SIDE ||
        static_cast<long long>(frame.width) * frame.height > QVTX_MAX_PICTURE_PIXELS)
        throw UsageError{"a frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                         " is beyond the library's largest picture (" QVTX_LIMIT_TEXT(QVTX_MAX_PICTURE_SIDE) " pixels a "
                         "side)"};
    std::optional<double> fps = options.fps;
    if (!fps && burn && video.fps > 0)
        fps = video.fps;

    if (!ensureFolder(options.output, error))
        return fail(error);
    Session host;
    if (!host.open(chosen, templatePath, error))
        return fail(error);
    SubtitleCtrl* ctrl = host.control();
    const int area = options.area ? *options.area : firstTextArea(ctrl);
    if (area < 0)
        return fail("template " + templatePath + " has no text area to take the cues");
    {
        const std::unique_ptr<QvtxState> s = stateOf(ctrl, area);
        if (!s || !s->hasWindow || s->area.nType != 0)
            throw UsageError{"--area " + std::to_string(area) + " is not a text area of " + templatePath + " (it has " +
                             std::to_string(TextWndGetWindowCount(ctrl)) + " areas)"};
    }
    CueRenderer renderer;
    if (!renderer.start(ctrl, area, error))
        return fail(error);

    // Names are the same in every shard: their width comes from the whole track.
    std::size_t digits = 4;
    for (std::size_t n = track.cues.size(); n >= 10000; n /= 10)
        ++digits;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < track.cues.size(); ++i)
        files.push_back(digitsName(i, digits));

    const std::string dir = options.output + "/";
    std::size_t mine = 0;
    for (std::size_t i = static_cast<std::size_t>(options.shardIndex); i < track.cues.size();
         i += static_cast<std::size_t>(options.shardCount))
        ++mine;
    ProgressBar progress(mine);
    std::string lines;
    std::size_t done = 0;
    for (std::size_t i = static_cast<std::size_t>(options.shardIndex); i < track.cues.size();
         i += static_cast<std::size_t>(options.shardCount)) {
        const Cue& cue = track.cues[i];
        int box[4] = {};
        if (!renderer.render(cue, i, frame, dir + files[i], box, warnings, error))
            return fail(error);
        JsonWriter json(false);
        json.beginObject()
            .value("index", static_cast<long long>(i))
            .value("start", static_cast<long long>(cue.startMs))
            .value("end", static_cast<long long>(cue.endMs));
        if (!cue.id.empty())
            json.value("id", utf16ToUtf8(cue.id));
        json.value("text", utf16ToUtf8(cue.plainText)).value("file", files[i]).beginInlineArray("box");
        for (int v : box)
            json.value(nullptr, v);
        json.endArray().endObject();
        lines += json.str() + "\n";
        progress.update(++done);
    }
    if (!writeBlank(ctrl, frame, dir + "blank.png", error))
        return fail(error);
    const std::vector<Segment> segments = timeline(track.cues, files, fps, warnings);
    if (!writeText(dir + "captions.ffconcat", concatList(segments), error))
        return fail(error);

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    JsonWriter summary(false);
    summary.beginObject()
        .beginObject("summary")
        .value("cues", static_cast<long long>(track.cues.size()))
        .value("rendered", static_cast<long long>(mine))
        .value("shard", std::to_string(options.shardIndex) + "/" + std::to_string(options.shardCount))
        .value("warnings", warnings.count())
        .value("width", frame.width)
        .value("height", frame.height)
        .value("seconds", std::round(seconds * 1000) / 1000)
        .endObject()
        .endObject();
    lines += summary.str() + "\n";
    const std::string jsonl = options.shardCount > 1 ? "captions.shard-" + std::to_string(options.shardIndex) + "-of-" +
                                                           std::to_string(options.shardCount) + ".jsonl"
                                                     : "captions.jsonl";
    if (!writeText(dir + jsonl, lines, error))
        return fail(error);
    printJsonLine(summary);

    if (burn && !burnOverlays(options.burnVideo, video, dir + "captions.ffconcat", frame.width, frame.height,
                              options.burnOutput, error))
        return fail(error);
    return kExitOk;
}

} // namespace qvtxtool
