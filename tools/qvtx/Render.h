// qvtx render: the preview a user sees, as a PNG.
#pragma once

#include "Options.h"

namespace qvtxtool {

// Returns the exit status.
int runRender(const Options& options);

} // namespace qvtxtool
