// qvtx export: every area of a template written as a PNG file.
#pragma once

#include "Options.h"

#include <string>

namespace qvtxtool {

// The largest box side TextWndSaveImage2 scales to; a larger box is saved at screen size.
constexpr int kMaxExportSide = 3840;

// Writes DIR/area-<index>.png for every area that has a window, through TextWndSaveImage2 when a
// width is given and TextWndSaveImage otherwise; video areas print their video path. Returns the
// exit status.
int exportAreas(const Options& options);

// Makes sure the output folder exists, creating it (one level) when missing.
bool ensureFolder(const std::string& dir, std::string& error);

} // namespace qvtxtool
