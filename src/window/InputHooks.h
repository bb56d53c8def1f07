// The process-wide mouse and keyboard hooks and the helpers of focus coordination.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>

LRESULT MouseHookProc(int code, WPARAM msg, LPARAM data);
LRESULT KeyboardHookProc(int code, WPARAM msg, LPARAM data);

// Install the hooks for all threads: the low-level kind, else the thread kind with the library's
// module, writing a line for each failure. Null when both fail.
HHOOK InstallMouseHook();
HHOOK InstallKeyboardHook();

// 1 when a visible window above `hwnd` in the z-order overlaps it, edges touching included.
int IsWindowCovered(HWND hwnd);

// Local wall-clock time in milliseconds: the local date and time as seconds since 1970 (daylight
// saving as the runtime decides), times 1000, plus the milliseconds.
std::int64_t GetLocalTimeMs();
