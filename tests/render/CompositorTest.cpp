#include "RenderFixtures.h"

#include <algorithm>
#include <cstdlib>

#include "layout/WindowSizing.h"
#include "platform/gfx/Graphics.h"
#include "platform/win/AllocationFaults.h"
#include "platform/win/Desktop.h"
#include "platform/win/ScreenCapture.h"
#include "platform/win/Window.h"
#include "render/LayerCompositor.h"
#include "window/BoxPicture.h"

using namespace rendertest;

namespace {

// These four are fully opaque, so premultiplying leaves them unchanged and they can be compared
// directly with the window's premultiplied pixels.
constexpr std::uint32_t kGreen = 0xFF008000;  // the box's colour rectangle
constexpr std::uint32_t kBlue = 0xFF2787FF;   // handles
constexpr std::uint32_t kWhite = 0xFFFFFFFF;  // frame
constexpr std::uint32_t kGrey = 0xFF424242;   // frame dashes

// A window whose area is the green colour rectangle, in a text box of width x height with handles of
// `handle`.
void ShowGreen(Window& w, int width, int height, int handle)
{
    w.areas([](TextArea& a) {
        a.nType = kAreaColorRect;
        a.clrRect = 0x008000;
    });
    qvtx::test::ChangeGeometry(w.dlg(), [&](BoxGeometry& g) {
        g.m_nTextWidth = width;
        g.m_nTextHeight = height;
        g.m_nHandleSize = handle;
    });
}

// Text windows showing a green colour rectangle, each in a layered window on a clean desktop.
class CompositorTest : public ::testing::Test {
protected:
    void SetUp() override { qvtx::win::resetPlatform(); }
    void TearDown() override { qvtx::win::resetPlatform(); }

    // A box of textWidth × textHeight, rendered, in a layered window of windowWidth × windowHeight.
    void makeBox(int textWidth, int textHeight, int windowWidth, int windowHeight, bool render = true)
    {
        box.areas([](TextArea& a) {
            a.nType = kAreaColorRect;
            a.clrRect = 0x008000;
        });
        qvtx::test::ChangeGeometry(box.dlg(), [&](BoxGeometry& g) {
            g.m_nTextWidth = textWidth;
            g.m_nTextHeight = textHeight;
        });
        if (render) {
            ASSERT_EQ(box.render(), 1);
        }
        box->m_hWnd = qvtx::win::Desktop::instance().create(qvtx::win::WindowKind::Popup,
                                                           RECT{100, 100, 100 + windowWidth, 100 + windowHeight},
                                                           WS_POPUP, WS_EX_LAYERED | WS_EX_TOOLWINDOW, nullptr,
                                                           DefWindowProcW);
        width = windowWidth;
        height = windowHeight;
    }

    // Composes and presents the box and returns the window's picture (premultiplied, rows top down).
    const std::vector<std::uint32_t>& present()
    {
        EXPECT_EQ(box->UpdateTextWndLayer(), 1);
        const qvtx::win::Window* window = qvtx::win::Desktop::instance().find(box->m_hWnd);
        EXPECT_EQ(window->layered.width(), width);
        EXPECT_EQ(window->layered.height(), height);
        picture = window->layered.copy().pixels;
        return picture;
    }

    // Valid only after present(), with x below width and y below height; a larger x would land in
    // a later row.
    std::uint32_t at(int x, int y) const { return picture[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }

    // Stops at the first wrong pixel of the square, which keeps a misplaced handle to one failure;
    // the caller still goes on to its next square.
    void expectSquare(int left, int top, int size, std::uint32_t color)
    {
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
                ASSERT_EQ(at(x, y), color) << x << ", " << y;
    }

    Window box;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> picture;
};

// Selects the box or not, and gives it the clip x, y, width x height.
void SelectAndClip(CTextDlg& dlg, int selected, int x, int y, int width, int height)
{
    qvtx::test::ChangeState(dlg, [&](BoxState& s) {
        s.edit.m_bSelected = selected;
        s.geometry.m_nClipX = x;
        s.geometry.m_nClipY = y;
        s.geometry.m_nClipWidth = width;
        s.geometry.m_nClipHeight = height;
    });
}

} // namespace

TEST_F(CompositorTest, UnselectedBoxShowsOnlyTheBitmapInsideTheHandleMargin)
{
    // The window is the box plus one handle size of 8 each way, so a margin of 4 surrounds the
    // box: columns 4 to 43 and rows 4 to 33. The margin stays, transparent, when no handles are
    // shown.
    makeBox(40, 30, 48, 38);
    RECT before{};
    GetWindowRect(box->m_hWnd, &before);
    present();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= 4 && x < 44 && y >= 4 && y < 34;
            ASSERT_EQ(at(x, y), inside ? kGreen : 0u) << x << ", " << y;
        }
    }
    // Presenting must neither move nor resize the window.
    RECT after{};
    GetWindowRect(box->m_hWnd, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(CompositorTest, SelectedBoxHasEightHandlesReachingTheWindowCorners)
{
    makeBox(40, 30, 48, 38);
    qvtx::test::ChangeEdit(box.dlg(), [&](EditingState& e) { e.m_bSelected = 1; });
    present();
    const int squares[8][2] = {{0, 0}, {20, 0}, {40, 0}, {0, 15}, {40, 15}, {0, 30}, {20, 30}, {40, 30}};
    for (const auto& s : squares) {
        SCOPED_TRACE(testing::Message() << s[0] << ", " << s[1]);
        expectSquare(s[0], s[1], 8, kBlue);
    }
}

TEST_F(CompositorTest, FrameIsTwoDashedPixelsStraddlingTheTextBox)
{
    makeBox(40, 30, 48, 38);
    qvtx::test::ChangeEdit(box.dlg(), [&](EditingState& e) { e.m_bSelected = 1; });
    present();

    // Between the top-left and middle-left handles (rows 8 to 14) the left edge's dashes start at
    // the box top (row 4): grey 4-6 under the handle, white 7-9, grey 10-12, white 13-15.
    const std::uint32_t leftRun[] = {kWhite, kWhite, kGrey, kGrey, kGrey, kWhite, kWhite};
    for (int y = 8; y <= 14; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(at(2, y), 0u);
        EXPECT_EQ(at(3, y), leftRun[y - 8]);
        EXPECT_EQ(at(4, y), leftRun[y - 8]);
        EXPECT_EQ(at(5, y), kGreen);
    }

    // The other edges: their two lines are x1 - 1 and x1, y0 - 1 and y0, y1 - 1 and y1, each only
    // white and grey with both showing, and nothing beyond them.
    auto expectEdge = [&](auto pixel, int from, int to) {
        bool white = false, grey = false;
        for (int i = from; i < to; ++i) {
            const std::uint32_t p = pixel(i);
            white |= p == kWhite;
            grey |= p == kGrey;
            ASSERT_TRUE(p == kWhite || p == kGrey) << i;
        }
        EXPECT_TRUE(white && grey);
    };
    for (int x : {43, 44})
        expectEdge([&](int y) { return at(x, y); }, 8, 15);
    for (int y : {3, 4, 33, 34})
        expectEdge([&](int x) { return at(x, y); }, 8, 20);
    for (int y = 8; y <= 14; ++y) {
        EXPECT_EQ(at(42, y), kGreen);
        EXPECT_EQ(at(45, y), 0u);
    }
    for (int x = 8; x < 20; ++x) {
        EXPECT_EQ(at(x, 2), 0u);
        EXPECT_EQ(at(x, 5), kGreen);
        EXPECT_EQ(at(x, 32), kGreen);
        EXPECT_EQ(at(x, 35), 0u);
    }
}

TEST_F(CompositorTest, BeforeTheFirstRenderOnlyFrameAndHandlesShow)
{
    makeBox(40, 30, 48, 38, false);
    for (int selected : {0, 1}) {
        qvtx::test::ChangeEdit(box.dlg(), [&](EditingState& e) { e.m_bSelected = selected; });
        present();
        EXPECT_EQ(at(20, 20), 0u);
        EXPECT_EQ(at(1, 1), selected ? kBlue : 0u);
    }
}

TEST_F(CompositorTest, ClipLeavesEverythingOutsideTransparent)
{
    makeBox(40, 30, 48, 38);
    qvtx::test::ChangeEdit(box.dlg(), [&](EditingState& e) { e.m_bSelected = 1; });
    const std::vector<std::uint32_t> whole = present();

    struct Case {
        int hostWidth;
        int visibleRight;
    };
    for (const Case c : {Case{1000, 30}, Case{15, 25}}) {
        SCOPED_TRACE(c.hostWidth);
        qvtx::test::AttachToHost(box.dlg(),
                                 qvtx::win::Desktop::instance().create(qvtx::win::WindowKind::Host,
                                                                       RECT{0, 0, c.hostWidth, 1000}, WS_POPUP, 0,
                                                                       nullptr, DefWindowProcW),
                                 box->Host().m_dAspectRatio);
        qvtx::test::ChangeGeometry(box.dlg(), [&](BoxGeometry& g) {
            g.m_nClipX = 10;
            g.m_nClipY = 5;
            g.m_nClipWidth = 20;
            g.m_nClipHeight = 100;
        });
        present();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool visible = x >= 10 && x < c.visibleRight && y >= 5;
                ASSERT_EQ(at(x, y), visible ? whole[std::size_t(y) * width + x] : 0u) << x << ", " << y;
            }
        }
    }
}

TEST_F(CompositorTest, AngleOfZeroOrBelowDrawsUpright)
{
    makeBox(40, 30, 48, 38);
    qvtx::test::ChangeEdit(box.dlg(), [&](EditingState& e) { e.m_bSelected = 1; });
    const std::vector<std::uint32_t> upright = present();
    qvtx::test::ChangeGeometry(box.dlg(), [&](BoxGeometry& g) { g.m_nAngle = -30; });
    EXPECT_EQ(present(), upright);
}

TEST_F(CompositorTest, RotationTurnsTextFrameAndHandlesAboutTheWindowCentre)
{
    // A 40 × 30 box in the square window of its diagonal (50) plus the handles: the box spans
    // (9, 14)-(49, 44) about the centre (29, 29).
    makeBox(40, 30, 58, 58);
    qvtx::test::ChangeGeometry(box.dlg(), [&](BoxGeometry& g) {
        g.m_dInsetX = (50.0 - 40.0) / 100.0;
        g.m_dInsetY = (50.0 - 30.0) / 100.0;
        g.m_nAngle = 30;
    });
    present();

    // Colours through the stretching filter, near enough.
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16, 24})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8)
                return false;
        return true;
    };
    EXPECT_EQ(at(29, 29), kGreen) << "the centre stays";
    // Pixel (19, 8) lies above the upright box; turned back by 30 degrees it is box point (-18.5, -13).
    EXPECT_PRED2(near, at(19, 8), kGreen);
    // Pixel (10, 15) lies in the upright box; turned back it is box point (-22.8, -6.3), outside.
    EXPECT_EQ(at(10, 15), 0u);

    qvtx::test::ChangeEdit(box.dlg(), [&](EditingState& e) { e.m_bSelected = 1; });
    present();
    // The top-left handle, centred on the box corner (-20, -15), turns to about (19.2, 6.0).
    EXPECT_PRED2(near, at(18, 5), kBlue);
    // Where the upright handle was there is nothing.
    EXPECT_EQ(at(6, 11), 0u);
    EXPECT_PRED2(near, at(29, 29), kGreen);
}

TEST_F(CompositorTest, ComposingOntoABitmapGivesThePresentedPicture)
{
    makeBox(40, 30, 48, 38);
    qvtx::test::AttachToHost(box.dlg(),
                             qvtx::win::Desktop::instance().create(qvtx::win::WindowKind::Host, RECT{0, 0, 640, 360},
                                                                   WS_POPUP, 0, nullptr, DefWindowProcW),
                             box->Host().m_dAspectRatio);
    qvtx::test::ChangeState(box.dlg(), [&](BoxState& s) {
        s.edit.m_bSelected = 1;
        s.geometry.m_nClipX = 3;
        s.geometry.m_nClipWidth = 30;
    });
    present();
    Gdiplus::Bitmap target(width, height);
    {
        Gdiplus::Graphics screen(&target);
        ComposeTextWndLayer(LayerViewOf(box.dlg()), screen, width, height, 640, 360);
    }
    EXPECT_EQ(Pixels(target), picture);
}

TEST_F(CompositorTest, UprightPictureWrittenDirectlyMatchesTheDrawnOne)
{
    struct Clip {
        int x, y, width, height, hostWidth;
    };
    const Clip clips[] = {{0, 0, 0, 0, 640}, {10, 5, 20, 100, 640}, {10, 5, 20, 100, 15}, {0, 12, 0, 0, 640},
                          {2, 0, 1000, 1000, 640}};
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{40, 30}, {1, 1}, {100, 2}, {7, 13}};
    int compared = 0;
    for (int handle : {8, 3, 1, 0}) {
        for (const Size size : sizes) {
            for (int rendered : {1, 0}) {
                Window w;
                ShowGreen(w, size.width, size.height, handle);
                if (rendered) {
                    ASSERT_EQ(w.render(), 1);
                    // Premultiplied pixels of every opacity.
                    std::uint32_t* p = w.bitmap().pixels();
                    for (int i = 0; i < size.width * size.height; ++i) {
                        const std::uint32_t a = std::uint32_t(i * 37) & 0xFF;
                        p[i] = (a << 24) | ((a / 2) << 16) | ((a / 3) << 8) | (a / 5);
                    }
                }
                const int width = size.width + handle, height = size.height + handle;
                for (const Clip clip : clips) {
                    for (int selected : {0, 1}) {
                        SCOPED_TRACE(testing::Message() << "handle " << handle << " size " << size.width << "x"
                                                        << size.height << " rendered " << rendered << " clip "
                                                        << clip.x << "," << clip.y << "," << clip.width << ","
                                                        << clip.height << " host " << clip.hostWidth
                                                        << " selected " << selected);
                        SelectAndClip(w.dlg(), selected, clip.x, clip.y, clip.width, clip.height);

                        Gdiplus::Bitmap drawn(width, height);
                        {
                            Gdiplus::Graphics screen(&drawn);
                            ComposeTextWndLayer(LayerViewOf(w.dlg()), screen, width, height, clip.hostWidth, 360);
                        }
                        for (bool bottomUp : {false, true}) {
                            // A picture in use: the composition sets every pixel of it.
                            std::vector<std::uint32_t> direct(std::size_t(width) * height, 0xDEADBEEFu);
                            const LayerPixels target{direct.data(), width, height, bottomUp};
                            ASSERT_TRUE(ComposeUprightTextWndLayer(LayerViewOf(w.dlg()), target, clip.hostWidth, 360));
                            if (bottomUp)
                                for (int y = 0; y < height / 2; ++y)
                                    std::swap_ranges(target.row(y), target.row(y) + width, target.row(height - 1 - y));
                            ASSERT_EQ(direct, Pixels(drawn));
                            ++compared;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 4 * 4 * 2 * 5 * 2 * 2);
}

TEST_F(CompositorTest, BoxesThatNeedResamplingAreNotWrittenDirectly)
{
    makeBox(40, 30, 58, 58);
    std::vector<std::uint32_t> pixels(58 * 58, 0);
    const LayerPixels target{pixels.data(), 58, 58, false};
    EXPECT_FALSE(ComposeUprightTextWndLayer(LayerViewOf(box.dlg()), target, 640, 360)) << "the bitmap is stretched";
    qvtx::test::ChangeGeometry(box.dlg(), [&](BoxGeometry& g) {
        g.m_nTextWidth = 50;
        g.m_nTextHeight = 50;
    });
    ASSERT_EQ(box.render(), 1);
    EXPECT_TRUE(ComposeUprightTextWndLayer(LayerViewOf(box.dlg()), target, 640, 360));
    qvtx::test::ChangeGeometry(box.dlg(), [&](BoxGeometry& g) { g.m_nAngle = 30; });
    std::fill(pixels.begin(), pixels.end(), 0u);
    EXPECT_FALSE(ComposeUprightTextWndLayer(LayerViewOf(box.dlg()), target, 640, 360)) << "the box is turned";
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), 58 * 58);
}

TEST_F(CompositorTest, TurnedPictureSampledDirectlyMatchesTheDrawnOne)
{
    struct Case {
        int textWidth, textHeight, handle, angle;
    };
    const Case cases[] = {{40, 30, 8, 30}, {40, 30, 8, 90}, {23, 61, 8, 200}, {100, 7, 3, 359}, {9, 9, 0, 45},
                          {40, 30, 8, 1}};
    struct Clip {
        int x, y, width, height;
    };
    const Clip clips[] = {{0, 0, 0, 0}, {10, 5, 20, 100}, {0, 12, 0, 0}};
    for (const Case& c : cases) {
        const TurnedSquare square = TurnedSquareOf(c.textWidth, c.textHeight, c.handle);
        Window w;
        ShowGreen(w, c.textWidth, c.textHeight, c.handle);
        qvtx::test::ChangeGeometry(w.dlg(), [&](BoxGeometry& g) {
            g.m_nAngle = c.angle;
            g.m_dInsetX = square.insetX;
            g.m_dInsetY = square.insetY;
        });
        ASSERT_EQ(w.render(), 1);
        // Premultiplied pixels of every opacity, so that the filter's rounding shows.
        std::uint32_t* p = w.bitmap().pixels();
        for (int i = 0; i < c.textWidth * c.textHeight; ++i) {
            const std::uint32_t a = std::uint32_t(i * 37 + 100) & 0xFF;
            p[i] = (a << 24) | ((a / 2) << 16) | ((a / 3) << 8) | (a / 5);
        }
        const int side = square.side;
        w->m_hWnd = qvtx::win::Desktop::instance().create(qvtx::win::WindowKind::Popup, RECT{0, 0, side, side},
                                                          WS_POPUP, WS_EX_LAYERED, nullptr, DefWindowProcW);
        for (const Clip clip : clips) {
            for (int selected : {0, 1}) {
                SCOPED_TRACE(testing::Message() << c.textWidth << "x" << c.textHeight << " handle " << c.handle
                                                << " angle " << c.angle << " clip " << clip.x << "," << clip.y
                                                << " selected " << selected);
                SelectAndClip(w.dlg(), selected, clip.x, clip.y, clip.width, clip.height);
                const LayerView view = LayerViewOf(w.dlg());
                ASSERT_TRUE(ComposesTurned(view, side, side, 640, 360));
                Gdiplus::Bitmap drawn(side, side);
                {
                    Gdiplus::Graphics screen(&drawn);
                    ASSERT_TRUE(ComposeTextWndLayer(view, screen, side, side, 640, 360));
                }
                std::vector<std::uint32_t> direct(std::size_t(side) * side, 0xDEADBEEFu);
                ASSERT_TRUE(ComposeTurnedTextWndLayer(view, LayerPixels{direct.data(), side, side, false}, 640, 360));
                const std::vector<std::uint32_t> expected = Pixels(drawn);
                // The filters round differently; where the turned square's own edge cuts the
                // picture, the two edges' coverage differs more.
                int worst = 0, worstAtEdge = 0;
                for (int y = 0; y < side; ++y) {
                    for (int x = 0; x < side; ++x) {
                        const std::size_t i = std::size_t(y) * side + x;
                        const bool edge = x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
                        for (int shift : {0, 8, 16, 24}) {
                            const int d = std::abs(int((direct[i] >> shift) & 0xFF) - int((expected[i] >> shift) & 0xFF));
                            (edge ? worstAtEdge : worst) = std::max(edge ? worstAtEdge : worst, d);
                        }
                    }
                }
                EXPECT_LE(worst, 3);
                EXPECT_LE(worstAtEdge, 12);
            }
        }
    }
}

TEST_F(CompositorTest, TurnedPictureIsKeptOnlyWhileWhatItIsTurnedFromStays)
{
    makeBox(40, 30, 58, 58);
    qvtx::test::ChangeGeometry(box.dlg(), [&](BoxGeometry& g) {
        g.m_dInsetX = (50.0 - 40.0) / 100.0;
        g.m_dInsetY = (50.0 - 30.0) / 100.0;
        g.m_nAngle = 30;
    });
    const std::vector<std::uint32_t> first = present();
    EXPECT_EQ(at(29, 29), kGreen);
    EXPECT_EQ(present(), first) << "presented again unchanged";

    // A new render of another colour, then the same box upright and turned again: each shows.
    box.areas([](TextArea& a) { a.clrRect = 0x0000FF; });
    ASSERT_EQ(box.render(), 1);
    present();
    EXPECT_EQ(at(29, 29), 0xFFFF0000u);
    qvtx::test::ChangeGeometry(box.dlg(), [&](BoxGeometry& g) {
        g.m_nAngle = 0;
        g.m_dInsetX = g.m_dInsetY = 0;
        g.m_nTextWidth = 50;
        g.m_nTextHeight = 50;
    });
    ASSERT_EQ(box.render(), 1);
    present();
    qvtx::test::ChangeGeometry(box.dlg(), [&](BoxGeometry& g) {
        g.m_nTextWidth = 40;
        g.m_nTextHeight = 30;
    });
    ASSERT_EQ(box.render(), 1);
    qvtx::test::ChangeGeometry(box.dlg(), [&](BoxGeometry& g) {
        g.m_dInsetX = (50.0 - 40.0) / 100.0;
        g.m_dInsetY = (50.0 - 30.0) / 100.0;
        g.m_nAngle = 30;
    });
    EXPECT_NE(present(), first);
    EXPECT_EQ(at(29, 29), 0xFFFF0000u);
    EXPECT_EQ(at(10, 15), 0u);
}

TEST_F(CompositorTest, AnIdleUprightBoxShowsItsBitmapWithoutACopy)
{
    struct Case {
        const char* what;
        int clip[4];
        int hostWidth;
        int selected, editing, angle;
        bool shares;
    };
    const Case cases[] = {
        {"idle", {0, 0, 0, 0}, 640, 0, 0, 0, true},
        {"idle, cut by the video area", {10, 5, 20, 100}, 640, 0, 0, 0, true},
        {"idle, cut by the host", {10, 5, 20, 100}, 15, 0, 0, 0, true},
        {"idle, only the band visible", {0, 0, 3, 100}, 640, 0, 0, 0, false},
        {"selected", {0, 0, 0, 0}, 640, 1, 0, 0, false},
        {"selected, cut", {10, 5, 20, 100}, 640, 1, 0, 0, false},
        {"edited", {0, 0, 0, 0}, 640, 0, 1, 0, false},
        {"turned", {0, 0, 0, 0}, 640, 0, 0, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtx::win::resetPlatform();
        box = Window();
        makeBox(40, 30, 48, 38);
        // Premultiplied pixels of every opacity.
        std::uint32_t* p = box.bitmap().pixels();
        for (int i = 0; i < 40 * 30; ++i) {
            const std::uint32_t a = std::uint32_t(i * 37) & 0xFF;
            p[i] = (a << 24) | ((a / 2) << 16) | ((a / 3) << 8) | (a / 5);
        }
        qvtx::test::AttachToHost(box.dlg(),
                                 qvtx::win::Desktop::instance().create(qvtx::win::WindowKind::Host,
                                                                       RECT{0, 0, c.hostWidth, 360}, WS_POPUP, 0,
                                                                       nullptr, DefWindowProcW),
                                 box->Host().m_dAspectRatio);
        qvtx::test::ChangeState(box.dlg(), [&](BoxState& s) {
            s.edit.m_bSelected = c.selected;
            s.edit.m_bEditing = c.editing;
            s.geometry.m_nAngle = c.angle;
            s.geometry.m_nClipX = c.clip[0];
            s.geometry.m_nClipY = c.clip[1];
            s.geometry.m_nClipWidth = c.clip[2];
            s.geometry.m_nClipHeight = c.clip[3];
        });
        present();
        const qvtx::win::LayeredPicture& shown = qvtx::win::Desktop::instance().find(box->m_hWnd)->layered;
        EXPECT_EQ(shown.sharing(), c.shares);
        if (c.shares) {
            EXPECT_EQ(shown.shared.pixels.get(), box.bitmap().pixels()) << "the bitmap is the one copy";
            EXPECT_TRUE(shown.own.pixels.empty());
        }
        if (c.angle)
            continue;
        // What the window shows is the picture composed into a picture of its own, byte for byte.
        std::vector<std::uint32_t> composed(std::size_t(width) * height, 0xDEADBEEFu);
        ASSERT_TRUE(ComposeUprightTextWndLayer(LayerViewOf(box.dlg()), LayerPixels{composed.data(), width, height},
                                               c.hostWidth, 360));
        EXPECT_EQ(picture, composed);
    }
}

TEST_F(CompositorTest, ARenderOfAnIdleBoxReachesTheScreenOnlyWhenPresented)
{
    makeBox(40, 30, 48, 38);
    qvtx::win::Window* window = qvtx::win::Desktop::instance().find(box->m_hWnd);
    window->visible = true;
    const RECT screen{100, 100, 148, 138};
    const std::vector<std::uint32_t> green = present();
    ASSERT_TRUE(window->layered.sharing());
    const std::vector<std::uint32_t> before = qvtx::win::captureScreen(screen).pixels;
    const std::uint32_t* shownPixels = window->layered.shared.pixels.get();

    // A render at the bitmap's size that cannot have a bitmap beside the shown one draws nothing and
    // changes nothing.
    const Gdiplus::Bitmap* shownBitmap = &box.bitmap();
    box.areas([](TextArea& a) { a.clrRect = 0x0000C0; });
    qvtx::win::failAllocations(0, 1);
    EXPECT_EQ(box.render(), 0);
    qvtx::win::resetAllocationFaults();
    EXPECT_EQ(&box.bitmap(), shownBitmap);
    EXPECT_EQ(box.bitmap().pixels(), shownPixels);
    EXPECT_EQ(box.bitmap().premultipliedPixel(10, 10), kGreen);

    // So does one that fails once it has begun (a background plate of no size): the shown bitmap
    // comes back.
    qvtx::test::ChangeState(box.dlg(), [](BoxState& st) {
        st.background.m_nBgCount = 1;
        st.background.m_nBgBoxWidth = 0;
    });
    EXPECT_EQ(box->RenderTextWindow(), 0);
    qvtx::test::ChangeState(box.dlg(), [](BoxState& st) { st.background.m_nBgCount = 0; });
    EXPECT_EQ(&box.bitmap(), shownBitmap);
    EXPECT_EQ(box.bitmap().pixels(), shownPixels);

    // Drawn, the new colour goes into a new bitmap; the window shows the pixels it shared.
    ASSERT_EQ(box.render(), 1);
    EXPECT_NE(box.bitmap().pixels(), shownPixels);
    EXPECT_EQ(box.bitmap().premultipliedPixel(10, 10), 0xFFC00000u);
    EXPECT_EQ(window->layered.shared.pixels.get(), shownPixels);
    EXPECT_EQ(window->layered.copy().pixels, green);
    EXPECT_EQ(qvtx::win::captureScreen(screen).pixels, before);

    // Presented, it shows the new picture and shares it.
    const std::vector<std::uint32_t> blue = present();
    EXPECT_EQ(window->layered.shared.pixels.get(), box.bitmap().pixels());
    EXPECT_EQ(at(10, 10), 0xFFC00000u);
    const std::vector<std::uint32_t> shown = qvtx::win::captureScreen(screen).pixels;
    EXPECT_NE(shown, before);

    // A render at another size makes a new bitmap too.
    box.areas([](TextArea& a) { a.clrRect = 0x00C000; });
    qvtx::test::ChangeGeometry(box.dlg(), [](BoxGeometry& g) { g.m_nTextWidth = 30; });
    ASSERT_EQ(box.render(), 1);
    EXPECT_EQ(box.bitmap().GetWidth(), 30u);
    EXPECT_NE(window->layered.shared.pixels.get(), box.bitmap().pixels());
    EXPECT_EQ(window->layered.copy().pixels, blue);
    EXPECT_EQ(qvtx::win::captureScreen(screen).pixels, shown);
}
