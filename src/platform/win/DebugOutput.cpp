#include "platform/win/DebugOutput.h"

#include "platform/win/Utf.h"

#include <cerrno>
#include <string>

namespace {
qvtx::win::DebugSink debugSink = nullptr;
void* debugSinkUser = nullptr;
} // namespace

namespace qvtx::win {
void setDebugSink(DebugSink sink, void* user)
{
    debugSink = sink;
    debugSinkUser = user;
}
} // namespace qvtx::win

// Logging never changes errno: a failed write is logged before the host reads its reason.
void OutputDebugStringA(const char* text)
{
    if (!debugSink || !text)
        return;
    int saved = errno;
    debugSink(text, debugSinkUser);
    errno = saved;
}

void OutputDebugStringW(const WCHAR* text)
{
    if (!debugSink || !text)
        return;
    int saved = errno;
    std::string utf8 = qvtx::win::utf16ToUtf8(text);
    debugSink(utf8.c_str(), debugSinkUser);
    errno = saved;
}
