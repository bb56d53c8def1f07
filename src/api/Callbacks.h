// Host callback types (declared in the public header) and the internal raise-all callback.
#pragma once

#include "QVTXTextCtrl.h"

// The internal slot filled with RaiseAllWindows; its being set marks an interactive control.
using RaiseAllProc = int (*)(int index, SubtitleCtrl* control);
