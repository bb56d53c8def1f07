#include "ConcatList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qvtxtool {

using qvtx::captions::Cue;

namespace {

// Cue times as the list writes them: exact, or between frames of a video of `fps` frames per second
// (half a frame before the first frame at or after the time), so that each cue covers whole frames.
double listTime(std::int64_t ms, std::optional<double> fps)
{
    if (!fps)
        return static_cast<double>(ms);
    const double frames = std::ceil(static_cast<double>(ms) * *fps / 1000 - 1e-9);
    return std::max(0.0, (frames - 0.5) / *fps * 1000);
}

} // namespace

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

} // namespace qvtxtool
