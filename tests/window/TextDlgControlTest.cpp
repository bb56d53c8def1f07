// Text windows of a whole control: the select-all hot keys and painting, on the virtual desktop.
#include "QVTXTextCtrl.h"
#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "support/TestSupport.h"
#include "window/TextDlg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TextDlgControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtx::win::resetPlatform();
        qvtx::win::useVirtualClock();
        host = qvtxHostCreateWindow(0, 0, 1280, 720);
        std::u16string path = qvtx::test::toWide(dir.write("rects.json", R"({"name":"R","colorRect":[
            {"color":[255,0,0],"showRect":[0.1,0.1,0.3,0.3]},
            {"color":[0,0,255],"showRect":[0.5,0.5,0.2,0.2]}]})"));
        ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
        ASSERT_NE(ctrl, nullptr);
        ASSERT_EQ(ctrl->nCount, 2);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp has failed, and ctrl may then be null.
        if (ctrl)
            DestoryTextWnd(ctrl);
        qvtx::win::resetPlatform();
    }

    CTextDlg* window(int index) const { return ctrl->pAreas[index].pTextDlg; }
    std::vector<std::uint32_t> picture(int index) const
    {
        return qvtx::win::Desktop::instance().find(window(index)->m_hWnd)->layered.copy().pixels;
    }

    qvtx::test::TempDir dir;
    HWND host = nullptr;
    SubtitleCtrl* ctrl = nullptr;
};

TEST_F(TextDlgControl, CtrlAWhileTheHostHasTheFocusSelectsEveryBox)
{
    std::vector<std::uint32_t> unselected = picture(1);
    SetFocus(host);
    qvtx::win::injectKeyDown(VK_CONTROL);
    qvtx::win::injectKeyDown('A');
    qvtx::win::injectKeyUp('A');
    qvtx::win::injectKeyUp(VK_CONTROL);
    qvtx::win::pumpMessages(0);
    EXPECT_EQ(window(0)->Edit().m_bSelected, 1);
    EXPECT_EQ(window(1)->Edit().m_bSelected, 1);
    EXPECT_NE(picture(1), unselected) << "a selected box shows its frame and handles";
}

TEST_F(TextDlgControl, APaintMessageLeavesThePictureUnchanged)
{
    std::vector<std::uint32_t> before = picture(1);
    // Keeps the final comparison from passing on two empty pictures.
    ASSERT_FALSE(before.empty());
    InvalidateRect(window(1)->m_hWnd, nullptr, TRUE);
    SendMessageW(window(1)->m_hWnd, WM_PAINT, 0, 0);
    // No update region is left, so the message was handled and will not repeat.
    EXPECT_FALSE(GetUpdateRect(window(1)->m_hWnd, nullptr, FALSE));
    EXPECT_EQ(picture(1), before);
}

} // namespace
