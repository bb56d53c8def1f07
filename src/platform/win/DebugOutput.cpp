#include "platform/win/DebugOutput.h"

#include "platform/win/Utf.h"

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

void OutputDebugStringA(const char* text)
{
    if (debugSink && text)
        debugSink(text, debugSinkUser);
}

void OutputDebugStringW(const WCHAR* text)
{
    if (!debugSink || !text)
        return;
    std::string utf8 = qvtx::win::utf16ToUtf8(text);
    debugSink(utf8.c_str(), debugSinkUser);
}
