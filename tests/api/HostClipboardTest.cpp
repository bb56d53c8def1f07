// The library's clipboard as a host bridges it, and the composition calls' checks of what a host
// gives them.
#include "QVTXTextCtrl.h"
#include "platform/win/Desktop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class HostClipboard : public ::testing::Test {
protected:
    void SetUp() override { qvtx::win::resetPlatform(); }
    void TearDown() override { qvtx::win::resetPlatform(); }

    static std::u16string Read()
    {
        const int needed = qvtxHostGetClipboardText(nullptr, 0);
        std::vector<QVTX_WCHAR> buffer(std::size_t(needed > 0 ? needed : 1));
        EXPECT_EQ(qvtxHostGetClipboardText(buffer.data(), needed), needed);
        return std::u16string(buffer.data());
    }
};

TEST_F(HostClipboard, TheHostSetsAndReadsTheText)
{
    EXPECT_EQ(qvtxHostGetClipboardText(nullptr, 0), 1) << "empty at the start: the terminator alone";
    const std::uint64_t changes = qvtxHostClipboardChanges();
    ASSERT_EQ(qvtxHostSetClipboardText(u"Caf\u00E9 \U0001F600\r\nline"), 1);
    EXPECT_GT(qvtxHostClipboardChanges(), changes);
    EXPECT_EQ(Read(), u"Caf\u00E9 \U0001F600\r\nline");

    // A buffer too small gets nothing written; the size comes back.
    QVTX_WCHAR small[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(qvtxHostGetClipboardText(small, 4), 14);
    EXPECT_EQ(small[0], u'x');

    ASSERT_EQ(qvtxHostSetClipboardText(u""), 1);
    EXPECT_EQ(Read(), u"");
}

TEST_F(HostClipboard, RefusalsChangeNothingAndSayWhy)
{
    ASSERT_EQ(qvtxHostSetClipboardText(u"kept"), 1);
    const std::uint64_t changes = qvtxHostClipboardChanges();
    qvtx::test::HostLog log;
    EXPECT_EQ(qvtxHostSetClipboardText(nullptr), 0);
    EXPECT_TRUE(log.has("qvtxHostSetClipboardText refused: no text"));
    const std::u16string tooLong(QVTX_MAX_CLIPBOARD_UNITS + 1, u'y');
    EXPECT_EQ(qvtxHostSetClipboardText(tooLong.c_str()), 0);
    EXPECT_TRUE(log.has("qvtxHostSetClipboardText refused: the text is longer than 1048576 units"));
    const std::u16string longest(QVTX_MAX_CLIPBOARD_UNITS, u'z');
    EXPECT_EQ(qvtxHostGetClipboardText(nullptr, -1), 0);
    EXPECT_TRUE(log.has("qvtxHostGetClipboardText refused: capacity -1 is below 0"));
    EXPECT_EQ(qvtxHostClipboardChanges(), changes);
    EXPECT_EQ(Read(), u"kept");

    EXPECT_EQ(qvtxHostSetClipboardText(longest.c_str()), 1);
    EXPECT_EQ(qvtxHostGetClipboardText(nullptr, 0), QVTX_MAX_CLIPBOARD_UNITS + 1);
}

// While a control lives, another thread can neither read the clipboard nor replace it.
TEST_F(HostClipboard, AnotherThreadIsRefused)
{
    const char* json = R"({"name":"T","text":[{"textContent":"Caption","showRect":[0.1,0.1,0.5,0.7]}]})";
    HWND host = qvtxHostCreateWindow(0, 0, 640, 360);
    SubtitleCtrl* ctrl = qvtxHostCreateTextWndFromJson(host, 16.0 / 9.0, json, nullptr, 1, 0);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(qvtxHostSetClipboardText(u"mine"), 1);
    std::thread other([] {
        QVTX_WCHAR buffer[8] = {};
        EXPECT_EQ(qvtxHostGetClipboardText(buffer, 8), 0);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(qvtxHostSetClipboardText(u"theirs"), 0);
    });
    other.join();
    EXPECT_EQ(Read(), u"mine");
    EXPECT_EQ(DestoryTextWnd(ctrl), 1);
    qvtxHostDestroyWindow(host);
}

TEST_F(HostClipboard, CompositionCallsCheckWhatTheyAreGiven)
{
    const char* json = R"({"name":"T","text":[{"textContent":"Caption","showRect":[0.1,0.1,0.5,0.7]}]})";
    HWND host = qvtxHostCreateWindow(0, 0, 640, 360);
    SubtitleCtrl* ctrl = qvtxHostCreateTextWndFromJson(host, 16.0 / 9.0, json, nullptr, 1, 0);
    ASSERT_NE(ctrl, nullptr);
    qvtx::test::HostLog log;
    EXPECT_EQ(qvtxHostSetComposition(nullptr, u"a", 1, 0, 0), 0);
    EXPECT_TRUE(log.has("qvtxHostSetComposition refused: a null control"));
    EXPECT_EQ(qvtxHostSetComposition(ctrl, nullptr, 0, 0, 0), 0);
    EXPECT_TRUE(log.has("qvtxHostSetComposition refused: no text"));
    EXPECT_EQ(qvtxHostSetComposition(ctrl, u"ab", 3, 0, 0), 0);
    EXPECT_TRUE(log.has("qvtxHostSetComposition refused: the caret is not between two characters of the composition"));
    EXPECT_EQ(qvtxHostSetComposition(ctrl, u"ab", 1, 1, 2), 0);
    EXPECT_TRUE(log.has("qvtxHostSetComposition refused: the segment is not a part of the composition"));
    EXPECT_EQ(qvtxHostSetComposition(ctrl, u"a\tb", 1, 0, 0), 0);
    EXPECT_TRUE(log.has("qvtxHostSetComposition refused: the composition holds a control character"));
    const std::u16string tooLong(1024, u'x');
    EXPECT_EQ(qvtxHostCommitComposition(ctrl, tooLong.c_str()), 0);
    EXPECT_TRUE(log.has("qvtxHostCommitComposition refused: the text is longer than a box's text may be"));
    EXPECT_EQ(qvtxHostCancelComposition(nullptr), 0);
    EXPECT_TRUE(log.has("qvtxHostCancelComposition refused: a null control"));
    EXPECT_EQ(DestoryTextWnd(ctrl), 1);
    EXPECT_EQ(qvtxHostCommitComposition(ctrl, nullptr), 0);
    EXPECT_TRUE(log.has("qvtxHostCommitComposition refused: 0x")) << "a destroyed control";
    qvtxHostDestroyWindow(host);
}

} // namespace
