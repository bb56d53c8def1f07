// What every benchmark program does around its own registrations: the drawing layer is started
// for the run and released after it, each figure and baseline says what it does, and the files a
// benchmark writes are named in the temporary folder. And the line of caption text several
// benchmarks type.
#pragma once

#include "platform/gfx/Startup.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>

// Starts the drawing layer; call before registering benchmarks that use it.
inline std::uintptr_t StartDrawingLayer()
{
    std::uintptr_t token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    return token;
}

// A file name of this run's own in the temporary folder ($TMPDIR, else /tmp).
inline std::string TempPath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/qvtx-bench-" + std::to_string(getpid()) + "-" + name;
}

// n characters of caption text on one line.
inline std::u16string CaptionLine(int n)
{
    const std::u16string words = u"Every word of a long caption line, typed into one box until it is full. ";
    std::u16string line;
    while (line.size() < std::size_t(n))
        line += words;
    line.resize(std::size_t(n));
    return line;
}

// Records what the benchmark (or scaling series) `name` does; scripts/bench prints it under the
// figure. A figure "X" has its baselines named "X@what"; a series "X" has its points named
// "X/unit:N" and its baselines "X@what/unit:N".
inline void Describe(const std::string& name, const std::string& what)
{
    benchmark::AddCustomContext("does " + name, what);
}

// Registers `name` with its description, timed in microseconds.
template <typename Function, typename... Args>
benchmark::internal::Benchmark* Register(const std::string& name, const std::string& what, Function&& function,
                                         Args&&... args)
{
    Describe(name, what);
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Function>(function), std::forward<Args>(args)...)
        ->Unit(benchmark::kMicrosecond);
}

// Registers the points `name/unit:N` of a scaling series, one per value of n.
template <typename Function>
void RegisterSeries(const std::string& name, const std::string& unit, std::initializer_list<int> ns,
                    const std::string& what, Function function, int repetitions = 0)
{
    Describe(name, what);
    for (int n : ns) {
        auto* b = benchmark::RegisterBenchmark((name + "/" + unit + ":" + std::to_string(n)).c_str(),
                                               [function, n](benchmark::State& state) { function(state, n); });
        b->Unit(benchmark::kMicrosecond);
        if (repetitions > 0)
            b->Repetitions(repetitions);
    }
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
