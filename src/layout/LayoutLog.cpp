/*
 * Formats a printf-style message and sends it to the debugger, cutting it at 1023 characters.
 */
#include "layout/LayoutLog.h"

#include "platform/win/DebugOutput.h"

#include <cstdarg>
#include <cstdio>

void LayoutLog(const char* format, ...)
{
    char line[1024] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    OutputDebugStringA(line);
}
