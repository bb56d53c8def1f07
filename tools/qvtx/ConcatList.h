// The ffmpeg concat list of qvtx captions: the cues' pictures in the order of their times, one at a
// time, with the transparent frame in the gaps.
#pragma once

#include "CaptionWarnings.h"
#include "captions/CaptionTrack.h"

#include <optional>
#include <string>
#include <vector>

namespace qvtxtool {

// One stretch of the list: a picture shown from `startMs` to `endMs`.
struct Segment {
    std::string file;
    double startMs, endMs;
};

// The cues (their pictures in `files`) in the order of their start, each until its end or the next
// cue's start (a cut that is warned about), the transparent frame between them and for a second
// after the last. A cue that ends before it starts, or covers no frame at `fps`, is left out with a
// warning. With a frame rate, times fall half a frame before the first frame at or after them.
std::vector<Segment> timeline(const std::vector<qvtx::captions::Cue>& cues, const std::vector<std::string>& files,
                              std::optional<double> fps, Warnings& warnings);

// The list ffmpeg reads: each picture with its duration, at millisecond times (the image demuxer
// counts 25 frames a second unless told otherwise), the last picture named twice so that its
// duration counts.
std::string concatList(const std::vector<Segment>& segments);

} // namespace qvtxtool
