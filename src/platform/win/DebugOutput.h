// The debugger output stream. Lines go to the sink a host or test registered; with no sink they go
// nowhere.
#pragma once

#include "platform/win/WinTypes.h"

namespace qvtx::win {
// Receives each line as UTF-8 text.
using DebugSink = void (*)(const char* line, void* user);
void setDebugSink(DebugSink sink, void* user);
} // namespace qvtx::win

void OutputDebugStringA(const char* text);
void OutputDebugStringW(const WCHAR* text);
