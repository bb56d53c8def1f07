// Start-up and shutdown of the drawing layer.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstdint>

namespace Gdiplus {

using DebugEventProc = void (*)(int level, char* message);

struct GdiplusStartupInput {
    std::uint32_t GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    int SuppressBackgroundThread = 0;
    int SuppressExternalCodecs = 0;
};

struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

Status GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Releases the process-wide objects and caches of the drawing layer.
void GdiplusShutdown(std::uintptr_t token);

// True between a successful start-up and its shutdown.
bool isStarted();

// Pieces of the drawing layer that keep process-wide objects (font caches, generic families)
// register a release function here; shutdown runs them in reverse order of registration.
void registerShutdownHandler(void (*release)());
// A cache of what texts have needed (faces, glyph outlines, shaped lines) registers its release
// function here; shutdown runs it too.
void registerCacheHandler(void (*release)());
// Empties every cache as shutdown would, leaving the drawing layer started: the caches fill again
// on use. The library calls it when its last control is gone, so that a host creating and
// destroying controls all day holds no more than one control's worth of them.
void releaseCaches();

} // namespace Gdiplus
