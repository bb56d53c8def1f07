// A caption cue laid out in a template's text area and written as a full frame of overlay: the
// area put back as the template has it, given the cue's text and style, moved where the cue's
// settings put it, and the frame composed by the library.
#pragma once

#include "CaptionWarnings.h"
#include "QVTXTextCtrl.h"
#include "captions/CaptionTrack.h"

#include <string>

namespace qvtxtool {

struct FrameSize {
    int width = 0;
    int height = 0;
};

// The units of text an area holds (its buffer of 1024 with the terminator).
constexpr std::size_t kTextUnits = 1023;

// A box in pixels of the video frame on screen.
struct Box {
    double left, top, width, height;
};

// Where a cue's line and position settings put its box in a frame of fw x fh: a percentage line
// places the box's start, centre or end edge there across the writing direction, a line number
// counts lines of the box's own height from the top (from the bottom when negative; columns from
// the right, or the left, when vertical), a position places its line-left, centre or line-right
// edge along the writing direction. The box then moves inside the frame where it fits.
Box placeCue(const qvtx::captions::CueSettings& settings, Box box, double fw, double fh, int lines);

// Writes a transparent frame: every area hidden while it is composed, then shown again.
bool writeBlank(SubtitleCtrl* ctrl, const FrameSize& frame, const std::string& file, std::string& error);

// Drives the template's text area through the cues: each cue starts from the template's own state,
// so a cue's picture does not depend on which cues came before it.
class CueRenderer {
public:
    // Reads the area's record and place as the template has them; false with `error` set.
    bool start(SubtitleCtrl* ctrl, int area, std::string& error);

    // Lays the cue out in the area and writes the frame's overlay to `file`; `box` is the area's box
    // in frame pixels (left, top, width, height). A cue whose box cannot be made at all is written
    // as the transparent frame, with a warning, and its box is all 0. False with `error` set when a
    // file cannot be written or the area cannot be put back.
    bool render(const qvtx::captions::Cue& cue, std::size_t index, const FrameSize& frame, const std::string& file,
                int box[4], Warnings& warnings, std::string& error);

private:
    bool move(const qvtx::captions::CueSettings& settings, std::string& error);

    SubtitleCtrl* ctrl_ = nullptr;
    int area_ = 0;
    TextParam template_{};
    double rect_[4] = {};
};

} // namespace qvtxtool
