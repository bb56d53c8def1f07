#include "Output.h"

#include <cstdio>
#include <cstring>

namespace qvtxtool {

int fail(const std::string& message)
{
    std::fprintf(stderr, "qvtx: %s\n", message.c_str());
    return kExitFailure;
}

int usageFailure(const std::string& message, const std::string& command)
{
    std::fprintf(stderr, "qvtx: %s\n", message.c_str());
    if (command.empty())
        std::fprintf(stderr, "try 'qvtx --help'\n");
    else
        std::fprintf(stderr, "try 'qvtx %s --help'\n", command.c_str());
    return kExitFailure;
}

std::string writeFailure(const std::string& path, int savedErrno)
{
    // Callers clear errno before the call that may fail, so 0 here means that no system error was
    // recorded.
    if (savedErrno == 0)
        return "cannot write " + path + ": the picture could not be encoded";
    return "cannot write " + path + ": " + std::strerror(savedErrno);
}

void printLibraryLine(const char* line, void*)
{
    std::string text = line ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    if (text.empty())
        return;
    std::fprintf(stderr, "%s\n", text.c_str());
}

void printJsonLine(const JsonWriter& json)
{
    std::printf("%s\n", json.str().c_str());
    std::fflush(stdout);
}

} // namespace qvtxtool
