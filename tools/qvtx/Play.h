// qvtx play: a scripted host session, one host call or check per line.
#pragma once

#include "Options.h"

namespace qvtxtool {

// Runs SCRIPT against a control made from TEMPLATE and prints every call's result and every
// callback as one JSON line. Returns the exit status.
int play(const Options& options);

} // namespace qvtxtool
