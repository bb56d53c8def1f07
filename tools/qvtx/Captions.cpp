#include "Captions.h"

#include "Burn.h"
#include "CaptionWarnings.h"
#include "ConcatList.h"
#include "CueLayout.h"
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

constexpr int kDefaultWidth = 1920;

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

std::string cueFileName(std::size_t index, std::size_t digits)
{
    std::string number = std::to_string(index);
    if (number.size() < digits)
        number.insert(0, digits - number.size(), '0');
    return "cue-" + number + ".png";
}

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
        files.push_back(cueFileName(i, digits));

    const std::string dir = options.output + "/";
    const std::size_t first = static_cast<std::size_t>(options.shardIndex);
    const std::size_t step = static_cast<std::size_t>(options.shardCount);
    const std::size_t mine = track.cues.size() > first ? (track.cues.size() - first + step - 1) / step : 0;
    ProgressBar progress(mine);
    std::string lines;
    std::size_t done = 0;
    for (std::size_t i = first; i < track.cues.size(); i += step) {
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
