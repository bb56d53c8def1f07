// Controls of 1 to 1000 boxes: CreateTextWnd over a host, with the memory each box takes, as a
// scaling table.
#include "QVTXTextCtrl.h"

#include "BenchMain.h"
#include "BoxesTemplate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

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
    return RunBenchmarks(argc, argv, token);
}
