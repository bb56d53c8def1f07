#include "platform/PlatformFixture.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DibSection.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/win/LayeredWindow.h"
#include "platform/win/ScreenCapture.h"

using namespace qvtx;
using qvtx::test::PlatformTest;

namespace {

class LayeredWindow : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        dc = CreateCompatibleDC(nullptr);
    }
    void TearDown() override
    {
        // The old bitmap goes back first because GDI does not delete a bitmap that is still
        // selected into a context.
        if (previous)
            SelectObject(dc, previous);
        DeleteObject(section);
        DeleteDC(dc);
        PlatformTest::TearDown();
    }

    // A bottom-up 32-bit section selected into the memory context; returns its top row first.
    std::uint32_t* selectSection(int width, int height)
    {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, 32, BI_RGB,
                                          static_cast<DWORD>(width * height * 4), 0, 0, 0, 0};
        void* bits = nullptr;
        // The positive height makes the bottom row come first in memory. section and previous keep
        // one bitmap for TearDown to release, so a test calls this at most once.
        section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous = SelectObject(dc, section);
        this->width = width;
        this->height = height;
        return static_cast<std::uint32_t*>(bits);
    }
    // The pixel (x, y) of the bottom-up section, counted from the top.
    std::uint32_t& pixel(std::uint32_t* bits, int x, int y) { return bits[(height - 1 - y) * width + x]; }

    HDC dc = nullptr;
    HBITMAP section = nullptr;
    HGDIOBJ previous = nullptr;
    int width = 0;
    int height = 0;
};

TEST_F(LayeredWindow, KeepsACopyOfTheSelectedPixelsAndStaysWhereItIs)
{
    HWND box = popup(30, 40, 10, 10, WS_EX_LAYERED | WS_EX_TOPMOST);
    std::uint32_t* bits = selectSection(4, 3);
    pixel(bits, 0, 0) = 0x80800000u;
    pixel(bits, 3, 2) = 0xFF00FF00u;
    SIZE size{4, 3};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    HDC screen = GetDC(box);
    ASSERT_TRUE(UpdateLayeredWindow(box, screen, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA));
    ReleaseDC(box, screen);
    pixel(bits, 0, 0) = 0xFFFFFFFFu;  // later drawing does not reach the window

    RECT r;
    GetWindowRect(box, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right, 34);
    EXPECT_EQ(r.bottom, 43);
    const win::Picture& picture = win::Desktop::instance().find(box)->layered.own;
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 3);
    EXPECT_EQ(picture.pixels[0], 0x80800000u);  // rows top first
    EXPECT_EQ(picture.pixels[11], 0xFF00FF00u);
    EXPECT_EQ(picture.pixels[1], 0u);

    win::Picture shot = win::captureScreen(RECT{30, 40, 34, 43});
    EXPECT_EQ(shot.pixels[0], 0xFF800000u);  // half red over the black screen
    EXPECT_EQ(shot.pixels[1], 0xFF000000u);

    // A position moves it; the constant alpha scales every pixel.
    POINT to{5, 6};
    blend.SourceConstantAlpha = 0x80;
    ASSERT_TRUE(UpdateLayeredWindow(box, nullptr, &to, &size, dc, nullptr, 0, &blend, ULW_ALPHA));
    GetWindowRect(box, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(win::Desktop::instance().find(box)->layered.own.pixels[0], 0x80808080u);
}

TEST_F(LayeredWindow, RefusesWindowsThatAreNotLayeredAndSourcesTooSmall)
{
    HWND plain = popup(0, 0, 4, 3);
    HWND box = popup(0, 0, 4, 3, WS_EX_LAYERED);
    selectSection(4, 3);
    SIZE size{4, 3};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_FALSE(UpdateLayeredWindow(plain, nullptr, nullptr, &size, dc, nullptr, 0, &blend, ULW_ALPHA));
    SIZE tooLarge{5, 3};
    EXPECT_FALSE(UpdateLayeredWindow(box, nullptr, nullptr, &tooLarge, dc, nullptr, 0, &blend, ULW_ALPHA));
    POINT shifted{1, 0};
    EXPECT_FALSE(UpdateLayeredWindow(box, nullptr, nullptr, &size, dc, &shifted, 0, &blend, ULW_ALPHA));
    HDC windowDc = GetDC(box);
    EXPECT_FALSE(UpdateLayeredWindow(box, nullptr, nullptr, &size, windowDc, nullptr, 0, &blend, ULW_ALPHA));
    ReleaseDC(box, windowDc);
    EXPECT_TRUE(win::Desktop::instance().find(box)->layered.own.pixels.empty());
}

} // namespace

TEST_F(LayeredWindow, ItsOwnPictureIsDrawnInPlaceAndShownWhenPresented)
{
    HWND box = popup(30, 40, 10, 10, WS_EX_LAYERED);
    const win::Picture& shown = win::Desktop::instance().find(box)->layered.own;
    std::uint32_t* pixels = LayeredPicturePixels(box, 4, 3);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(shown.pixels.size(), 12u);
    pixels[5] = 0xFF102030u;
    ASSERT_TRUE(PresentLayeredPicture(box));
    EXPECT_EQ(shown.pixels[5], 0xFF102030u);
    RECT r{};
    GetWindowRect(box, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 4);
    EXPECT_EQ(r.bottom - r.top, 3);
    // The same size hands back the picture shown.
    EXPECT_EQ(LayeredPicturePixels(box, 4, 3)[5], 0xFF102030u);
    ASSERT_NE(LayeredPicturePixels(box, 3, 5), nullptr);
    EXPECT_EQ(shown.pixels.size(), 15u);

    HWND plain = popup(0, 0, 4, 3);
    EXPECT_EQ(LayeredPicturePixels(plain, 4, 3), nullptr);
    EXPECT_FALSE(PresentLayeredPicture(plain));
    EXPECT_EQ(LayeredPicturePixels(box, 0, 3), nullptr);
}

TEST_F(LayeredWindow, ASharedPictureIsShownWithoutACopyUntilAnotherIsPresented)
{
    HWND box = popup(30, 40, 10, 10, WS_EX_LAYERED);
    const win::LayeredPicture& shown = win::Desktop::instance().find(box)->layered;
    ASSERT_NE(LayeredPicturePixels(box, 6, 5), nullptr);
    ASSERT_TRUE(PresentLayeredPicture(box));

    // A 3 x 2 picture placed at (2, 1) in a 6 x 5 window, of which its first two columns show.
    std::shared_ptr<std::uint32_t[]> source(new std::uint32_t[6]{1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(PresentSharedPicture(box, 6, 5, source, 3, 2, POINT{2, 1}, RECT{2, 1, 4, 3}));
    EXPECT_TRUE(shown.sharing());
    EXPECT_TRUE(shown.own.pixels.empty()) << "the window's own picture is let go";
    const std::vector<std::uint32_t> expected = {0, 0, 0, 0, 0, 0, //
                                                 0, 0, 1, 2, 0, 0, //
                                                 0, 0, 4, 5, 0, 0, //
                                                 0, 0, 0, 0, 0, 0, //
                                                 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(shown.copy().pixels, expected);
    RECT r{};
    GetWindowRect(box, &r);
    EXPECT_EQ(r.right - r.left, 6);
    EXPECT_EQ(r.bottom - r.top, 5);

    // Drawing the next own picture in place does not reach the screen before it is presented; then
    // the window lets the shared pixels go.
    const std::weak_ptr<std::uint32_t[]> alive = source;
    source.reset();
    EXPECT_FALSE(alive.expired()) << "the window keeps the pixels it shows";
    const win::Picture before = win::captureScreen(RECT{30, 40, 36, 45});
    std::uint32_t* pixels = LayeredPicturePixels(box, 6, 5);
    ASSERT_NE(pixels, nullptr);
    std::fill(pixels, pixels + 30, 0xFFFFFFFFu);
    EXPECT_EQ(shown.copy().pixels, expected);
    EXPECT_EQ(win::captureScreen(RECT{30, 40, 36, 45}).pixels, before.pixels);
    ASSERT_TRUE(PresentLayeredPicture(box));
    EXPECT_FALSE(shown.sharing());
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(shown.own.pixels, std::vector<std::uint32_t>(30, 0xFFFFFFFFu));
}

TEST_F(LayeredWindow, RefusesASharedPictureThatDoesNotFit)
{
    HWND box = popup(0, 0, 10, 10, WS_EX_LAYERED);
    HWND plain = popup(0, 0, 10, 10);
    std::shared_ptr<const std::uint32_t[]> source(new std::uint32_t[6]{});
    const struct {
        const char* what;
        HWND window;
        int width, height;
        POINT at;
        RECT shows;
    } cases[] = {
        {"a window that is not layered", plain, 6, 5, {2, 1}, {2, 1, 4, 3}},
        {"an empty picture", box, 0, 5, {2, 1}, {2, 1, 4, 3}},
        {"nothing shown", box, 6, 5, {2, 1}, {2, 1, 2, 3}},
        {"beyond the window", box, 6, 5, {4, 1}, {4, 1, 7, 3}},
        {"beyond the shared picture", box, 6, 5, {2, 1}, {2, 1, 6, 3}},
        {"before the shared picture", box, 6, 5, {2, 1}, {1, 1, 4, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(PresentSharedPicture(c.window, c.width, c.height, source, 3, 2, c.at, c.shows)) << c.what;
        EXPECT_FALSE(win::Desktop::instance().find(box)->layered.sharing()) << c.what;
    }
    EXPECT_FALSE(PresentSharedPicture(box, 6, 5, nullptr, 3, 2, POINT{2, 1}, RECT{2, 1, 4, 3}));
}
