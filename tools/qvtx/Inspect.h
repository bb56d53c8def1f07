// qvtx inspect: the control and every area as JSON.
#pragma once

#include "Options.h"

namespace qvtxtool {

// Prints the control made from the template; returns the exit status.
int inspect(const Options& options);

} // namespace qvtxtool
