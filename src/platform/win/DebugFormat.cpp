/*
 * Expands printf-style arguments into a fixed buffer, cutting text past 1023 characters, then
 * passes the line to OutputDebugStringA.
 */
#include "platform/win/DebugFormat.h"

#include "platform/win/DebugOutput.h"

#include <cstdarg>
#include <cstdio>

namespace qvtx::win {

void debugPrintf(const char* format, ...)
{
    char line[1024] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    OutputDebugStringA(line);
}

} // namespace qvtx::win
