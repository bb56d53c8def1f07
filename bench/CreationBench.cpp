// Controls of 1 to 500 boxes: CreateTextWnd over a host, with the memory each box takes, and the
// whole `qvtx render` of the same templates, each as a scaling table.
#include "QVTXTextCtrl.h"

#include "BenchMain.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// A template of n text boxes of one size (a tenth of the frame across, a sixteenth down) laid over
// the frame in rows, each "Box i" fitted to its box, opaque white with a stroke. No box: the same
// template without text.
std::string BoxesTemplate(int n)
{
    const std::string path = TempPath("boxes-" + std::to_string(n) + ".json");
    std::ofstream out(path);
    out << "{\"name\":\"boxes\",\"width\":1,\"height\":1,\"centerX\":0.5,\"centerY\":0.5,\"text\":[";
    const double w = 0.1, h = 1.0 / 16;
    for (int i = 0; i < n; ++i) {
        const int cell = i % 150;
        const double left = (cell % 10) * w, top = (cell / 10) * h + (i / 150) * 0.01;
        out << (i ? "," : "") << "{\"textContent\":\"Box " << i << "\",\"fontName\":\"Liberation Sans\","
            << "\"fontSize\":0,\"alpha\":1,\"alignment\":\"center\",\"fontColor\":[255,255,255],\"strokeWidth\":1,"
            << "\"strokeColor\":[0,0,0],\"showRect\":[" << left << "," << top << "," << (1 - left - w) << ","
            << (1 - top - h) << "]}";
    }
    out << "]}";
    return path;
}

std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

std::size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(256, '\n');
    }
    return 0;
}

// How far the peak resident size rises while the control is created, in KB: free heap is handed
// back and the peak reset first (/proc/self/clear_refs), so this is the most memory the creation
// ever took. -1 where the peak cannot be reset.
long PeakGrowthKb(HWND host, const std::u16string& path)
{
    malloc_trim(0);
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5" << std::flush;
    if (!reset)
        return -1;
    const long before = PeakResidentKb();
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    qvtxHostPump(20);
    const long growth = PeakResidentKb() - before;
    if (!ctrl)
        return -1;
    DestoryTextWnd(ctrl);
    return growth;
}

void Create(benchmark::State& state, int n)
{
    const std::string file = BoxesTemplate(n);
    const std::u16string path = Wide(file);
    qvtxHostUseVirtualClock(1);
    HWND host = qvtxHostCreateWindow(0, 0, 1280, 720);
    // A control that stays keeps the fonts and the drawing layer's caches loaded, as in a running
    // host (the caches are let go with the last control).
    const std::string one = BoxesTemplate(1);
    SubtitleCtrl* resident = CreateTextWnd(host, 16.0 / 9.0, Wide(one).c_str(), 1, 0);
    DestoryTextWnd(CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0));
    std::size_t heapGrowth = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
        state.PauseTiming();
        if (!ctrl) {
            state.SkipWithError("CreateTextWnd failed");
            break;
        }
        heapGrowth = HeapInUse() - before;
        DestoryTextWnd(ctrl);
        state.ResumeTiming();
    }
    state.counters["heap_kb_per_box"] = double(heapGrowth) / 1024 / n;
    state.counters["peak_kb_per_box"] = double(PeakGrowthKb(host, path)) / n;
    DestoryTextWnd(resident);
    qvtxHostDestroyWindow(host);
    std::remove(file.c_str());
    std::remove(one.c_str());
}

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
    RegisterSeries("CreateTextWnd", "boxes", {1, 10, 100, 500, 1000},
                   "CreateTextWnd of an interactive control of n text boxes of 128 x 45 pixels laid over a 1280 x "
                   "720 host in rows, each \"Box i\" fitted to its box with a stroke of 1, while another control "
                   "keeps the fonts loaded (destroying it is not timed); heap_kb_per_box: the heap it holds once "
                   "created, per box; peak_kb_per_box: how far the peak resident size rises while creating it (free "
                   "heap handed back and the peak reset first), per box",
                   Create, 3);
    RegisterSeries("qvtx/render", "boxes", {1, 10, 100, 500, 1000},
                   "the qvtx tool run as a new process: `qvtx render` of the same template over the harbour frame "
                   "letterboxed into a 1280 x 720 host, written as a PNG; peak_rss_kb: the process's peak resident "
                   "size; peak_kb_per_box: how much more that is than for the same render of no box, per box",
                   QvtxRender, 3);
    return RunBenchmarks(argc, argv, token);
}
