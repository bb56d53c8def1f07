#include "Burn.h"

#include "Json.h"
#include "Output.h"
#include "Process.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace qvtxtool {

namespace {

const char* kMissing = "(scripts/setup installs Debian's ffmpeg, which brings ffprobe)";

// "30000/1001" or "25" as a number; 0 for "0/0" or anything else.
double rational(const std::string& text)
{
    const auto slash = text.find('/');
    const double num = std::strtod(text.substr(0, slash).c_str(), nullptr);
    const double den = slash == std::string::npos ? 1.0 : std::strtod(text.substr(slash + 1).c_str(), nullptr);
    return den > 0 && std::isfinite(num / den) ? num / den : 0;
}

// The last lines of a program's error output, for a failure message.
std::string tail(const std::string& text)
{
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.pop_back();
    const auto cut = t.rfind('\n', t.size() > 300 ? t.size() - 300 : 0);
    return cut == std::string::npos ? t : t.substr(cut + 1);
}

bool isNumber(const std::string& text)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return *end == 0 && text != "nan" && text != "inf" && text != "-inf";
}

} // namespace

bool probeVideo(const std::string& path, VideoInfo& info, std::string& error)
{
    std::map<std::string, std::string> values;
    const ProcessResult run = runProcess(
        {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
         "stream=width,height,sample_aspect_ratio,avg_frame_rate,r_frame_rate:format=duration", "-of",
         "default=noprint_wrappers=1", "--", path},
        [&](const std::string& line) {
            const auto eq = line.find('=');
            if (eq != std::string::npos && !values.count(line.substr(0, eq)))
                values[line.substr(0, eq)] = line.substr(eq + 1);
        });
    if (!run.started) {
        error = "cannot run ffprobe: " + run.error + " " + kMissing;
        return false;
    }
    if (run.status != 0 || !values.count("width")) {
        error = "cannot read the video " + path + ": " +
                (run.status != 0 ? tail(run.stderrText) : std::string("it has no video stream"));
        return false;
    }
    VideoInfo read;
    read.width = std::atoi(values["width"].c_str());
    read.height = std::atoi(values["height"].c_str());
    if (read.width <= 0 || read.height <= 0) {
        error = "cannot read the video " + path + ": its video stream has no size";
        return false;
    }
    double sar = 0;
    const std::string& s = values["sample_aspect_ratio"];
    if (const auto colon = s.find(':'); colon != std::string::npos)
        sar = rational(s.substr(0, colon) + "/" + s.substr(colon + 1));
    read.aspect = double(read.width) * (sar > 0 ? sar : 1.0) / read.height;
    read.fps = rational(values["avg_frame_rate"]);
    if (read.fps <= 0)
        read.fps = rational(values["r_frame_rate"]);
    read.durationSec = std::strtod(values["duration"].c_str(), nullptr);
    info = read;
    return true;
}

bool burnOverlays(const std::string& video, const VideoInfo& info, const std::string& list, int width, int height,
                  const std::string& out, std::string& error)
{
    // The overlays come from the concat list at millisecond times (the list asks for them, which
    // ffmpeg allows only outside its safe mode); they stop where the video does. The blend is made
    // in 4:2:0, the H.264 output's own format: blending in another one converts every frame of the
    // video there and back, which doubles the time of the whole burn.
    std::string graph = "[0:v][1:v]";
    if (width != info.width || height != info.height)
        graph = "[1:v]scale=" + std::to_string(info.width) + ":" + std::to_string(info.height) + "[o];[0:v][o]";
    graph += "overlay=eof_action=repeat:format=yuv420[v]";
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostdin", "-y", "-loglevel", "error", "-i", video,
                                     "-f", "concat", "-safe", "0", "-i", list, "-filter_complex", graph, "-map", "[v]",
                                     "-map", "0:a?", "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-c:a",
                                     "copy", "-progress", "pipe:1", "-nostats"};
    if (info.durationSec > 0) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.6f", info.durationSec);
        args.insert(args.end(), {"-t", seconds});
    }
    args.push_back(out);
    // ffmpeg reports in blocks of key=value lines, each ended by "progress=continue" or "=end".
    std::unique_ptr<JsonWriter> report;
    const ProcessResult run = runProcess(args, [&](const std::string& line) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (!report) {
            report = std::make_unique<JsonWriter>(false);
            report->beginObject().beginObject("progress");
        }
        const double number = isNumber(value) ? std::strtod(value.c_str(), nullptr) : 0;
        if (isNumber(value) && number == std::floor(number) && std::fabs(number) < 9e15)
            report->value(key.c_str(), static_cast<long long>(number));
        else if (isNumber(value))
            report->value(key.c_str(), number);
        else
            report->value(key.c_str(), value);
        if (key == "progress") {
            report->endObject().endObject();
            printJsonLine(*report);
            report.reset();
        }
    });
    if (!run.started) {
        error = "cannot run ffmpeg: " + run.error + " " + kMissing;
        return false;
    }
    if (run.status != 0) {
        error = "ffmpeg could not write " + out + ": " + tail(run.stderrText);
        return false;
    }
    return true;
}

} // namespace qvtxtool
