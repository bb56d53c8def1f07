// Diagnostic lines: formatted into a zeroed 1024-byte buffer and written to the debugger output.
#pragma once

namespace qvtx::win {
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace qvtx::win
