// Box geometry: hit zones of plain and rotated boxes, the body test, rotation, placement and the
// visible part of a window.
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "support/BoxSetup.h"
#include "window/TextDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using qvtx::test::AttachToHost;
using qvtx::test::ChangeCallbacks;
using qvtx::test::ChangeGeometry;
using qvtx::test::ChangeState;

namespace {

class BoxGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the sink and the window class are registered, so both belong to
        // the fresh platform state.
        qvtx::win::resetPlatform();
        qvtx::win::setDebugSink(&BoxGeometry::collect, this);
        WNDCLASSW cls{0, DefWindowProcW, nullptr, nullptr, u"BoxGeometryWindow"};
        RegisterClassW(&cls);
    }
    void TearDown() override
    {
        // The sink holds a raw pointer to this fixture, so it is removed before the fixture is
        // destroyed.
        qvtx::win::setDebugSink(nullptr, nullptr);
        qvtx::win::resetPlatform();
    }

    // A text window object over a plain popup at (x, y) of width x height pixels.
    std::unique_ptr<CTextDlg> window(int x, int y, int width, int height)
    {
        // The caller owns the dialog, and as a local of the test body it is gone before TearDown
        // resets the platform.
        auto dlg = std::make_unique<CTextDlg>();
        HWND hwnd = CreateWindowExW(WS_EX_LAYERED, u"BoxGeometryWindow", u"", WS_POPUP | WS_VISIBLE, x, y, width,
                                    height, nullptr, nullptr);
        dlg->Attach(hwnd);
        return dlg;
    }

    // Turns a text box of w x h pixels by `angle`: a square window of the box's diagonal plus the
    // handles, the box centred in it, the window keeping its top-left corner.
    static void rotate(CTextDlg& dlg, int angle, int w, int h)
    {
        int d = static_cast<int>(std::sqrt(static_cast<double>(w * w + h * h)));
        ChangeGeometry(dlg, [&](::BoxGeometry& g) {
            g.m_nAngle = angle;
            g.m_nTextWidth = w;
            g.m_nTextHeight = h;
            g.m_dInsetX = static_cast<double>(d - w) / (2.0 * d);
            g.m_dInsetY = static_cast<double>(d - h) / (2.0 * d);
        });
        RECT r;
        dlg.GetWindowRect(&r);
        dlg.MoveWindow(r.left, r.top, d + dlg.Geometry().m_nHandleSize, d + dlg.Geometry().m_nHandleSize);
    }

    // Where the unrotated window point `p` is shown, in window coordinates.
    static POINT shown(CTextDlg& dlg, POINT p)
    {
        // RotatePoint takes window coordinates and gives back screen coordinates, so the result
        // has to be converted before it can go to CheckMouseStaus.
        dlg.RotatePoint(&p);
        dlg.ScreenToClient(&p);
        return p;
    }

    // A static function, because the sink is a plain function with a user pointer; `self` is the
    // `this` given in SetUp.
    static void collect(const char* line, void* self) { static_cast<BoxGeometry*>(self)->lines.push_back(line); }

    std::vector<std::string> lines;
};

struct HitCase {
    int x;
    int y;
    int code;
};

// The edge band is 8 pixels wide. In a 100 x 60 window x = 8 is the first body column and x = 92
// the first of the right band, while y = 51 is still above the bottom band that starts at 52, so
// (92, 51) is the right edge and not the corner.
TEST_F(BoxGeometry, UnrotatedZonesOfA100By60Window)
{
    auto dlg = window(300, 200, 100, 60);
    const HitCase cases[] = {
        {95, 55, HTBOTTOMRIGHT}, {50, 55, HTBOTTOM}, {3, 30, HTLEFT},    {50, 30, HTCLIENT}, {96, 3, HTTOPRIGHT},
        {3, 3, HTTOPLEFT},       {3, 55, HTBOTTOMLEFT}, {96, 30, HTRIGHT}, {50, 3, HTTOP},    {8, 8, HTCLIENT},
        {91, 51, HTCLIENT},      {92, 51, HTRIGHT},     {200, 200, HTCLIENT},  // outside the window: never 0
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(dlg->CheckMouseStaus(POINT{c.x, c.y}), c.code) << c.x << "," << c.y;
}

// At a height of 20 the four edges give way to the body and just the corners still resize; one
// more pixel of height brings the left edge back.
TEST_F(BoxGeometry, ALowWindowHasOnlyCornersAndBody)
{
    auto dlg = window(0, 0, 100, 20);
    const HitCase cases[] = {
        {3, 10, HTCLIENT}, {3, 3, HTTOPLEFT}, {50, 3, HTCLIENT}, {50, 17, HTCLIENT}, {96, 10, HTCLIENT},
        {96, 17, HTBOTTOMRIGHT}, {3, 17, HTBOTTOMLEFT}, {96, 3, HTTOPRIGHT},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(dlg->CheckMouseStaus(POINT{c.x, c.y}), c.code) << c.x << "," << c.y;
    auto taller = window(0, 0, 100, 21);
    EXPECT_EQ(taller->CheckMouseStaus(POINT{3, 10}), HTLEFT);
}

// Sides are named as they lie before the turn. Outside is a fixed window point near the corner
// that the turned box does not cover.
enum class Band { Left, Top, Right, Bottom, Body, Outside };

struct RotatedCase {
    int angle;
    Band band;
    int code;
};

// From 46 to 303 degrees a side reports the name of its opposite. The code is not the side seen on
// screen: after a quarter turn clockwise the left side is shown at the top, yet it answers
// HTRIGHT.
TEST_F(BoxGeometry, RotatedEdgesSwapNamesBetween46And303Degrees)
{
    const RotatedCase cases[] = {
        {90, Band::Left, HTRIGHT},    {90, Band::Top, HTBOTTOM},  {90, Band::Right, HTLEFT},
        {90, Band::Bottom, HTTOP},    {90, Band::Body, HTCLIENT}, {90, Band::Outside, HTNOWHERE},
        {45, Band::Left, HTLEFT},     {45, Band::Top, HTTOP},     {46, Band::Left, HTRIGHT},
        {303, Band::Left, HTRIGHT},   {304, Band::Left, HTLEFT},  {304, Band::Bottom, HTBOTTOM},
        {1, Band::Right, HTRIGHT},    {180, Band::Top, HTBOTTOM}, {45, Band::Outside, HTNOWHERE},
    };
    for (const RotatedCase& c : cases) {
        auto dlg = window(200, 200, 10, 10);
        rotate(*dlg, c.angle, 100, 60);
        RECT inner;
        dlg->GetInnerRect(&inner);
        // The inner rectangle is (12, 32, 112, 92), so both middles are 62, the centre of the
        // 124-pixel window, and the body point stays there at any angle.
        LONG midX = (inner.left + inner.right) / 2;
        LONG midY = (inner.top + inner.bottom) / 2;
        POINT p{};
        switch (c.band) {
        case Band::Left: p = shown(*dlg, {inner.left, midY}); break;
        case Band::Top: p = shown(*dlg, {midX, inner.top}); break;
        case Band::Right: p = shown(*dlg, {inner.right, midY}); break;
        case Band::Bottom: p = shown(*dlg, {midX, inner.bottom}); break;
        case Band::Body: p = shown(*dlg, {midX, midY}); break;
        // This point is used as it is, without turning. A rotated box answers HTNOWHERE here,
        // where an unrotated one answers HTCLIENT even outside its window.
        case Band::Outside: p = POINT{1, 1}; break;
        }
        EXPECT_EQ(dlg->CheckMouseStaus(p), c.code) << "angle " << c.angle << " band " << static_cast<int>(c.band);
    }
}

TEST_F(BoxGeometry, TheRotatedBoxIsCentredInItsSquareWindow)
{
    auto dlg = window(200, 200, 10, 10);
    rotate(*dlg, 30, 100, 60);
    RECT r;
    dlg->GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 124);  // trunc(sqrt(100² + 60²)) + 8
    RECT inner;
    dlg->GetInnerRect(&inner);
    // Half a handle (4) plus half of what the diagonal leaves over: 4 + (116 - 100) / 2 = 12
    // across and 4 + (116 - 60) / 2 = 32 down. The same margins remain on the right (124 - 112)
    // and at the bottom (124 - 92).
    EXPECT_EQ(inner.left, 12);
    EXPECT_EQ(inner.top, 32);
    EXPECT_EQ(inner.right, 112);
    EXPECT_EQ(inner.bottom, 92);
}

TEST_F(BoxGeometry, RotationTurnsClockwiseAboutTheWindowCentre)
{
    auto dlg = window(200, 200, 10, 10);
    rotate(*dlg, 90, 100, 60);
    // The centre of the 124-pixel window is (62, 62), at (262, 262) on the screen. The angle's pi
    // (3.1415926535898) is a hair above the true one, so a quarter turn has a cosine just below 0
    // and truncation takes x to 261.
    POINT right{82, 62};
    dlg->RotatePoint(&right);
    EXPECT_EQ(right.x, 261);
    EXPECT_EQ(right.y, 282);  // below the centre
    POINT above{62, 42};
    dlg->RotatePoint(&above);
    EXPECT_EQ(above.x, 282);
    EXPECT_EQ(above.y, 262);

    ChangeGeometry(*dlg, [](::BoxGeometry& g) { g.m_nAngle = 0; });
    POINT same{10, 20};
    dlg->RotatePoint(&same);
    EXPECT_EQ(same.x, 210);
    EXPECT_EQ(same.y, 220);
}

TEST_F(BoxGeometry, CheckingARotatedBoxWritesItsLines)
{
    auto dlg = window(200, 200, 10, 10);
    rotate(*dlg, 90, 100, 60);
    lines.clear();
    EXPECT_EQ(dlg->CheckMouseStaus(POINT{62, 62}), HTCLIENT);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "UpdateCornerRotatePoint m_pCornerRight: (104 32) (104 92) (120 92) (120 32)");
    EXPECT_EQ(lines[1], "UpdateCornerRotatePoint m_pCornerRight(rotated): (291 304) (231 303) (231 319) (291 320)");
    EXPECT_EQ(lines[2], "CheckMouseStaus poMouse:(262 262)\n");
    EXPECT_EQ(lines[3], "CheckMouseStaus client");
    lines.clear();
    dlg->CheckMouseStaus(POINT{1, 1});
    EXPECT_EQ(lines.back(), "CheckMouseStaus HTNOWHERE");
    const HitBands bands = dlg->UpdateCornerRotatePoint();
    EXPECT_EQ(bands.m_pCornerClient[0].x, 292);  // (12, 32) turned a quarter clockwise
    EXPECT_EQ(bands.m_pCornerClient[0].y, 212);
}

// IsPointInBox takes screen coordinates, unlike CheckMouseStaus. The near limit belongs to the
// body and the far one does not: 100 + 8 = 108 is inside, 300 - 8 = 292 is outside.
TEST_F(BoxGeometry, TheBodyLeavesOutAnEightPixelBand)
{
    auto dlg = window(100, 100, 200, 100);
    const std::pair<int, int> cases[] = {{104, 0}, {108, 1}, {291, 1}, {292, 0}};
    for (auto [x, inside] : cases)
        EXPECT_EQ(dlg->IsPointInBox(POINT{x, 150}), inside) << x;
    EXPECT_EQ(dlg->IsPointInBox(POINT{150, 107}), 0);
    EXPECT_EQ(dlg->IsPointInBox(POINT{150, 108}), 1);
    EXPECT_EQ(dlg->IsPointInBox(POINT{150, 192}), 0);

    // Left of the screen the body starts at x = 0, not 8 pixels inside the window.
    auto offScreen = window(-50, 100, 100, 60);
    EXPECT_EQ(offScreen->IsPointInBox(POINT{-20, 130}), 0);
    EXPECT_EQ(offScreen->IsPointInBox(POINT{0, 130}), 1);
    EXPECT_EQ(offScreen->IsPointInBox(POINT{41, 130}), 1);
    // The right limit is still taken from the window's own edge: -50 + 100 - 8 = 42.
    EXPECT_EQ(offScreen->IsPointInBox(POINT{42, 130}), 0);
}

TEST_F(BoxGeometry, TheBodyOfARotatedBoxTurnsWithIt)
{
    auto dlg = window(200, 200, 10, 10);
    rotate(*dlg, 90, 100, 60);
    // The body is 84 x 44 about (262, 262), standing upright after a quarter turn.
    EXPECT_EQ(dlg->IsPointInBox(POINT{262, 262}), 1);
    // 35 pixels to the side is outside the upright body, whose half width is 22, though it would
    // be inside the unturned one, whose half width is 42.
    EXPECT_EQ(dlg->IsPointInBox(POINT{297, 262}), 0);
    EXPECT_EQ(dlg->IsPointInBox(POINT{262, 297}), 1);
    // 48 pixels below the centre is past the half height of 42.
    EXPECT_EQ(dlg->IsPointInBox(POINT{262, 310}), 0);
}

TEST_F(BoxGeometry, TheVisiblePartIsCutAtTheVideoFrame)
{
    auto dlg = window(0, 0, 10, 10);
    ChangeGeometry(*dlg, [](::BoxGeometry& g) { g.m_video = VideoFrame{800, 450, 0, 0, POINT{100, 100}}; });
    struct Case {
        RECT window;
        int clip[4];
    };
    const Case cases[] = {
        {{200, 200, 300, 260}, {0, 0, 100, 60}},
        {{70, 200, 170, 260}, {30, 0, 100, 60}},
        {{850, 80, 950, 600}, {0, 20, 50, 470}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dlg->UpdateVisibleRect(c.window), 1);
        EXPECT_EQ(dlg->Geometry().m_nClipX, c.clip[0]);
        EXPECT_EQ(dlg->Geometry().m_nClipY, c.clip[1]);
        EXPECT_EQ(dlg->Geometry().m_nClipWidth, c.clip[2]);
        EXPECT_EQ(dlg->Geometry().m_nClipHeight, c.clip[3]);
    }
}

// What counts is that the callback is set: PlaceWindow shows and focuses the window when it is,
// and does neither when it is null.
int raiseAll(int, SubtitleCtrl*)
{
    return 1;
}

class Placement : public BoxGeometry {
protected:
    void SetUp() override
    {
        // The base resets the platform, so the host has to be created after it.
        BoxGeometry::SetUp();
        host = qvtx::win::Desktop::instance().create(qvtx::win::WindowKind::Host, RECT{100, 50, 1380, 770},
                                                     WS_VISIBLE, 0, nullptr, nullptr);
    }

    std::unique_ptr<CTextDlg> textWindow(float showLeft, float showTop, bool interactive)
    {
        auto dlg = window(0, 0, 474, 297);
        ShowWindow(dlg->m_hWnd, SW_HIDE);
        TextArea area{};
        area.rtShow[0] = showLeft;
        area.rtShow[1] = showTop;
        dlg->SetTextArea(area);
        AttachToHost(*dlg, host, 0);
        ChangeGeometry(*dlg, [](::BoxGeometry& g) {
            g.m_video = VideoFrame{1000, 562, 140, 79, POINT{0, 0}};
            g.m_nTextWidth = 200;
            g.m_nTextHeight = 50;
            g.m_fCenterX = 2.0f;
        });
        if (interactive)
            ChangeCallbacks(*dlg, [](HostCallbacks& c) { c.m_pfnRaiseAll = raiseAll; });
        return dlg;
    }

    HWND host = nullptr;
};

TEST_F(Placement, ATextWindowGoesToItsShowRectangleInTheVideoFrame)
{
    // 1000 × 0.7f is 700 in single precision (699 in double).
    auto dlg = textWindow(0.7f, 0.25f, true);
    EXPECT_EQ(dlg->PlaceWindow(), 1);
    RECT r;
    dlg->GetWindowRect(&r);
    EXPECT_EQ(r.left, 100 + 140 + 700);
    EXPECT_EQ(r.top, 50 + 79 + 140);  // 562 × 0.25 = 140.5
    EXPECT_EQ(r.right - r.left, 208);
    EXPECT_EQ(r.bottom - r.top, 58);
    EXPECT_EQ(dlg->Geometry().m_nOffsetX, 840);
    EXPECT_EQ(dlg->Geometry().m_nOffsetY, 219);
    // (4 + 100 + 940 - 100 - 140) / 1000
    EXPECT_FLOAT_EQ(dlg->Geometry().m_fCenterX, 0.804f);
    EXPECT_EQ(dlg->FollowedHost(), CRect(100, 50, 1380, 770));
    EXPECT_TRUE(IsWindowVisible(dlg->m_hWnd));
    EXPECT_EQ(GetFocus(), dlg->m_hWnd);
}

TEST_F(Placement, AWindowOfAnOnlySaveImageControlIsNeitherShownNorActivated)
{
    auto dlg = textWindow(0.1f, 0.1f, false);
    ChangeGeometry(*dlg, [](::BoxGeometry& g) { g.m_fCenterX = 0.5f; });
    dlg->PlaceWindow();
    EXPECT_FALSE(IsWindowVisible(dlg->m_hWnd));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FLOAT_EQ(dlg->Geometry().m_fCenterX, 0.5f);  // only a centre above 1 is replaced
}

TEST_F(Placement, TheBackgroundWindowIsPlacedByItsCentreInTheHostWindow)
{
    auto dlg = textWindow(0.0f, 0.0f, true);
    ChangeState(*dlg, [](BoxState& s) {
        s.background.m_nBgCount = 1;
        s.geometry.m_fCenterX = 0.5f;
        s.geometry.m_fCenterY = 0.3f;
        s.geometry.m_nTextWidth = 301;
        s.geometry.m_nTextHeight = 101;
    });
    dlg->PlaceWindow();
    RECT r;
    dlg->GetWindowRect(&r);
    EXPECT_EQ(dlg->Geometry().m_nOffsetX, 490);  // 1280 × 0.5 − 150
    EXPECT_EQ(dlg->Geometry().m_nOffsetY, 166);  // 720 × 0.3 − 50
    EXPECT_EQ(r.left, 590);
    EXPECT_EQ(r.top, 216);
    EXPECT_EQ(r.right - r.left, 309);
    EXPECT_EQ(r.bottom - r.top, 109);
    EXPECT_TRUE(IsWindowVisible(dlg->m_hWnd));
}

} // namespace
