// One thread drives the library: while a control lives, or while a call of another thread runs,
// calls from any other thread are refused, so that two threads never work on the process's windows,
// fonts and records at once. A refusal is counted and written to the debug sink by the driving
// thread, never on the refused one. The build in build-tsan runs these under ThreadSanitizer.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

const char* const kCaption = R"({"name":"T","text":[{"textContent":"Caption","fontSize":30,"alignment":"center",
    "showRect":[0.1,0.1,0.5,0.7]}]})";

std::uint64_t RefusedCalls(SubtitleCtrl* ctrl)
{
    QvtxState state{};
    state.size = sizeof state;
    return qvtxHostGetState(ctrl, -1, &state) ? state.refusedCalls : ~0ull;
}

} // namespace

TEST(Threads, CallsFromAnotherThreadAreRefusedWhileAControlLives)
{
    TempDir dir;
    const std::u16string path = toWide(dir.write("t.json", kCaption));
    qvtx::test::HostLog log;
    HWND host = qvtxHostCreateWindow(0, 0, 640, 360);
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    TextParam before{};
    ASSERT_EQ(TextWndGetTextParam(ctrl, 0, &before), 1);
    const std::uint64_t refusedBefore = RefusedCalls(ctrl);

    std::thread other([&] {
        TextParam p{};
        char family[64] = {};
        EXPECT_EQ(TextWndGetTextParam(ctrl, 0, &p), 0);
        EXPECT_EQ(TextWndUpdateText(ctrl, 0, u"from another thread"), 0);
        EXPECT_EQ(TextWndGetWindowCount(ctrl), 0);
        EXPECT_EQ(DestoryTextWnd(ctrl), 0);
        EXPECT_EQ(CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 1), nullptr);
        EXPECT_EQ(qvtxHostCreateWindow(0, 0, 10, 10), nullptr);
        EXPECT_EQ(qvtxHostPump(10), 0);
        EXPECT_EQ(qvtxHostMouseMove(5, 5), QVTX_INPUT_NO_TARGET);
        EXPECT_EQ(qvtxHostFontFamily("Liberation Sans", family, sizeof family), 0) << "the font caches too";
        EXPECT_EQ(family[0], 0);
    });
    other.join();
    EXPECT_FALSE(log.has("refused: called from another thread")) << "nothing is written on the refused thread";

    // The driving thread's next call writes what was refused.
    TextParam after{};
    ASSERT_EQ(TextWndGetTextParam(ctrl, 0, &after), 1);
    EXPECT_TRUE(log.has("TextWndUpdateText refused: called from another thread than the one that drives the library"));
    EXPECT_TRUE(log.has("CreateTextWnd refused: called from another thread"));
    EXPECT_TRUE(log.has("qvtxHostPump refused: called from another thread"));
    EXPECT_TRUE(log.has("calls from another thread refused and not listed: 1")) << "eight are listed";
    EXPECT_TRUE(log.allFrom(std::this_thread::get_id()));
    EXPECT_EQ(RefusedCalls(ctrl), refusedBefore + 9);

    EXPECT_EQ(std::u16string(after.szText), u"Caption");
    EXPECT_EQ(TextWndGetWindowCount(ctrl), 1);
    ASSERT_EQ(DestoryTextWnd(ctrl), 1);

    // With no control left, another thread may take the library over.
    std::thread next([&] {
        SubtitleCtrl* own = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 1);
        EXPECT_NE(own, nullptr);
        EXPECT_EQ(DestoryTextWnd(own), 1);
    });
    next.join();
    qvtxHostDestroyWindow(host);
}

// Without a live control the library is free, and each call takes it for its whole length: two
// threads that create, edit and destroy controls and look up fonts side by side never run inside
// it together. A thread's own control answers every call of that thread, since the thread keeps the
// library while the control lives; everything the other thread asks meanwhile is refused.
TEST(Threads, TwoThreadsWithoutALiveControlTakeTurns)
{
    TempDir dir;
    const std::u16string path = toWide(dir.write("t.json", kCaption));
    std::atomic<int> controls{0}, fonts{0};
    auto work = [&] {
        for (int i = 0; i < 40; ++i) {
            char family[64] = {};
            if (qvtxHostFontFamily("Times New Roman", family, sizeof family) != 0) {
                EXPECT_NE(family[0], 0);
                ++fonts;
            }
            HWND host = qvtxHostCreateWindow(0, 0, 320, 180);
            SubtitleCtrl* ctrl = host ? CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, i % 2) : nullptr;
            if (ctrl) {
                ++controls;
                TextParam p{};
                EXPECT_EQ(TextWndUpdateText(ctrl, 0, u"Edited"), 1);
                EXPECT_EQ(TextWndGetTextParam(ctrl, 0, &p), 1);
                EXPECT_EQ(std::u16string(p.szText), u"Edited");
                EXPECT_EQ(qvtxHostFontFamily("Liberation Serif", family, sizeof family), 1);
                qvtxHostPump(20);
                EXPECT_EQ(DestoryTextWnd(ctrl), 1);
            }
            // The other thread may hold the library now: the window goes once it is free.
            while (host && !qvtxHostDestroyWindow(host))
                std::this_thread::yield();
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_GT(controls.load(), 0);
    EXPECT_GT(fonts.load(), 0);
}
