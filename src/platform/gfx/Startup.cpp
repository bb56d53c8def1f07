#include "platform/gfx/Startup.h"

#include <cstddef>

namespace Gdiplus {

namespace {
std::uintptr_t liveToken = 0;
std::uintptr_t nextToken = 0x51;

// Plain storage with nothing to destroy and nothing on the heap: shutdown runs from the application
// object's teardown, which may come after the static objects of this file are gone, and a library
// unloaded without shutting down must leave no block behind. Each release function is kept once,
// so the distinct pieces that register bound the count.
constexpr std::size_t kMaxHandlers = 64;
void (*handlers[kMaxHandlers])();
std::size_t handlerCount = 0;
void (*cacheHandlers[kMaxHandlers])();
std::size_t cacheHandlerCount = 0;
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
    while (handlerCount > 0)
        handlers[--handlerCount]();
    liveToken = 0;
}

bool isStarted()
{
    return liveToken != 0;
}

void registerShutdownHandler(void (*release)())
{
    for (std::size_t i = 0; i < handlerCount; ++i)
        if (handlers[i] == release)
            return;
    if (handlerCount < kMaxHandlers)
        handlers[handlerCount++] = release;
}

void registerCacheHandler(void (*release)())
{
    registerShutdownHandler(release);
    for (std::size_t i = 0; i < cacheHandlerCount; ++i)
        if (cacheHandlers[i] == release)
            return;
    if (cacheHandlerCount < kMaxHandlers)
        cacheHandlers[cacheHandlerCount++] = release;
}

void releaseCaches()
{
    for (std::size_t i = cacheHandlerCount; i > 0; --i)
        cacheHandlers[i - 1]();
}

} // namespace Gdiplus
