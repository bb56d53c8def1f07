// One thread drives the library: while a control lives, calls from any other thread are refused
// with a log line, so two threads can never work on the process's windows at once.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using qvtx::test::TempDir;
using qvtx::test::toWide;

TEST(Threads, CallsFromAnotherThreadAreRefusedWhileAControlLives)
{
    TempDir dir;
    const std::u16string path = toWide(dir.write("t.json", R"({"name":"T","text":[{"textContent":"Caption",
        "fontSize":30,"alignment":"center","showRect":[0.1,0.1,0.5,0.7]}]})"));
    qvtx::test::HostLog log;
    HWND host = qvtxHostCreateWindow(0, 0, 640, 360);
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    TextParam before{};
    ASSERT_EQ(TextWndGetTextParam(ctrl, 0, &before), 1);

    std::thread other([&] {
        TextParam p{};
        EXPECT_EQ(TextWndGetTextParam(ctrl, 0, &p), 0);
        EXPECT_EQ(TextWndUpdateText(ctrl, 0, u"from another thread"), 0);
        EXPECT_EQ(TextWndGetWindowCount(ctrl), 0);
        EXPECT_EQ(DestoryTextWnd(ctrl), 0);
        EXPECT_EQ(CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 1), nullptr);
        EXPECT_EQ(qvtxHostCreateWindow(0, 0, 10, 10), nullptr);
        EXPECT_EQ(qvtxHostPump(10), 0);
        EXPECT_EQ(qvtxHostMouseMove(5, 5), QVTX_INPUT_NO_TARGET);
    });
    other.join();
    EXPECT_TRUE(log.has("TextWndUpdateText refused: called from another thread than the one that drives the library"));
    EXPECT_TRUE(log.has("CreateTextWnd refused: called from another thread"));
    EXPECT_TRUE(log.has("qvtxHostPump refused: called from another thread"));

    TextParam after{};
    ASSERT_EQ(TextWndGetTextParam(ctrl, 0, &after), 1);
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
