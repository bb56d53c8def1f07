// Diagnostic lines of the layout code, written to the debugger output stream.
#pragma once

// Formats one line into a zeroed 1024-byte buffer (longer lines are cut) and writes it.
void LayoutLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
