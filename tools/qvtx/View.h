// qvtx view: the boxes over the preview in a window on the X display, driven by the real mouse and
// keyboard.
#pragma once

#include "Options.h"

namespace qvtxtool {

// Runs the viewer until Ctrl+Q or the window is closed. Returns the exit status.
int view(const Options& options);

} // namespace qvtxtool
