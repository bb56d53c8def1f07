// What every benchmark program does around its own registrations: the drawing layer is started
// for the run and released after it.
#pragma once

#include "platform/gfx/Startup.h"

#include <benchmark/benchmark.h>
#include <cstdint>

// Starts the drawing layer; call before registering benchmarks that use it.
inline std::uintptr_t StartDrawingLayer()
{
    std::uintptr_t token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    return token;
}

// Runs the registered benchmarks with the command line's options, then shuts the drawing layer down.
inline int RunBenchmarks(int argc, char** argv, std::uintptr_t token)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
