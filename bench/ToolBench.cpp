// The qvtx tool run as a user runs it, on templates of 1 to 1000 boxes: its time and its peak
// memory, as a scaling table. A program of its own, which creates no control, so that the tool's
// peak is not mixed with this process's own (a spawned child counts the memory of the process it
// was spawned from until it starts the tool).
#include "BenchMain.h"
#include "BoxesTemplate.h"

#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// The tool run as a user runs it: a new process rendering the template over the harbour frame; the
// peak resident size of the process, the child's own (ru_maxrss), in KB.
long RunRender(const std::string& file, const std::string& out)
{
    const std::string tool = std::string(QVTX_BINARY_DIR) + "/qvtx";
    const std::string frame = std::string(QVTX_SOURCE_DIR) + "/examples/frames/harbour.png";
    const char* argv[] = {tool.c_str(), "render", file.c_str(), "-o", out.c_str(), "--frame", frame.c_str(), nullptr};
    pid_t pid = 0;
    int status = 0;
    struct rusage usage {};
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
        wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void QvtxRender(benchmark::State& state, int n)
{
    const std::string file = BoxesTemplate(n);
    const std::string empty = BoxesTemplate(0);
    const std::string out = TempPath("render-" + std::to_string(n) + ".png");
    long peak = 0;
    for (auto _ : state) {
        peak = RunRender(file, out);
        if (peak < 0) {
            state.SkipWithError("qvtx render failed");
            break;
        }
    }
    // What the boxes add to the peak, over the same render of no box (host, frame, screen capture,
    // PNG), per box.
    const long none = RunRender(empty, out);
    state.counters["peak_rss_kb"] = double(peak);
    if (none > 0)
        state.counters["peak_kb_per_box"] = double(peak - none) / n;
    std::remove(out.c_str());
    std::remove(file.c_str());
    std::remove(empty.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const std::uintptr_t token = StartDrawingLayer();
    RegisterSeries("qvtx/render", "boxes", {1, 10, 100, 500, 1000},
                   "the qvtx tool run as a new process: `qvtx render` of a template of n text boxes (as CreateTextWnd's "
                   "in bench_CreationBench) over the harbour frame "
                   "letterboxed into a 1280 x 720 host, written as a PNG; peak_rss_kb: the process's peak resident "
                   "size; peak_kb_per_box: how much more that is than for the same render of no box, per box",
                   QvtxRender, 3);
    return RunBenchmarks(argc, argv, token);
}
