// Burning caption overlays into a video with Debian's ffmpeg: the video's size and rate read with
// ffprobe, the overlays' concat list laid over it, ffmpeg's progress passed on as JSON lines.
#pragma once

#include <optional>
#include <string>

namespace qvtxtool {

struct VideoInfo {
    int width = 0;
    int height = 0;
    double aspect = 0;      // display aspect ratio: width x sample aspect / height
    double fps = 0;         // frames per second, 0 when the video does not say
    double durationSec = 0; // 0 when unknown
};

// The first video stream of `path` as ffprobe reads it; false with `error` set when ffprobe cannot
// be run or finds no video stream.
bool probeVideo(const std::string& path, VideoInfo& info, std::string& error);

// Writes `out`: `video` with the overlays of the concat list `list` (width x height pictures, scaled to
// the video's size when they differ) laid over it, in H.264 with the audio copied; prints one
// {"progress":{...}} line per report of ffmpeg. False with `error` set when ffmpeg is missing or fails.
bool burnOverlays(const std::string& video, const VideoInfo& info, const std::string& list, int width, int height,
                  const std::string& out, std::string& error);

} // namespace qvtxtool
