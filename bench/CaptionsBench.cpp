// Caption tracks: the cost of one cue's overlay (a 1920 x 1080 PNG) when one qvtx captions process
// renders a 500-cue track, against a qvtx process per cue; the library's share of it; and burning a
// generated 60-second video, against ffmpeg's own subtitles filter (libass).
#include "QVTXTextCtrl.h"

#include "BenchMain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const std::string kTool = std::string(QVTX_BINARY_DIR) + "/qvtx";
const std::string kTemplate = std::string(QVTX_SOURCE_DIR) + "/examples/captions/captions.json";
constexpr int kTrackCues = 500;
constexpr int kProcessCues = 40; // the per-process baselines time this many cues, per cue
constexpr int kVideoSeconds = 60;

using Clock = std::chrono::steady_clock;

std::string Text(int i)
{
    return "Cue " + std::to_string(i) + ": the harbour master speaks,\nand the ferry answers.";
}

std::string Time(int ms)
{
    char t[32];
    std::snprintf(t, sizeof t, "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return t;
}

// An SRT track of `cues` cues of two lines, two seconds apart, each shown for 1.8 s.
std::string Track(const std::string& name, int first, int cues)
{
    const std::string path = TempPath(name);
    std::ofstream out(path);
    for (int i = first; i < first + cues; ++i)
        out << i + 1 << "\n" << Time(i * 2000) << " --> " << Time(i * 2000 + 1800) << "\n" << Text(i) << "\n\n";
    return path;
}

// Runs a program to its end; false when it cannot be run or fails.
bool Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    const bool ok = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0 &&
                    waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    return ok;
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The figure: one process, one control, every cue of the track.
void Batch(benchmark::State& state)
{
    const std::string track = Track("batch.srt", 0, kTrackCues), out = TempPath("batch");
    double perCue = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!Run({kTool, "captions", kTemplate, track, "-o", out, "--width", "1920"})) {
            state.SkipWithError("qvtx captions failed");
            break;
        }
        perCue = Seconds(start) / kTrackCues;
        state.SetIterationTime(perCue);
    }
    state.counters["cues_per_s"] = perCue > 0 ? 1 / perCue : 0;
    state.counters["png_kb"] = double(std::filesystem::file_size(out + "/cue-0000.png")) / 1024;
    std::filesystem::remove_all(out);
    std::remove(track.c_str());
}

// A process per cue doing the same work: a one-cue track each (it writes the transparent frame and
// the lists besides).
void CaptionsPerCue(benchmark::State& state)
{
    std::vector<std::string> tracks;
    for (int i = 0; i < kProcessCues; ++i)
        tracks.push_back(Track("one-" + std::to_string(i) + ".srt", i, 1));
    const std::string out = TempPath("per-cue");
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const std::string& track : tracks)
            if (!Run({kTool, "captions", kTemplate, track, "-o", out, "--width", "1920"})) {
                state.SkipWithError("qvtx captions failed");
                break;
            }
        state.SetIterationTime(Seconds(start) / kProcessCues);
    }
    std::filesystem::remove_all(out);
    for (const std::string& t : tracks)
        std::remove(t.c_str());
}

// A process per cue as a host would do without the command: qvtx export of a copy of the template
// with the cue's text, every area saved as its own box for a 1920-wide video (no full frame).
void ExportPerCue(benchmark::State& state)
{
    std::ifstream in(kTemplate);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string placeholder = "Every cue of the track takes this box";
    std::vector<std::string> templates;
    for (int i = 0; i < kProcessCues; ++i) {
        std::string text = Text(i), escaped;
        for (char c : text)
            escaped += c == '\n' ? std::string("\\r\\n") : std::string(1, c);
        std::string copy = json;
        copy.replace(copy.find(placeholder), placeholder.size(), escaped);
        const std::string path = TempPath("cue-" + std::to_string(i) + ".json");
        std::ofstream(path) << copy;
        templates.push_back(path);
    }
    const std::string out = TempPath("export");
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const std::string& t : templates)
            if (!Run({kTool, "export", t, "-o", out, "--width", "1920"})) {
                state.SkipWithError("qvtx export failed");
                break;
            }
        state.SetIterationTime(Seconds(start) / kProcessCues);
    }
    std::filesystem::remove_all(out);
    for (const std::string& t : templates)
        std::remove(t.c_str());
}

// The library's share of a cue, in the host's process: the area put back as the template has it,
// given the cue's text, and the frame composed into memory (no PNG, no file).
void ComposeInProcess(benchmark::State& state)
{
    qvtxHostUseVirtualClock(1);
    HWND host = qvtxHostCreateWindow(0, 0, 1280, 720);
    const std::u16string path(kTemplate.begin(), kTemplate.end());
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    TextParam original{};
    double rect[4] = {};
    TextWndGetTextParam(ctrl, 0, &original);
    TextWndGetShowRect(ctrl, 0, &rect[0], &rect[1], &rect[2], &rect[3]);
    std::vector<std::uint32_t> frame(1920 * 1080);
    int i = 0;
    for (auto _ : state) {
        std::string text = Text(i++ % kTrackCues);
        std::u16string wide;
        for (char c : text)
            wide += c == '\n' ? std::u16string(u"\r\n") : std::u16string(1, static_cast<char16_t>(c));
        TextWndUpdateTextParam(ctrl, 0, &original);
        TextWndSetShowRect(ctrl, 0, rect[0], rect[1], rect[2], rect[3]);
        TextWndUpdateText(ctrl, 0, wide.c_str());
        if (!qvtxHostComposeFrame(ctrl, 1920, 1080, frame.data(), static_cast<int>(frame.size()))) {
            state.SkipWithError("qvtxHostComposeFrame failed");
            break;
        }
    }
    DestoryTextWnd(ctrl);
    qvtxHostDestroyWindow(host);
}

struct Video {
    std::string path, track;
    bool made = false;
};

// The test video, made by the first burn benchmark that runs.
std::unique_ptr<Video> g_video;

// A generated 60-second 1920 x 1080 test video at 25 frames a second with a tone, and a track of
// a cue every two seconds over it.
const Video& TestVideo()
{
    if (!g_video) {
        g_video = std::make_unique<Video>();
        g_video->path = TempPath("video.mp4");
        g_video->track = Track("video.srt", 0, kVideoSeconds / 2);
        g_video->made = Run({"ffmpeg", "-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i",
                             "testsrc=size=1920x1080:rate=25:duration=" + std::to_string(kVideoSeconds), "-f",
                             "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(kVideoSeconds), "-c:v",
                             "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", g_video->path});
    }
    return *g_video;
}

void Burn(benchmark::State& state, int variant)
{
    const Video& video = TestVideo();
    if (!video.made) {
        state.SkipWithError("ffmpeg is not installed or cannot make the test video (scripts/setup installs it)");
        return;
    }
    const std::string out = TempPath("burnt.mp4"), dir = TempPath("burn");
    const std::vector<std::string> encode = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18",
                                             "-pix_fmt", "yuv420p", "-c:a", "copy", out};
    std::vector<std::string> args;
    if (variant == 0) {
        args = {kTool, "captions", kTemplate, video.track, "-o", dir, "--burn", video.path, out};
    } else {
        args = {"ffmpeg", "-hide_banner", "-nostdin", "-y", "-i", video.path};
        if (variant == 1)
            args.insert(args.end(), {"-vf", "subtitles=" + video.track});
        args.insert(args.end(), encode.begin(), encode.end());
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!Run(args)) {
            state.SkipWithError(variant == 1 ? "ffmpeg's subtitles filter (libass) failed or is missing"
                                             : "the burn failed");
            break;
        }
        state.SetIterationTime(Seconds(start));
    }
    std::filesystem::remove_all(dir);
    std::remove(out.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const std::uintptr_t token = StartDrawingLayer();
    const std::string cue = "captions/cue at 1920x1080";
    Register(cue,
             "qvtx captions of examples/captions/captions.json over a 500-cue SRT track (two lines a cue) in one "
             "process with one control, every cue a 1920 x 1080 overlay PNG; the time of the whole run per cue "
             "(process start, track, template and lists included); png_kb: the size of one overlay",
             Batch)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3);
    Register(cue + "@qvtx captions per cue",
             "the same overlays, one qvtx captions process per cue (a one-cue track each, 40 cues timed, per cue): "
             "each also writes the transparent frame and the lists",
             CaptionsPerCue)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3);
    Register(cue + "@qvtx export per cue",
             "one qvtx export --width 1920 process per cue (40 cues, per cue), of a copy of the template with the "
             "cue's text: the template's boxes saved one PNG each at the scale of a 1920-wide video, no full frame",
             ExportPerCue)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3);
    Register("captions/cue in the library",
             "in the host's process: the text area put back as the template has it, given a cue's text, and the "
             "1920 x 1080 frame composed into memory with qvtxHostComposeFrame (no PNG, no file): the library's "
             "share of a cue",
             ComposeInProcess);
    const std::string burn = "captions/burn 60 s at 1080p";
    Register(burn,
             "qvtx captions --burn: a 30-cue track rendered as overlays and burnt by ffmpeg into a generated 60-second "
             "1920 x 1080 25 fps test video (libx264 CRF 18 preset veryfast, audio copied)",
             [](benchmark::State& s) { Burn(s, 0); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
    Register(burn + "@ffmpeg subtitles (libass)",
             "ffmpeg's own subtitles filter (libass, its default style) burning the same SRT track into the same "
             "video with the same encoder settings",
             [](benchmark::State& s) { Burn(s, 1); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
    Register(burn + "@ffmpeg without captions",
             "the same video encoded again with the same settings and no captions: the floor both sides stand on",
             [](benchmark::State& s) { Burn(s, 2); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
    const int status = RunBenchmarks(argc, argv, token);
    if (g_video) {
        std::remove(g_video->path.c_str());
        std::remove(g_video->track.c_str());
    }
    return status;
}
