#include "platform/PlatformFixture.h"

#include "platform/win/ScreenCapture.h"

using namespace qvtx;
using qvtx::test::PlatformTest;

namespace {

using ScreenCapture = PlatformTest;

win::Picture solid(int width, int height, std::uint32_t argb)
{
    win::Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<std::size_t>(width) * height, argb);
    return p;
}

std::uint32_t at(const win::Picture& p, int x, int y)
{
    // Rows are stored one after another from the top. The coordinates count from the picture's own
    // corner and are not checked, so they must lie inside it.
    return p.pixels[static_cast<std::size_t>(y) * p.width + x];
}

HWND hostWindow(int x, int y, int width, int height)
{
    // RECT holds edges, not sizes: the right and bottom are x + width and y + height.
    return win::Desktop::instance().create(win::WindowKind::Host, RECT{x, y, x + width, y + height}, WS_VISIBLE, 0,
                                           nullptr, nullptr);
}

TEST_F(ScreenCapture, LayeredPixelsBlendOverTheHostPicture)
{
    HWND host = hostWindow(10, 10, 100, 50);
    win::Desktop::instance().find(host)->content = solid(60, 50, 0xFF2040C0u);
    HWND box = popup(20, 20, 4, 2, WS_EX_LAYERED | WS_EX_TOPMOST);
    win::Picture layer = solid(4, 2, 0x00000000u);
    layer.pixels[0] = 0x80800000u;  // red at 50%, premultiplied
    layer.pixels[1] = 0xFFFFFFFFu;  // opaque white
    win::Desktop::instance().find(box)->layered.own = layer;

    win::Picture shot = win::captureScreen(RECT{0, 0, 200, 100});
    ASSERT_EQ(shot.width, 200);
    ASSERT_EQ(shot.height, 100);
    EXPECT_EQ(at(shot, 5, 5), 0xFF000000u);     // the bare screen
    EXPECT_EQ(at(shot, 15, 15), 0xFF2040C0u);   // the host picture
    EXPECT_EQ(at(shot, 100, 15), 0xFF000000u);  // host window beyond its picture
    EXPECT_EQ(at(shot, 20, 20), 0xFF902060u);   // 0x80 + 0x20/2, 0x40/2, 0xC0/2
    EXPECT_EQ(at(shot, 21, 20), 0xFFFFFFFFu);
    EXPECT_EQ(at(shot, 22, 20), 0xFF2040C0u);   // fully transparent: the host shows through

    // A capture of the host's client area alone.
    RECT client{10, 10, 110, 60};
    win::Picture area = win::captureScreen(client);
    EXPECT_EQ(area.width, 100);
    EXPECT_EQ(at(area, 10, 10), 0xFF902060u);
}

TEST_F(ScreenCapture, HiddenAndNonLayeredWindowsAreLeftOut)
{
    HWND host = hostWindow(0, 0, 20, 20);
    win::Desktop::instance().find(host)->content = solid(20, 20, 0xFF112233u);
    HWND hidden = popup(0, 0, 10, 10, WS_EX_LAYERED);
    win::Desktop::instance().find(hidden)->layered.own = solid(10, 10, 0xFFFFFFFFu);
    ShowWindow(hidden, SW_HIDE);
    popup(10, 10, 10, 10);  // no picture of its own

    win::Picture shot = win::captureScreen(RECT{0, 0, 20, 20});
    EXPECT_EQ(at(shot, 5, 5), 0xFF112233u);
    EXPECT_EQ(at(shot, 15, 15), 0xFF112233u);

    // A host window above the layered window covers it.
    ShowWindow(hidden, SW_SHOWNA);
    EXPECT_EQ(at(win::captureScreen(RECT{0, 0, 20, 20}), 5, 5), 0xFFFFFFFFu);
    SetWindowPos(host, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(at(win::captureScreen(RECT{0, 0, 20, 20}), 5, 5), 0xFF112233u);
}

TEST_F(ScreenCapture, OffScreenPixelsAreBlack)
{
    HWND host = hostWindow(-5, 0, 10, 10);
    win::Desktop::instance().find(host)->content = solid(10, 10, 0xFFFFFFFFu);
    win::Picture shot = win::captureScreen(RECT{-5, 0, 5, 10});
    // Column 0 of the capture is screen column -5: black although the host window covers it.
    // Column 5 is screen column 0, where the picture shows.
    EXPECT_EQ(at(shot, 0, 0), 0xFF000000u);
    EXPECT_EQ(at(shot, 5, 0), 0xFFFFFFFFu);
}

} // namespace
