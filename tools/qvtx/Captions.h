// qvtx captions: a caption track (SRT or WebVTT) turned into one full-frame overlay picture per cue
// through a template's text area, with the cues as JSON Lines, an ffmpeg concat list and, when
// asked, the overlays burnt into a video.
#pragma once

#include "Options.h"

namespace qvtxtool {

int captions(const Options& options);

} // namespace qvtxtool
