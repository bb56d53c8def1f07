// Soak: create -> render -> move -> type -> export -> destroy, many times over for every example, the
// way a host that edits many titles in a session drives the library. Prints the heap in use
// (mallinfo2) and the peak resident size after the 10th and the last cycle of each example; with
// LeakSanitizer, the exit check reports anything left behind.
//   usage: soak EXAMPLES_DIR [CYCLES]
#include "QVTXTextCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::u16string Widen(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// A click at a point of the screen.
void Click(int x, int y)
{
    qvtxHostMouseMove(x, y);
    qvtxHostMouseDown();
    qvtxHostMouseUp();
    qvtxHostPump(30);
}

// One cycle on one template; false when the control cannot be created.
bool Cycle(HWND host, const std::u16string& templatePath, const std::string& outDir, int cycle)
{
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, templatePath.c_str(), 1, 0);
    if (!ctrl)
        return false;
    qvtxHostPump(20);
    std::vector<uint32_t> screen(1280 * 720);
    qvtxHostCaptureWindow(host, screen.data(), static_cast<int>(screen.size()));

    qvtxHostMoveWindow(host, 10 + cycle % 7, 10 + cycle % 5);
    qvtxHostPump(20);
    const int count = TextWndGetWindowCount(ctrl);
    for (int i = 0; i < count; ++i) {
        double l = 0, t = 0, r = 0, b = 0;
        if (TextWndGetShowRect(ctrl, i, &l, &t, &r, &b))
            TextWndSetShowRect(ctrl, i, l + 0.01, t + 0.01, r + 0.01, b + 0.01);
    }

    // Every cycle types a text of its own into each text box, as a user titling many clips does: a
    // click beside every box ends the last edit, a double click on the box starts the next one and
    // the keys follow. A box that takes no typing (the window over a stretched background) gets the
    // text from the host instead.
    const std::u16string typed = Widen(" soak " + std::to_string(cycle));
    int hostRect[4] = {};
    qvtxHostGetWindowRect(host, hostRect);
    for (int i = 0; i < count; ++i) {
        TextParam before{};
        int rect[4] = {};
        if (!TextWndGetTextParam(ctrl, i, &before) || before.nType != 0 ||
            !qvtxHostGetWindowRect(TextWndGetWindowHwnd(ctrl, i), rect))
            continue;
        Click(hostRect[0] + 2, hostRect[1] + 2);
        qvtxHostPump(400);
        Click((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2);
        Click((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2);
        for (char16_t c : typed)
            qvtxHostChar(c);
        qvtxHostPump(20);
        TextParam after{};
        TextWndGetTextParam(ctrl, i, &after);
        if (std::u16string(after.szText) == before.szText)
            TextWndUpdateText(ctrl, i, (std::u16string(before.szText) + typed).c_str());
    }
    Click(hostRect[0] + 2, hostRect[1] + 2);

    for (int i = 0; i < count; ++i) {
        std::u16string file = Widen(outDir + "/area-" + std::to_string(i) + ".png");
        QVTX_WCHAR path[1024] = {};
        file.copy(path, file.size());
        TextWndSaveImage2(ctrl, i, path, 1920, 1080);
    }
    DestoryTextWnd(ctrl);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: soak EXAMPLES_DIR [CYCLES]\n");
        return 2;
    }
    const int cycles = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::vector<fs::path> templates;
    for (const auto& entry : fs::recursive_directory_iterator(argv[1]))
        if (entry.path().extension() == ".json")
            templates.push_back(entry.path());
    std::sort(templates.begin(), templates.end());

    char pattern[] = "soak-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("soak");
        return 2;
    }
    const std::string outDir = fs::absolute(pattern).string();
    qvtxHostUseVirtualClock(1);
    HWND host = qvtxHostCreateWindow(10, 10, 1280, 720);

    std::printf("%-12s %8s %14s %14s %10s %12s %12s %8s\n", "example", "cycles", "heap@10 B", "heap@end B",
                "growth B", "peak@10 KB", "peak@end KB", "rss +%");
    int status = 0;
    for (const fs::path& path : templates) {
        const std::u16string wide = Widen(path.string());
        std::size_t heap10 = 0;
        long peak10 = 0;
        int done = 0;
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            if (!Cycle(host, wide, outDir, cycle)) {
                std::fprintf(stderr, "soak: %s: CreateTextWnd failed\n", path.c_str());
                status = 1;
                break;
            }
            done = cycle;
            if (cycle == 10) {
                heap10 = HeapInUse();
                peak10 = PeakRssKb();
            }
        }
        const std::size_t heapEnd = HeapInUse();
        const long peakEnd = PeakRssKb();
        std::printf("%-12s %8d %14zu %14zu %10lld %12ld %12ld %7.1f%%\n", path.stem().c_str(), done, heap10, heapEnd,
                    static_cast<long long>(heapEnd) - static_cast<long long>(heap10), peak10, peakEnd,
                    peak10 > 0 ? 100.0 * (peakEnd - peak10) / peak10 : 0.0);
        std::fflush(stdout);
    }
    qvtxHostDestroyWindow(host);
    fs::remove_all(outDir);
    return status;
}
