// qvtx render: the preview a user sees, as a PNG.
#pragma once

#include "Options.h"

#include <string>

namespace qvtxtool {

// Returns the exit status; writes one line to `error` on failure.
int runRender(const Options& options, std::string& error);

} // namespace qvtxtool
