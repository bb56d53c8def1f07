#include "platform/win/DebugOutput.h"

#include "platform/win/Utf.h"

#include <cerrno>
#include <string>

namespace {
qvtx::win::DebugSink debugSink = nullptr;
void* debugSinkUser = nullptr;
// The sink is running: a line the library writes meanwhile (a sink that calls the library) is
// dropped rather than handed to the sink again.
thread_local bool inSink = false;

// Logging never changes errno (a failed write is logged before the host reads its reason), and
// whatever a sink throws stays here: a line that cannot be written changes no call's result.
void deliver(const char* line)
{
    if (inSink)
        return;
    const int saved = errno;
    inSink = true;
    try {
        debugSink(line, debugSinkUser);
    } catch (...) {
    }
    inSink = false;
    errno = saved;
}
} // namespace

namespace qvtx::win {
void setDebugSink(DebugSink sink, void* user)
{
    debugSink = sink;
    debugSinkUser = user;
}
} // namespace qvtx::win

void OutputDebugStringA(const char* text)
{
    if (!debugSink || !text)
        return;
    deliver(text);
}

void OutputDebugStringW(const WCHAR* text)
{
    if (!debugSink || !text || inSink)
        return;
    const int saved = errno;
    std::string utf8;
    try {
        utf8 = qvtx::win::utf16ToUtf8(text);
    } catch (...) {
        errno = saved;
        return;
    }
    errno = saved;
    deliver(utf8.c_str());
}
