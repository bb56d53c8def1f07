#include "platform/gfx/Startup.h"

#include <vector>

namespace Gdiplus {

namespace {
std::uintptr_t liveToken = 0;
std::uintptr_t nextToken = 0x51;

// Never destroyed: shutdown runs from the application object's teardown, which may come after the
// static objects of this file are gone.
std::vector<void (*)()>& shutdownHandlers()
{
    static auto* handlers = new std::vector<void (*)()>;
    return *handlers;
}
} // namespace

Status GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput*)
{
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    liveToken = nextToken++;
    *token = liveToken;
    return Ok;
}

void GdiplusShutdown(std::uintptr_t token)
{
    if (token == 0 || token != liveToken)
        return;
    auto& handlers = shutdownHandlers();
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        (*it)();
    handlers.clear();
    liveToken = 0;
}

bool isStarted()
{
    return liveToken != 0;
}

void registerShutdownHandler(void (*release)())
{
    shutdownHandlers().push_back(release);
}

} // namespace Gdiplus
