/*
 * Checks the window-manager behaviour of the platform layer through its Win32-style calls:
 * stacking order, destroyed handles, style bits, coordinates and activation. Windows come from the
 * fixture's popup(), and the messages they receive are recorded so that a test can inspect them.
 * Stacking is read with order(), front window first, after each call that could change it.
 * Creation order matters, because a new window goes to the front of its band.
 */
#include "platform/PlatformFixture.h"

#include "platform/win/HotKeys.h"
#include "platform/win/Input.h"
#include "platform/win/LastError.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"

using namespace qvtx;
using qvtx::test::PlatformTest;

namespace {

using Desktop = PlatformTest;

// The win:: prefix matters, since plain Desktop in this namespace is the alias for the test
// fixture.
std::vector<HWND> order()
{
    return win::Desktop::instance().zOrder();
}

TEST_F(Desktop, TopMostWindowsStayInABandAboveTheOthers)
{
    HWND a = popup(0, 0, 10, 10);
    HWND top = popup(0, 0, 10, 10, WS_EX_TOPMOST);
    HWND c = popup(0, 0, 10, 10);
    // c was created after a and so lies in front of it, but it still opens behind the older
    // top-most window.
    EXPECT_EQ(order(), (std::vector<HWND>{top, c, a}));

    // HWND_TOP brings a window to the top of its own band only.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{top, a, c}));

    // Adding the extended style moves a window into the band, at its top.
    SetWindowLongW(c, GWL_EXSTYLE, static_cast<LONG>(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    EXPECT_EQ(order(), (std::vector<HWND>{c, top, a}));
    // 0x80088 is the layered bit 0x80000, the tool window bit 0x80 and the top-most bit 0x8.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(c, GWL_EXSTYLE)), 0x80088u);

    // Asking to go below a normal window does not take a top-most window out of its band.
    SetWindowPos(top, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{c, top, a}));

    // GW_HWNDPREV looks towards the front and GW_HWNDNEXT towards the back, so the front window
    // has no previous one.
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), top);
    EXPECT_EQ(GetWindow(top, GW_HWNDPREV), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), nullptr);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), top);
}

TEST_F(Desktop, StaleHandlesAreAnsweredAsNoSuchWindow)
{
    HWND owner = popup(10, 20, 30, 40);
    HWND owned = CreateWindowExW(0, u"RecordingWindow", u"", WS_POPUP, 0, 0, 5, 5, owner, nullptr);
    // The timer, the hot key and the posted message give the owner something of each kind to leave
    // behind. After the destruction the test checks that none of them remains.
    SetTimer(owner, 7, 10, nullptr);
    ASSERT_TRUE(RegisterHotKey(owner, 1, MOD_CONTROL, 'Q'));
    PostMessageW(owner, WM_USER, 0, 0);

    clearReceived();
    ASSERT_TRUE(DestroyWindow(owner));
    EXPECT_EQ(received({WM_DESTROY}).size(), 2u);  // the owned window went first
    EXPECT_EQ(received({WM_DESTROY}).front().hwnd, owned);
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(owned));

    RECT r{1, 2, 3, 4};
    // Cleared first so that the error read below can come only from the GetWindowRect call.
    SetLastError(0);
    EXPECT_FALSE(GetWindowRect(owner, &r));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(GetWindowLongW(owner, GWL_STYLE), 0);
    EXPECT_EQ(SendMessageW(owner, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(owner, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(owner));
    // A refused timer is reported as id 0, and the failed attempt must not register anything,
    // which the next check confirms.
    EXPECT_EQ(SetTimer(owner, 7, 10, nullptr), 0u);
    EXPECT_FALSE(win::hasTimer(owner, 7));
    EXPECT_FALSE(win::findHotKey(MOD_CONTROL, 'Q'));
    EXPECT_EQ(win::queuedMessageCount(), 0u);
    EXPECT_FALSE(DestroyWindow(reinterpret_cast<HWND>(0x1234)));

    // Handles are never reused.
    HWND next = popup(0, 0, 1, 1);
    EXPECT_NE(next, owner);
    EXPECT_NE(next, owned);
}

TEST_F(Desktop, StyleBitsFollowVisibilityAndEnabledState)
{
    HWND w = popup(0, 0, 10, 10);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
    // EnableWindow returns whether the window was disabled before the call, not whether the call
    // succeeded.
    EXPECT_FALSE(EnableWindow(w, FALSE));  // was enabled
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(EnableWindow(w, TRUE));  // was disabled
    ShowWindow(w, SW_HIDE);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)), WS_POPUP);

    // Writing the style word changes the real state: the window hidden above becomes visible again
    // and is disabled without ShowWindow or EnableWindow.
    SetWindowLongW(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_DISABLED));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_FALSE(IsWindowEnabled(w));
}

TEST_F(Desktop, ClientCoordinatesStartAtTheWindowCorner)
{
    HWND w = popup(100, 50, 40, 30);
    POINT p{5, 6};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, 105);
    EXPECT_EQ(p.y, 56);
    ScreenToClient(w, &p);
    // The second conversion deliberately treats the client point (5, 6) as a screen point, giving
    // 5 - 100 = -95 and 6 - 50 = -44.
    ScreenToClient(w, &p);
    EXPECT_EQ(p.x, -95);
    EXPECT_EQ(p.y, -44);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 40);
    EXPECT_EQ(client.bottom, 30);
}

TEST_F(Desktop, SetWindowPosActivatesUnlessToldNotTo)
{
    HWND a = popup(0, 0, 10, 10);
    HWND b = popup(0, 0, 10, 10);
    SetWindowPos(a, nullptr, 5, 5, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    // Neither creating the popups nor moving one with SWP_NOACTIVATE has given a window the focus.
    EXPECT_EQ(GetFocus(), nullptr);
    RECT r;
    GetWindowRect(a, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 25);

    // Activation without changing the z-order.
    SetWindowPos(a, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(order(), (std::vector<HWND>{b, a}));

    // A disabled window is never activated.
    EnableWindow(b, FALSE);
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetFocus(), a);
}

} // namespace
