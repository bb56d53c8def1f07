// The windows of every control keep their pictures within one budget the host can set: a template
// of many large areas fails to create, and a change that would grow the pictures past it is
// refused, whichever control it comes from.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

class PictureBudget : public ::testing::Test {
protected:
    void SetUp() override { host = qvtxHostCreateWindow(0, 0, 1280, 720); }
    void TearDown() override
    {
        qvtxHostSetPictureBudget(512LL << 20);
        qvtxHostDestroyWindow(host);
    }
    bool Logged(const std::string& part) const { return log.has(part); }

    qvtx::test::HostLog log;
    TempDir dir;
    HWND host = nullptr;
};

} // namespace

TEST_F(PictureBudget, ManyFullFrameAreasFailToCreateInsteadOfExhaustingMemory)
{
    // A hundred bytes asking for 2000 windows over the whole 1280 x 720 frame: about 22 GB.
    const std::u16string path = toWide(dir.write("t.json", R"({"name":"B","width":1,"height":1,"centerX":0.5,
        "centerY":0.5,"background":{"count":2000}})"));
    EXPECT_EQ(CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0), nullptr);
    EXPECT_TRUE(Logged("CreateTextWnd failed: the pictures of the windows would take more than the budget of 536870912 bytes"));
}

TEST_F(PictureBudget, TheHostSetsTheBudgetAndGrowthPastItIsRefused)
{
    const std::u16string path = toWide(dir.write("t.json", R"({"name":"T","text":[{"textContent":"Caption",
        "fontSize":30,"alignment":"center","showRect":[0.1,0.1,0.5,0.7]}]})"));
    ASSERT_EQ(qvtxHostSetPictureBudget(1000), 1);
    EXPECT_EQ(CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0), nullptr) << "not even one box fits 1000 bytes";

    ASSERT_EQ(qvtxHostSetPictureBudget(400000), 1);
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    const float scale = TextWndGetScale(ctrl, 0);
    EXPECT_EQ(TextWndSetScale(ctrl, 0, scale * 4), 0) << "sixteen times the pictures";
    EXPECT_EQ(TextWndGetScale(ctrl, 0), scale);
    EXPECT_TRUE(Logged("over the budget of 400000"));
    EXPECT_EQ(TextWndSetScale(ctrl, 0, scale * 0.5f), 1) << "smaller pictures are always allowed";
    DestoryTextWnd(ctrl);
}

// The budget bounds what the library's pictures take in the host's process, however many controls
// share it: a second control that would take them over it fails to create.
TEST_F(PictureBudget, HoldsForEveryControlTogether)
{
    const std::u16string path = toWide(dir.write("t.json", R"({"name":"T","text":[{"textContent":"Caption",
        "fontSize":30,"alignment":"center","showRect":[0.1,0.1,0.5,0.7]}]})"));
    // What one control's pictures take, from the line refusing it a budget of one byte.
    ASSERT_EQ(qvtxHostSetPictureBudget(1), 1);
    ASSERT_EQ(CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0), nullptr);
    long long one = 0;
    for (const std::string& line : log.lines()) {
        const std::size_t at = line.find("would take the library's pictures to ");
        if (at != std::string::npos)
            one = std::stoll(line.substr(at + 37));
    }
    ASSERT_GT(one, 0);

    ASSERT_EQ(qvtxHostSetPictureBudget(one * 3 / 2), 1);
    SubtitleCtrl* first = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 1), nullptr) << "two controls' pictures";
    ASSERT_EQ(DestoryTextWnd(first), 1);
    SubtitleCtrl* again = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 1);
    EXPECT_NE(again, nullptr) << "what the first took is free again";
    DestoryTextWnd(again);
}
