// How the tool reports: results on stdout (JSON objects one to a line), failures on stderr as one
// line starting "qvtx: ".
#pragma once

#include "Json.h"

#include <string>

namespace qvtxtool {

// A mistake in how the tool was called. It is printed with a pointer to the command's help and
// gives exit status 2.
struct UsageError {
    std::string message;
};

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFindings = 1;
constexpr int kExitFailure = 2;

// Prints "qvtx: <message>" on stderr and returns kExitFailure.
int fail(const std::string& message);

// Prints a usage error: its line, then "try 'qvtx COMMAND --help'" (or 'qvtx --help' without a
// known command). Returns kExitFailure.
int usageFailure(const std::string& message, const std::string& command);

// "cannot write PATH: <the system's reason>", from errno as the failed call left it; a failure
// without a system reason says so.
std::string writeFailure(const std::string& path, int savedErrno);

// Prints one JSON object on its own line and flushes, so that a program reading the output sees
// every line when it happens.
void printJsonLine(const JsonWriter& json);

// A debug sink that prints each of the library's lines on stderr as it comes: one line each, its
// line breaks turned into blanks, empty lines left out.
void printLibraryLine(const char* line, void* user);

} // namespace qvtxtool
