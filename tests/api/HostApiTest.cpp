// The host-side API: content, clock, input and capture as a host uses them.
#include "QVTXTextCtrl.h"
#include "platform/win/Desktop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

namespace {

// Drives the host calls against a platform that is reset around each test, so windows, timers and
// input from one test do not reach the next. The tests make a host window, change it through
// content, input or a text control, and read the result back as captured pixels, message counts,
// clock values or a change counter. Time is virtual: it moves when a test pumps or advances the
// clock, so exact times and counts can be expected.
class HostApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtx::win::resetPlatform();
        qvtxHostUseVirtualClock(1);
    }
    void TearDown() override { qvtx::win::resetPlatform(); }
};

TEST_F(HostApi, AHostWindowShowsItsContentOnTheScreen)
{
    // Straight alpha in: a half-transparent white pixel shows as mid grey over black.
    const std::uint32_t picture[] = {0xFFFF0000u, 0x80FFFFFFu, 0xFF0000FFu, 0xFF00FF00u};
    // The 2 x 2 picture is laid out row by row in the top left of a 3 x 2 window, so the third
    // column has no content and reads as opaque black. The translucent white has alpha 0x80, and
    // 255 * 128 / 255 over black gives 0x80 in each channel.
    HWND host = qvtxHostCreateWindowWithContent(10, 20, 3, 2, picture, 2, 2);
    ASSERT_NE(host, nullptr);
    std::vector<std::uint32_t> shot(6);
    // A null buffer asks for the size: 3 * 2 = 6 pixels. The second call then fills a buffer of
    // that size.
    EXPECT_EQ(qvtxHostCaptureWindow(host, nullptr, 0), 6);
    ASSERT_EQ(qvtxHostCaptureWindow(host, shot.data(), 6), 6);
    EXPECT_EQ(shot, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF808080u, 0xFF000000u, 0xFF0000FFu, 0xFF00FF00u,
                                                0xFF000000u}));

    std::uint32_t corner[4];
    // The capture starts one pixel up and left of the window at (10, 20). Its first pixel is
    // therefore bare desktop, and its last, at (10, 20), is the red corner of the picture.
    ASSERT_TRUE(qvtxHostCaptureScreen(9, 19, 2, 2, corner));
    EXPECT_EQ(corner[0], 0xFF000000u);
    EXPECT_EQ(corner[3], 0xFFFF0000u);

    // A null picture of size 0 x 0 is a valid request that clears the content, unlike the negative
    // width and the null window below.
    ASSERT_TRUE(qvtxHostSetContent(host, nullptr, 0, 0));
    qvtxHostCaptureWindow(host, shot.data(), 6);
    EXPECT_EQ(shot[0], 0xFF000000u);
    EXPECT_FALSE(qvtxHostSetContent(host, picture, -1, 2));
    EXPECT_FALSE(qvtxHostSetContent(nullptr, picture, 2, 2));
    EXPECT_EQ(qvtxHostCaptureWindow(reinterpret_cast<HWND>(0x99), shot.data(), 6), 0);
}

TEST_F(HostApi, CapturesGoToPngFiles)
{
    qvtx::test::TempDir dir;
    HWND host = qvtxHostCreateWindow(0, 0, 16, 8);
    std::string path = dir.path() + "/host.png";
    ASSERT_TRUE(qvtxHostCapturePng(host, path.c_str()));
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // The first byte of a PNG signature is not a letter, so the readable name is taken from bytes
    // 1 to 3.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    // The directory is not created on the way, so a path through a missing one fails.
    EXPECT_FALSE(qvtxHostCapturePng(host, (dir.path() + "/missing/host.png").c_str()));
    EXPECT_FALSE(qvtxHostCapturePng(reinterpret_cast<HWND>(0x99), path.c_str()));
}

TEST_F(HostApi, InputReachesTheHostWindowOnTheVirtualClock)
{
    HWND host = qvtxHostCreateWindow(100, 100, 200, 100);
    EXPECT_EQ(qvtxHostClockNow(), 0);
    // The window covers x 100 to 300 and y 100 to 200. A move to (10, 10) misses it and queues
    // nothing, which is why the pump below counts three messages and not four.
    EXPECT_EQ(qvtxHostMouseMove(10, 10), QVTX_INPUT_NO_TARGET);
    EXPECT_EQ(qvtxHostMouseMove(150, 150), QVTX_INPUT_DELIVERED);
    EXPECT_EQ(qvtxHostMouseDown(), QVTX_INPUT_DELIVERED);
    EXPECT_EQ(qvtxHostMouseUp(), QVTX_INPUT_DELIVERED);
    EXPECT_EQ(qvtxHostPump(0), 3);
    EXPECT_EQ(qvtxHostGetFocus(), host);
    EXPECT_EQ(qvtxHostGetCursorId(), 32512);
    EXPECT_EQ(qvtxHostKeyDown('A'), QVTX_INPUT_DELIVERED);
    EXPECT_EQ(qvtxHostChar(0x4E2D), QVTX_INPUT_DELIVERED);
    EXPECT_EQ(qvtxHostPump(0), 3);  // key down, its character, the typed character

    qvtxHostAdvanceClock(250);
    // The pump moves the same clock as the advance, 250 + 750 = 1000. It returns 0 because no
    // message was waiting.
    EXPECT_EQ(qvtxHostPump(750), 0);
    EXPECT_EQ(qvtxHostClockNow(), 1000);
}

// What a host with its own loop and its own screen reads: when to pump next, and whether the
// screen must be shown again. An idle control changes nothing, however long its timers run.
TEST_F(HostApi, APresenterLearnsWhenToPumpAndWhenTheScreenChanged)
{
    // With no timer armed there is no due time, and -1 says so.
    EXPECT_EQ(qvtxHostNextTimerDue(), -1);
    std::uint64_t before = qvtxHostScreenChanges();
    HWND host = qvtxHostCreateWindow(0, 0, 640, 360);
    EXPECT_GT(qvtxHostScreenChanges(), before);

    qvtx::test::TempDir dir;
    std::string path = dir.write("t.json", R"({"name":"T","width":1,"height":1,"centerX":0.5,"centerY":0.5,
        "text":[{"textContent":"Caption","fontName":"Liberation Sans","fontSize":40,"showRect":[0.1,0.1,0.5,0.3]}]})");
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, qvtx::test::toWide(path).c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    // Drains what the creation queued, so that the due time and the change count below are read
    // from a control at rest.
    qvtxHostPump(0);
    std::int64_t due = qvtxHostNextTimerDue();
    EXPECT_GT(due, qvtxHostClockNow());
    // The due time is a point on the clock, not a delay. With the clock at 0 it may be 1 to 5.
    EXPECT_LE(due, qvtxHostClockNow() + 5);

    std::uint64_t settled = qvtxHostScreenChanges();
    qvtxHostPump(1000);
    EXPECT_EQ(qvtxHostScreenChanges(), settled) << "an idle control redrew something";
    ASSERT_TRUE(qvtxHostMoveWindow(host, 0, 0));
    EXPECT_EQ(qvtxHostScreenChanges(), settled) << "a move to where the window is changes nothing";

    // The steps build on each other and must keep this order: the boxes can follow only after the
    // host has moved, and the control is destroyed last because earlier steps still use it.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"host moved", [&] { qvtxHostMoveWindow(host, 40, 30); }},
        {"boxes followed", [&] { qvtxHostPump(10); }},
        {"host resized", [&] { qvtxHostResizeWindow(host, 800, 450); }},
        {"content", [&] { qvtxHostSetContent(host, nullptr, 0, 0); }},
        {"selected", [&] { TextWndSetFocusStatus(ctrl, 0, 1); }},
        {"hidden", [&] { TextWndShow(ctrl, 0, 0); }},
        {"destroyed", [&] { DestoryTextWnd(ctrl); }},
    };
    for (const auto& c : changes) {
        // Taken anew before each step, so a step cannot pass on a change made by the one before
        // it.
        std::uint64_t count = qvtxHostScreenChanges();
        c.change();
        EXPECT_GT(qvtxHostScreenChanges(), count) << c.what;
    }
    // The timers went with the control, although its host window still exists.
    EXPECT_EQ(qvtxHostNextTimerDue(), -1);
}

// A C host's text in and out: the library's checked conversion, sized as qvtxHostGetVideoPath is.
TEST_F(HostApi, TextConvertsBetweenUtf8AndUtf16)
{
    const struct {
        const char* utf8;
        std::u16string utf16;
    } toWide[] = {
        {"", u""},
        {"Caption", u"Caption"},
        {"H\xC3\xA9\xE4\xB8\xAD", u"H\u00E9\u4E2D"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"a\x80z", u"a\uFFFDz"},                        // a lone continuation byte
        {"a\xE4\xB8", u"a\uFFFD"},                       // a sequence cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                   // an overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},         // a surrogate written in UTF-8
    };
    for (const auto& c : toWide) {
        const int needed = qvtxHostUtf8ToUtf16(c.utf8, nullptr, 0);
        ASSERT_EQ(needed, static_cast<int>(c.utf16.size()) + 1) << c.utf8;
        std::vector<QVTX_WCHAR> out(static_cast<std::size_t>(needed), u'#');
        EXPECT_EQ(qvtxHostUtf8ToUtf16(c.utf8, out.data(), needed), needed);
        EXPECT_EQ(std::u16string(out.data()), c.utf16) << c.utf8;
    }
    const struct {
        std::u16string utf16;
        std::string utf8;
    } toNarrow[] = {
        {u"H\u00E9\u4E2D", "H\xC3\xA9\xE4\xB8\xAD"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"a\xD800", "a\xEF\xBF\xBD"}, // a high surrogate at the end
        {u"a\xDC00z", "a\xEF\xBF\xBDz"}, // a low surrogate alone
    };
    for (const auto& c : toNarrow) {
        const int needed = qvtxHostUtf16ToUtf8(c.utf16.c_str(), nullptr, 0);
        ASSERT_EQ(needed, static_cast<int>(c.utf8.size()) + 1) << c.utf8;
        std::string out(static_cast<std::size_t>(needed), '#');
        EXPECT_EQ(qvtxHostUtf16ToUtf8(c.utf16.c_str(), out.data(), needed), needed);
        EXPECT_EQ(std::string(out.c_str()), c.utf8);
    }

    // A buffer one unit short is left as it was; bad arguments are refused with a line.
    qvtx::test::HostLog log;
    QVTX_WCHAR shortBuffer[3] = {u'#', u'#', u'#'};
    EXPECT_EQ(qvtxHostUtf8ToUtf16("abc", shortBuffer, 3), 4);
    EXPECT_EQ(std::u16string(shortBuffer, 3), u"###");
    char narrow[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(qvtxHostUtf16ToUtf8(u"ab\u00E9", narrow, 4), 5);
    EXPECT_EQ(std::string(narrow, 4), "####");
    EXPECT_EQ(qvtxHostUtf8ToUtf16(nullptr, shortBuffer, 3), 0);
    EXPECT_EQ(qvtxHostUtf16ToUtf8(nullptr, narrow, 4), 0);
    EXPECT_EQ(qvtxHostUtf8ToUtf16("abc", shortBuffer, -1), 0);
    EXPECT_TRUE(log.has("qvtxHostUtf8ToUtf16 refused: no text"));
    EXPECT_TRUE(log.has("qvtxHostUtf16ToUtf8 refused: no text"));
    EXPECT_TRUE(log.has("qvtxHostUtf8ToUtf16 refused: capacity -1 is below 0"));
}

} // namespace
