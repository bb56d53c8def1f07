// Host callback types and the internal raise-all callback.
#pragma once

#include "platform/win/WinTypes.h"

struct SubtitleCtrl;

extern "C" {
typedef int (*MouseEventProc)(int index, int event, int x, int y, void* user);
typedef int (*FocusEventProc)(int index, void* user);
typedef int (*KillFocusEventProc)(int index, void* user);
typedef int (*TextChangeEventProc)(int index, const WCHAR* text, void* user);
typedef int (*ChangeEventProc)(int index, int kind, double left, double top, double right, double bottom,
                               void* user);
}

// The internal slot filled with RaiseAllWindows; its being set marks an interactive control.
using RaiseAllProc = int (*)(int index, SubtitleCtrl* control);
