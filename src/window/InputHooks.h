// The procedures of the process-wide mouse and keyboard hooks.
#pragma once

#include "platform/win/WinTypes.h"

LRESULT MouseHookProc(int code, WPARAM msg, LPARAM data);
LRESULT KeyboardHookProc(int code, WPARAM msg, LPARAM data);
