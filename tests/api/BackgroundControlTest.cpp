// The one-window control over a stretched background: creation, what the window holds, text
// updates that stretch the background, and exports.
#include "QVTXTextCtrl.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageEncoders.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Input.h"
#include "platform/win/Desktop.h"
#include "platform/win/Hooks.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "support/FontFaces.h"
#include "support/TestSupport.h"
#include "window/ControlState.h"
#include "window/FocusCoordination.h"
#include "window/TextDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

constexpr std::uint32_t kCorner = 0xFFC02020;
constexpr std::uint32_t kMiddle = 0xFFF0F0F0;

// A 100 x 40 background: its top-left 20 x 10 corner in one colour, the rest in another.
void WriteBackground(const std::string& path)
{
    Gdiplus::Bitmap picture(100, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            picture.SetPixel(x, y, Gdiplus::Color(x < 20 && y < 10 ? kCorner : kMiddle));
    std::uint32_t count = 0, size = 0;
    ASSERT_EQ(Gdiplus::GetImageEncodersSize(&count, &size), Gdiplus::Ok);
    std::vector<unsigned char> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    ASSERT_EQ(Gdiplus::GetImageEncoders(count, size, codecs), Gdiplus::Ok);
    ASSERT_EQ(picture.Save(toWide(path).c_str(), &codecs[0].Clsid), Gdiplus::Ok);
}

class BackgroundControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qvtx::test::HasFace("Liberation Sans"))
            GTEST_SKIP() << "the font face \"Liberation Sans\" is not installed (scripts/setup installs it)";
        qvtx::win::resetPlatform();
        qvtx::win::resetHooks();
        qvtx::win::setDebugSink(&BackgroundControl::collect, this);
        host = qvtxHostCreateWindow(0, 0, 1280, 720);
        WriteBackground(dir.path() + "/B0.png");
        path = toWide(dir.write("b.json", R"({"name":"B","width":0.3,"height":0.2,"centerX":0.5,"centerY":0.7,
            "background":{"count":1,"stretchability":1,"stretchRect":[0.2,0.25,0.2,0.25]},
            "text":[{"textContent":"Hi","fontName":"Liberation Sans","fontSize":40,"alignment":"center",
                     "showRect":[0.2,0.25,0.2,0.25]},
                    {"textContent":"second","showRect":[0.3,0.3,0.3,0.3]}]})"));
    }
    void TearDown() override
    {
        qvtx::win::setDebugSink(nullptr, nullptr);
        g_pSubtitleCtrl = nullptr;
        g_pHookOwner = nullptr;
        g_hMouseHook = g_hKeyboardHook = nullptr;
        // A press of this test is no first half of a double click in the next.
        g_nLastLButtonDownTime = 0;
        g_ptLastLButtonDown = POINT{0, 0};
        qvtx::win::resetPlatform();
    }
    // An interactive control on the virtual clock, and its one window.
    void createInteractive(SubtitleCtrl** ctrl, CTextDlg** dlg)
    {
        qvtxHostUseVirtualClock(1);
        *ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
        ASSERT_NE(*ctrl, nullptr);
        *dlg = (*ctrl)->pAreas[0].pTextDlg;
        ASSERT_NE(*dlg, nullptr);
    }
    static void collect(const char* line, void* user) { static_cast<BackgroundControl*>(user)->lines.emplace_back(line); }
    bool logged(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l.rfind(line, 0) == 0)
                return true;
        return false;
    }

    TempDir dir;
    HWND host = nullptr;
    std::u16string path;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(BackgroundControl, OneWindowShowsTheFirstAreaOverTheBackground)
{
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->bBgStretchMode, 1);
    EXPECT_TRUE(logged("CreateTextWnd nBgCount nStretch"));
    EXPECT_FALSE(logged("TextWnd CreateTextWnd parent")) << "no placement in this mode";
    ASSERT_EQ(ctrl->nCount, 2);
    CTextDlg* dlg = ctrl->pAreas[0].pTextDlg;
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(ctrl->pAreas[1].pTextDlg, nullptr) << "the other areas have no window";
    // The areas keep their rectangles as read, and take the scale the sizing measures them at.
    const float first[4] = {0.2f, 0.25f, 0.2f, 0.25f};
    const float second[4] = {0.3f, 0.3f, 0.3f, 0.3f};
    EXPECT_TRUE(std::equal(first, first + 4, ctrl->pAreas[0].rtShow));
    EXPECT_TRUE(std::equal(second, second + 4, ctrl->pAreas[1].rtShow));
    EXPECT_EQ(ctrl->pAreas[0].fScale, 1.0);
    EXPECT_EQ(ctrl->pAreas[1].fScale, 1.0);

    // The window holds the first area, the background record and the template box.
    EXPECT_EQ(std::u16string(dlg->Areas().m_pTextArea->szText), u"Hi");
    EXPECT_EQ(dlg->Background().m_nBgCount, 1);
    ASSERT_TRUE(dlg->Background().m_pBackground.has_value());
    EXPECT_EQ(qvtx::test::toUtf8(dlg->Background().m_pBackground->szImagePath), dir.path() + "/B0.png");
    EXPECT_EQ(dlg->Background().m_fWidth, 0.3f);
    EXPECT_EQ(dlg->Geometry().m_fCenterY, 0.7f);
    EXPECT_EQ(dlg->Callbacks().m_pfnRaiseAll, &RaiseAllWindows);
    EXPECT_EQ(dlg->Callbacks().m_pRaiseAllUser, ctrl);
    EXPECT_EQ(dlg->Callbacks().m_pfnMouseEvent, &GroupMouseHandler);
    EXPECT_EQ(dlg->Callbacks().m_pMouseEventUser, ctrl);
    EXPECT_EQ(dlg->Host().m_pCtrl, ctrl);
    // Interactive as every box is: layered, a tool window and top-most, following its host.
    const LONG exStyle = GetWindowLongW(dlg->m_hWnd, GWL_EXSTYLE);
    EXPECT_EQ(exStyle & 0x80088, 0x80088);
    EXPECT_TRUE(IsWindowVisible(dlg->m_hWnd));
    EXPECT_TRUE(IsWindowEnabled(dlg->m_hWnd));
    EXPECT_TRUE(qvtx::win::hasTimer(dlg->m_hWnd, 1025));

    // Its picture is the background with the text: the corner keeps its colour.
    ASSERT_NE(dlg->Picture().m_pBitmap, nullptr);
    EXPECT_EQ(int(dlg->Picture().m_pBitmap->GetWidth()), dlg->Geometry().m_nTextWidth);
    EXPECT_EQ(dlg->Background().m_nBgBoxHeight, 144);
    Gdiplus::Color c;
    dlg->Picture().m_pBitmap->GetPixel(2, 2, &c);
    EXPECT_EQ(c.GetValue(), kCorner);
    // The window is centred on the template box's centre in the host.
    RECT r{};
    GetWindowRect(dlg->m_hWnd, &r);
    EXPECT_NEAR((r.left + r.right) / 2.0, 640, 5);
    EXPECT_NEAR((r.top + r.bottom) / 2.0, 0.7 * 720, 5);
    DestoryTextWnd(ctrl);
}

TEST_F(BackgroundControl, LongerTextStretchesTheMiddleAndExportsAt1920)
{
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    CTextDlg* dlg = ctrl->pAreas[0].pTextDlg;
    ASSERT_NE(dlg, nullptr);
    const int width = dlg->Geometry().m_nTextWidth;
    const int height = dlg->Geometry().m_nTextHeight;
    const int box = dlg->Background().m_nBgBoxWidth;
    const double scale = dlg->Background().m_dBgScale;

    EXPECT_EQ(TextWndUpdateText(ctrl, 0, u"Hi there, a longer line"), 1);
    EXPECT_GT(dlg->Geometry().m_nTextWidth, width + 100);
    EXPECT_EQ(dlg->Geometry().m_nTextHeight, height);
    EXPECT_EQ(dlg->Background().m_nBgBoxWidth, box) << "later sizings keep the settled scale";
    EXPECT_EQ(dlg->Background().m_dBgScale, scale);
    ASSERT_NE(dlg->Picture().m_pBitmap, nullptr);
    EXPECT_EQ(int(dlg->Picture().m_pBitmap->GetWidth()), dlg->Geometry().m_nTextWidth);
    Gdiplus::Color c;
    dlg->Picture().m_pBitmap->GetPixel(2, 2, &c);
    EXPECT_EQ(c.GetValue(), kCorner);
    RECT r{};
    GetWindowRect(dlg->m_hWnd, &r);
    EXPECT_NEAR((r.left + r.right) / 2.0, 640, 5) << "the box grows about its centre";

    // At 1920 the box is 1.5 times its screen size, plus the handle margin.
    std::u16string out = toWide(dir.path() + "/bubble.png");
    out.resize(1024);
    ASSERT_EQ(TextWndSaveImage2(ctrl, 0, out.data(), 1920, 1080), 1);
    const auto size = qvtx::test::pngSize(dir.path() + "/bubble.png");
    EXPECT_EQ(size.first, int(float(dlg->Geometry().m_nTextWidth) * 1.5f) + 8);
    EXPECT_EQ(size.second, int(float(dlg->Geometry().m_nTextHeight) * 1.5f) + 8);
    EXPECT_EQ(TextWndSetFocusStatus(ctrl, 0, 1), 1);
    EXPECT_EQ(dlg->Edit().m_bSelected, 1);
    DestoryTextWnd(ctrl);
}

TEST_F(BackgroundControl, OnlySaveImageControlAndTemplateWithoutAreas)
{
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 0, 1);
    ASSERT_NE(ctrl, nullptr);
    CTextDlg* dlg = ctrl->pAreas[0].pTextDlg;
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(IsWindowVisible(dlg->m_hWnd));
    EXPECT_EQ(g_pSubtitleCtrl, nullptr);
    EXPECT_EQ(dlg->Callbacks().m_pfnMouseEvent, &GroupMouseHandler) << "also for an only-save-image control";
    // Not interactive: not top-most, disabled, no timer.
    EXPECT_EQ(dlg->Callbacks().m_pfnRaiseAll, nullptr);
    EXPECT_EQ(GetWindowLongW(dlg->m_hWnd, GWL_EXSTYLE) & 0x80088, 0x80080);
    EXPECT_FALSE(IsWindowEnabled(dlg->m_hWnd));
    EXPECT_FALSE(qvtx::win::hasTimer(dlg->m_hWnd, 1025));
    std::u16string out = toWide(dir.path() + "/saved.png");
    out.resize(1024);
    EXPECT_EQ(TextWndSaveImage(ctrl, 0, out.data()), 1);
    EXPECT_EQ(qvtx::test::pngSize(dir.path() + "/saved.png").first, dlg->Geometry().m_nTextWidth + 8);
    DestoryTextWnd(ctrl);

    // Nothing to show over the background: a control without windows.
    const std::u16string empty = toWide(dir.write("e.json", R"({"name":"B","width":0.3,"height":0.2,
        "background":{"count":1,"stretchability":1,"stretchRect":[0.2,0.25,0.2,0.25]}})"));
    ctrl = CreateTextWnd(host, 16.0 / 9.0, empty.c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->nCount, 0);
    EXPECT_EQ(ctrl->bBgStretchMode, 1);
    DestoryTextWnd(ctrl);
}

// The hooks hand a press on the window to the focus coordination, which selects it and starts its
// move, and the drag moves it with the pointer.
TEST_F(BackgroundControl, PressAndDragMoveTheWindow)
{
    SubtitleCtrl* ctrl = nullptr;
    CTextDlg* dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(createInteractive(&ctrl, &dlg));
    RECT before{};
    GetWindowRect(dlg->m_hWnd, &before);
    const int x = (before.left + before.right) / 2, y = (before.top + before.bottom) / 2;
    qvtxHostMouseMove(x, y);
    qvtxHostMouseDown();
    EXPECT_EQ(dlg->Edit().m_bSelected, 1);
    EXPECT_EQ(ctrl->nFocusIndex, 0);
    for (int i = 1; i <= 10; ++i) {
        qvtxHostMouseMove(x + 5 * i, y - 3 * i);
        qvtxHostPump(10);
    }
    qvtxHostMouseUp();
    qvtxHostPump(10);
    RECT after{};
    GetWindowRect(dlg->m_hWnd, &after);
    EXPECT_EQ(after.left - before.left, 50);
    EXPECT_EQ(after.top - before.top, -30);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    DestoryTextWnd(ctrl);
}

// A double click edits the bubble: it takes the keyboard focus, a typed character goes through the
// background sizing and renderer, and the host hears of the new text and box. The bubble follows
// its host when it moves, and is sized again at the settled scale when the host grows.
TEST_F(BackgroundControl, ABubbleIsEditedAndFollowsItsHost)
{
    SubtitleCtrl* ctrl = nullptr;
    CTextDlg* dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(createInteractive(&ctrl, &dlg));
    std::vector<std::string> heard;
    TextWndSetTextChangeEventFun(
        ctrl,
        [](int index, const QVTX_WCHAR* text, void* user) {
            static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(index) + " text " +
                                                                   qvtx::test::toUtf8(text));
            return 0;
        },
        &heard);
    TextWndSetChangeEventFun(
        ctrl,
        [](int index, int kind, double, double, double, double, void* user) {
            static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(index) + " change " +
                                                                   std::to_string(kind));
            return 1;
        },
        &heard);

    RECT r{};
    GetWindowRect(dlg->m_hWnd, &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    for (int click = 0; click < 2; ++click) {
        qvtxHostMouseMove(x, y);
        qvtxHostMouseDown();
        qvtxHostMouseUp();
        qvtxHostPump(100);
    }
    ASSERT_EQ(dlg->Edit().m_bEditing, 1);
    EXPECT_EQ(GetFocus(), dlg->m_hWnd);
    ASSERT_NE(dlg->Picture().m_pBitmap, nullptr);
    const std::vector<std::uint32_t> before(dlg->Picture().m_pBitmap->pixels(),
                                            dlg->Picture().m_pBitmap->pixels() + dlg->Geometry().m_nTextWidth * dlg->Geometry().m_nTextHeight);
    const int width = dlg->Geometry().m_nTextWidth;
    heard.clear();
    qvtxHostChar('!');
    qvtxHostPump(0);
    // Its caret stands at the end of the text, where no caret is drawn either.
    const std::u16string text = dlg->Areas().m_pTextArea->szText;
    EXPECT_EQ(text, u"Hi!");
    EXPECT_EQ(dlg->Edit().m_nCaretPos, 3);
    EXPECT_GT(dlg->Geometry().m_nTextWidth, width) << "the background stretches with the text";
    const std::vector<std::uint32_t> after(dlg->Picture().m_pBitmap->pixels(),
                                           dlg->Picture().m_pBitmap->pixels() + dlg->Geometry().m_nTextWidth * dlg->Geometry().m_nTextHeight);
    EXPECT_NE(after, before);
    EXPECT_EQ(heard, (std::vector<std::string>{"0 change 0", "0 text Hi!", "0 change 0"}));

    GetWindowRect(dlg->m_hWnd, &r);
    qvtxHostMoveWindow(host, 50, 40);
    qvtxHostPump(10);
    RECT moved{};
    GetWindowRect(dlg->m_hWnd, &moved);
    EXPECT_EQ(moved.left - r.left, 50);
    EXPECT_EQ(moved.top - r.top, 40);
    EXPECT_EQ(moved.right - moved.left, r.right - r.left);

    const double scale = dlg->Background().m_dBgScale;
    const int boxHeight = dlg->Background().m_nBgBoxHeight;
    qvtxHostResizeWindow(host, 2560, 1440);
    qvtxHostPump(10);
    EXPECT_EQ(dlg->Background().m_dBgScale, scale) << "the settled scale";
    EXPECT_NEAR(dlg->Background().m_nBgBoxHeight, 2 * boxHeight, 1) << "the template box follows the frame";
    RECT grown{};
    GetWindowRect(dlg->m_hWnd, &grown);
    EXPECT_EQ(grown.right - grown.left, dlg->Geometry().m_nTextWidth + 8);
    EXPECT_EQ(grown.bottom - grown.top, dlg->Geometry().m_nTextHeight + 8);
    EXPECT_NEAR(grown.left - 50, 2 * (moved.left - 50), 1) << "its offset from the host's corner doubles";
    EXPECT_NEAR(grown.top - 40, 2 * (moved.top - 40), 1);
    DestoryTextWnd(ctrl);
}

TEST_F(BackgroundControl, ABubbleShowsAComposition)
{
    SubtitleCtrl* ctrl = nullptr;
    CTextDlg* dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(createInteractive(&ctrl, &dlg));
    RECT r{};
    GetWindowRect(dlg->m_hWnd, &r);
    for (int click = 0; click < 2; ++click) {
        qvtxHostMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        qvtxHostMouseDown();
        qvtxHostMouseUp();
        qvtxHostPump(100);
    }
    ASSERT_EQ(dlg->Edit().m_bEditing, 1);
    const int width = dlg->Geometry().m_nTextWidth;
    ASSERT_EQ(qvtxHostSetComposition(ctrl, u" there", -1, 0, 0), 1);
    EXPECT_EQ(std::u16string(dlg->Areas().m_pTextArea->szText), u"Hi") << "the stored text stays";
    EXPECT_NE(std::u16string(dlg->Areas().m_pTextListResult->szText).find(u"there"), std::u16string::npos)
        << "the bubble is laid out with the composition";
    EXPECT_GT(dlg->Geometry().m_nTextWidth, width) << "and stretches for it";
    ASSERT_EQ(qvtxHostCancelComposition(ctrl), 1);
    EXPECT_EQ(dlg->Geometry().m_nTextWidth, width);
    DestoryTextWnd(ctrl);
}
