// qvtx export: every area of a template written as a PNG file.
#pragma once

#include "Options.h"
#include "QVTXTextCtrl.h"

#include <functional>
#include <optional>
#include <string>

namespace qvtxtool {

// The largest box side TextWndSaveImage2 scales to; a larger box is saved at screen size.
constexpr int kMaxExportSide = QVTX_MAX_EXPORT_SIDE;

// The exports take the host's path buffer of 1024 units and may write a video path back into it.
constexpr std::size_t kPathUnits = 1024;

// Writes DIR/area-<index>.png for every area that has a window, through TextWndSaveImage2 when a
// width is given and TextWndSaveImage otherwise; video areas print their video path. Returns the
// exit status.
int exportAreas(const Options& options);

// One area as saveAreas left it.
struct SavedArea {
    enum class Outcome { NoWindow, Picture, Video };
    int index = 0;
    Outcome outcome = Outcome::NoWindow;
    std::string path;    // the picture written, or the video's path
    std::string warning; // why the picture has another size than asked for, or empty
};

// Saves every area of `ctrl` to DIR/area-<index>.png, through TextWndSaveImage2 for a frame `width`
// pixels wide (its height from `aspect`) or TextWndSaveImage without a width, and reports each
// area. Stops at the first picture that cannot be written, with `error` saying why.
bool saveAreas(SubtitleCtrl* ctrl, const std::string& dir, std::optional<int> width, double aspect,
               const std::function<void(const SavedArea&)>& report, std::string& error);

// Makes sure the output folder exists, creating it (one level) when missing.
bool ensureFolder(const std::string& dir, std::string& error);

} // namespace qvtxtool
