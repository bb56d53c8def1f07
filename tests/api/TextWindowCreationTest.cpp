// The windows CreateTextWnd makes: one per area, styled, placed, drawn and shown by their
// initialisation, text windows above the others; and the exports that act on them.
#include "QVTXTextCtrl.h"
#include "platform/win/Desktop.h"
#include "platform/win/Hooks.h"
#include "platform/win/HotKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "support/BoxSetup.h"
#include "support/TestSupport.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

// Creates controls from one template holding a text, a colour rectangle and an image, then checks
// the resulting windows through the Win32 calls, the exports and the dialog objects behind them.
// In the control the colour rectangle has index 1 and the text index 2, which leaves 0 for the
// image. The last two arguments of CreateTextWnd choose between shown and hidden windows, and
// between interactive and image-only ones. SetUp starts from a reset platform with a 1280 x 720
// host, and TearDown clears the global pointers as well as the platform.
class TextWindowCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtx::win::resetPlatform();
        qvtx::win::resetHooks();
        host = qvtxHostCreateWindow(0, 0, 1280, 720);
        path = toWide(dir.write("t.json", R"({"name":"T","width":0.5,"height":0.3,"centerX":0.5,"centerY":0.5,
            "text":[{"textContent":"Hello","fontName":"Liberation Sans","fontSize":30,"showRect":[0.1,0.1,0.1,0.1]}],
            "colorRect":[{"color":[255,0,0],"showRect":[0.125,0.125,0.5,0.5]}],
            "image":[{"name":"missing.png","showRect":[0.6,0.1,0.1,0.6]}]})"));
    }
    void TearDown() override
    {
        // A test that stops at an ASSERT does not reach its DestoryTextWnd, so the globals are
        // cleared here and the next test starts without pointers into this one's control.
        g_pSubtitleCtrl = nullptr;
        g_pHookOwner = nullptr;
        g_hMouseHook = g_hKeyboardHook = nullptr;
        qvtx::win::resetPlatform();
    }
    // Position in the desktop's order, where a smaller number lies nearer the viewer. A window
    // that is not in the list gets the list's length and so compares as lower than those that are.
    static int zIndex(HWND hwnd)
    {
        const auto& order = qvtx::win::Desktop::instance().zOrder();
        return static_cast<int>(std::find(order.begin(), order.end(), hwnd) - order.begin());
    }

    TempDir dir;
    HWND host = nullptr;
    std::u16string path;
};

} // namespace

TEST_F(TextWindowCreation, InteractiveWindowsAreTopMostLayeredToolWindowsWithTimersAndHotKeys)
{
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(TextWndGetWindowCount(ctrl), 3);
    for (int i = 0; i < 3; ++i) {
        HWND hwnd = TextWndGetWindowHwnd(ctrl, i);
        ASSERT_TRUE(IsWindow(hwnd)) << i;
        EXPECT_EQ(GetWindowLongW(hwnd, GWL_EXSTYLE) & 0x80088, 0x80088) << i;
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_TRUE(IsWindowEnabled(hwnd));
        EXPECT_TRUE(qvtx::win::hasTimer(hwnd, 1025));
        EXPECT_FALSE(qvtx::win::hasTimer(hwnd, 1027)) << "the cursor probe has no effect and is not armed";
        EXPECT_LT(zIndex(hwnd), zIndex(host)) << "boxes float above the host";
        CTextDlg* dlg = ctrl->pAreas[i].pTextDlg;
        ASSERT_TRUE(dlg->Areas().m_pTextArea.has_value()) << "the window holds its own copy of its area";
        EXPECT_EQ(dlg->Callbacks().m_pfnRaiseAll, &RaiseAllWindows);
        EXPECT_NE(dlg->Picture().m_pBitmap, nullptr) << "the first render made the picture";
        RECT r{};
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r.right - r.left, dlg->Geometry().m_nTextWidth + 8);
        EXPECT_EQ(r.bottom - r.top, dlg->Geometry().m_nTextHeight + 8);
    }
    // The colour rectangle covers (0.125, 0.125) to (0.5, 0.5) of the frame: 480 x 270 at (160, 90).
    RECT rect{};
    GetWindowRect(TextWndGetWindowHwnd(ctrl, 1), &rect);
    EXPECT_EQ(rect.left, 160);
    EXPECT_EQ(rect.top, 90);
    EXPECT_EQ(rect.right - rect.left, 480 + 8);
    EXPECT_EQ(rect.bottom - rect.top, 270 + 8);
    // The only text window is created last and so lies above the others.
    EXPECT_LT(zIndex(TextWndGetWindowHwnd(ctrl, 2)), zIndex(TextWndGetWindowHwnd(ctrl, 1)));
    auto hotKey = qvtx::win::findHotKey(MOD_CONTROL, 'A');
    ASSERT_TRUE(hotKey.has_value());
    EXPECT_EQ(hotKey->hwnd, TextWndGetWindowHwnd(ctrl, 0)) << "the first window created keeps the hot key";
    EXPECT_TRUE(qvtx::win::findHotKey(MOD_CONTROL, VK_NUMPAD1).has_value());

    EXPECT_EQ(DestoryTextWnd(ctrl), 1);
    EXPECT_FALSE(qvtx::win::findHotKey(MOD_CONTROL, 'A').has_value());
    EXPECT_FALSE(IsWindow(hotKey->hwnd));
}

TEST_F(TextWindowCreation, OnlySaveImageWindowsAreHiddenDisabledAndPlain)
{
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 1);
    ASSERT_NE(ctrl, nullptr);
    for (int i = 0; i < 3; ++i) {
        HWND hwnd = TextWndGetWindowHwnd(ctrl, i);
        EXPECT_EQ(GetWindowLongW(hwnd, GWL_EXSTYLE) & 0x80088, 0x80080) << "not top-most";
        EXPECT_FALSE(IsWindowEnabled(hwnd));
        EXPECT_TRUE(IsWindowVisible(hwnd)) << "nShow 1 shows it after its initialisation hid it";
        EXPECT_FALSE(qvtx::win::hasTimer(hwnd, 1025));
        EXPECT_EQ(ctrl->pAreas[i].pTextDlg->Callbacks().m_pfnRaiseAll, nullptr);
        EXPECT_EQ(ctrl->pAreas[i].pTextDlg->Callbacks().m_pfnMouseEvent, nullptr);
    }
    EXPECT_FALSE(qvtx::win::findHotKey(MOD_CONTROL, 'A').has_value());
    EXPECT_EQ(TextWndShow(ctrl, 0, 0), 1);
    EXPECT_TRUE(IsWindowVisible(TextWndGetWindowHwnd(ctrl, 0))) << "showing does nothing for image-only controls";
    DestoryTextWnd(ctrl);
}

TEST_F(TextWindowCreation, HiddenCreationShowAndRegistrations)
{
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 0, 0);
    ASSERT_NE(ctrl, nullptr);
    HWND text = TextWndGetWindowHwnd(ctrl, 2);
    EXPECT_FALSE(IsWindowVisible(text));
    EXPECT_EQ(TextWndShow(ctrl, 2, 1), 1);
    EXPECT_TRUE(IsWindowVisible(text));
    EXPECT_EQ(TextWndShow(ctrl, 2, 0), 1);
    EXPECT_FALSE(IsWindowVisible(text));

    auto change = [](int, int, double, double, double, double, void*) { return 1; };
    int user = 0;
    EXPECT_EQ(TextWndSetChangeEventFun(ctrl, change, &user), 1);
    EXPECT_EQ(TextWndKeepAspect(ctrl, 2, 0), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ctrl->pAreas[i].pTextDlg->Callbacks().m_pChangeEventUser, &user) << "stored in every window";
        EXPECT_NE(ctrl->pAreas[i].pTextDlg->Callbacks().m_pfnChangeEvent, nullptr);
    }
    EXPECT_EQ(ctrl->pAreas[2].pTextDlg->Input().m_bKeepAspect, 0);
    EXPECT_EQ(ctrl->pAreas[1].pTextDlg->Input().m_bKeepAspect, 1);
    DestoryTextWnd(ctrl);
}

TEST_F(TextWindowCreation, SelectionAndCaretExportsRedrawTheBox)
{
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    CTextDlg* text = ctrl->pAreas[2].pTextDlg;
    EXPECT_EQ(TextWndSetFocusStatus(ctrl, 2, 1), 1);
    EXPECT_EQ(text->Edit().m_bSelected, 1);
    EXPECT_EQ(TextWndUpdateCurSel(ctrl, 2, 3), 1);
    EXPECT_EQ(text->Edit().m_nCaretPos, 3);
    EXPECT_EQ(text->Edit().m_bCaretShow, 1);
    EXPECT_EQ(TextWndUpdateCurSel(ctrl, 2, 5000), 1);
    EXPECT_EQ(text->Edit().m_nCaretPos, 5) << "the caret stays inside the text";
    EXPECT_EQ(TextWndUpdateCurSel(ctrl, 2, -7), 1);
    EXPECT_EQ(text->Edit().m_nCaretPos, 0);
    qvtx::test::ChangeEdit(*text, [&](EditingState& e) { e.m_bEditing = 1; });
    EXPECT_EQ(TextWndSetFocusStatus(ctrl, 2, 0), 1);
    EXPECT_EQ(text->Edit().m_bSelected, 0);
    EXPECT_EQ(text->Edit().m_bEditing, 0);
    EXPECT_EQ(text->Edit().m_bCaretShow, 0);

    text->ChangeAreas([](AreaCopies& a) { a.m_pTextArea->bVertical = 1; });
    qvtx::test::ChangeEdit(*text, [&](EditingState& e) { e.m_nCaretPos = 2; });
    EXPECT_EQ(TextWndUpdateCurSel(ctrl, 2, 4), 1);
    EXPECT_EQ(text->Edit().m_nCaretPos, 2) << "vertical text keeps its caret";

    // Ctrl+A anywhere selects every selectable box.
    qvtx::win::injectKeyDown(VK_CONTROL);
    qvtx::win::injectKeyDown('A');
    qvtx::win::pumpMessages(0);
    qvtx::win::injectKeyUp('A');
    qvtx::win::injectKeyUp(VK_CONTROL);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ctrl->pAreas[i].pTextDlg->Edit().m_bSelected, 1) << i;
    DestoryTextWnd(ctrl);
}

TEST_F(TextWindowCreation, AbsurdShowRectanglesAndScalesStayInRange)
{
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    const double nan = std::nan("");
    // The fractions are pulled into pixel range; a window that large has no picture that could be
    // presented, so the call fails and the window stays where it was.
    EXPECT_EQ(TextWndSetShowRect(ctrl, 1, -1e9, -1e9, 1e9, 1e9), 0);
    RECT r{};
    GetWindowRect(TextWndGetWindowHwnd(ctrl, 1), &r);
    // Without a limit the right edge would be 1e9 * 1280 = 1.28e12 pixels, far beyond a 32-bit
    // coordinate. The bound checked here is 2^24 = 16777216 in either direction.
    EXPECT_GE(r.left, -(1 << 24));
    EXPECT_LE(r.right - r.left, 1 << 24);
    // Reads the position again as the baseline for the comparison after the refused call.
    GetWindowRect(TextWndGetWindowHwnd(ctrl, 1), &r);
    EXPECT_EQ(TextWndSetShowRect(ctrl, 1, nan, nan, nan, nan), 0) << "not a number is refused";
    RECT after{};
    GetWindowRect(TextWndGetWindowHwnd(ctrl, 1), &after);
    EXPECT_EQ(CRect(after), CRect(r));
    EXPECT_EQ(TextWndSetScale(ctrl, 2, 1e9f), 0) << "a box that large cannot be drawn";
    // An ordinary scale right after the refusal shows that the control still accepts changes.
    EXPECT_EQ(TextWndSetScale(ctrl, 2, 1.0f), 1);
    DestoryTextWnd(ctrl);
}
