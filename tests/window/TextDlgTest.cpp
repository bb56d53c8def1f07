// The text window object: hot keys, paint, destruction.
#include "platform/gdi/DeviceContext.h"
#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "platform/win/HotKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "window/ControlState.h"
#include "support/BoxSetup.h"
#include "window/TextDlg.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests the text window object on bare popups, without a host or a loaded control. Each window is
// created with the class procedure CWnd::AfxWndProc and attached to a CTextDlg, so messages reach
// the object's own handlers. A test that needs a control builds one on its stack and points
// g_pSubtitleCtrl at it.
class TextDlgObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtx::win::resetPlatform();
        qvtx::win::useVirtualClock();
        WNDCLASSW cls{CS_DBLCLKS, &CWnd::AfxWndProc, nullptr, nullptr, u"TextDlgTestWindow"};
        RegisterClassW(&cls);
    }
    void TearDown() override
    {
        // The control is a local of the test, so the global must not outlive it into the next one.
        g_pSubtitleCtrl = nullptr;
        qvtx::win::resetPlatform();
    }

    // A text window object attached to a plain layered popup, its messages going through its map.
    std::unique_ptr<CTextDlg> window(int x)
    {
        auto dlg = std::make_unique<CTextDlg>();
        HWND hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, u"TextDlgTestWindow", u"", WS_POPUP | WS_VISIBLE,
                                    x, 0, 50, 30, nullptr, nullptr);
        dlg->Attach(hwnd);
        return dlg;
    }
};

TEST_F(TextDlgObject, HotKeysSelectEveryAreaOfTheCurrentControlThroughTheFirstWindow)
{
    auto first = window(0);
    auto second = window(100);
    auto fixed = window(200);
    qvtx::test::ChangeGeometry(*fixed, [&](BoxGeometry& g) { g.m_bFixed = 1; });
    TextArea areas[3] = {};
    areas[0].pTextDlg = first.get();
    areas[1].pTextDlg = second.get();
    areas[2].pTextDlg = fixed.get();
    SubtitleCtrl ctrl{};
    ctrl.pAreas = areas;
    ctrl.nCount = 3;
    g_pSubtitleCtrl = &ctrl;
    ASSERT_TRUE(RegisterHotKey(first->m_hWnd, 1001, MOD_CONTROL, 'A'));
    ASSERT_TRUE(RegisterHotKey(first->m_hWnd, 1002, MOD_CONTROL, VK_NUMPAD1));
    EXPECT_FALSE(RegisterHotKey(second->m_hWnd, 1001, MOD_CONTROL, 'A'));

    // An id of its own is ignored.
    SendMessageW(first->m_hWnd, WM_HOTKEY, 1003, MAKELPARAM(MOD_CONTROL, 'B'));
    EXPECT_EQ(first->Edit().m_bSelected, 0);

    SetFocus(second->m_hWnd);
    qvtx::win::injectKeyDown(VK_CONTROL);
    qvtx::win::injectKeyDown(VK_NUMPAD1);
    qvtx::win::pumpMessages(0);
    EXPECT_EQ(first->Edit().m_bSelected, 1);
    EXPECT_EQ(second->Edit().m_bSelected, 1);
    EXPECT_EQ(fixed->Edit().m_bSelected, 0);
}

// Starts as true, so the test also fails if WM_DESTROY is never seen.
bool hotKeysLeftAtDestroy = true;

// Sees WM_DESTROY before the window object does.
LRESULT watchDestroy(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY)
        hotKeysLeftAtDestroy = qvtx::win::findHotKey(MOD_CONTROL, 'A') || qvtx::win::findHotKey(MOD_CONTROL, VK_NUMPAD1);
    return CWnd::AfxWndProc(hwnd, msg, wParam, lParam);
}

TEST_F(TextDlgObject, DestroyingTheWindowReleasesItsHotKeysFirst)
{
    auto first = window(0);
    auto second = window(100);
    ASSERT_TRUE(RegisterHotKey(first->m_hWnd, 1001, MOD_CONTROL, 'A'));
    ASSERT_TRUE(RegisterHotKey(first->m_hWnd, 1002, MOD_CONTROL, VK_NUMPAD1));
    SetWindowLongPtrW(first->m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&watchDestroy));
    EXPECT_TRUE(first->DestroyWindow());
    EXPECT_FALSE(hotKeysLeftAtDestroy);
    EXPECT_EQ(first->m_hWnd, nullptr);
    EXPECT_FALSE(qvtx::win::findHotKey(MOD_CONTROL, 'A'));
    EXPECT_FALSE(qvtx::win::findHotKey(MOD_CONTROL, VK_NUMPAD1));
    // The remaining window does not take them over.
    SetFocus(second->m_hWnd);
    qvtx::win::injectKeyDown(VK_CONTROL);
    qvtx::win::injectKeyDown('A');
    qvtx::win::pumpMessages(0);
    EXPECT_EQ(second->Edit().m_bSelected, 0);
}

TEST_F(TextDlgObject, PaintingValidatesAndLeavesThePictureAlone)
{
    auto dlg = window(0);
    EXPECT_TRUE(qvtx::gdi::isDeviceContext(dlg->Picture().m_hMemDC));
    qvtx::win::Window* w = qvtx::win::Desktop::instance().find(dlg->m_hWnd);
    w->layered = qvtx::win::LayeredPicture{qvtx::win::Picture{1, 1, {0x80402010u}}, {}};
    InvalidateRect(dlg->m_hWnd, nullptr, TRUE);
    SendMessageW(dlg->m_hWnd, WM_PAINT, 0, 0);
    EXPECT_FALSE(GetUpdateRect(dlg->m_hWnd, nullptr, FALSE));
    EXPECT_EQ(w->layered.copy().pixels, std::vector<std::uint32_t>{0x80402010u});
}

} // namespace
