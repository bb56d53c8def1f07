// Creating and destroying controls: hooks, the current control, the log lines, failure cases.
#include "QVTXTextCtrl.h"
#include "platform/afx/ModuleState.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/Hooks.h"
#include "support/TestSupport.h"
#include "window/ControlState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

class ControlLifecycle : public ::testing::Test {
protected:
    static constexpr const char* kThreeTextsOneImage = R"({"name":"T","width":0.5,"height":0.2,"centerX":0.5,
        "centerY":0.8,"text":[{"textContent":"a","showRect":[0.1,0.1,0.1,0.1]},{"textContent":"b"},
        {"textContent":"c"}],"image":[{"name":"i.png","showRect":[0.1,0.1,0.5,0.5]}]})";

    void SetUp() override
    {
        qvtx::win::Desktop::instance().reset();
        qvtx::win::resetHooks();
        qvtx::win::setDebugSink(&ControlLifecycle::collect, this);
        host = qvtxHostCreateWindow(100, 50, 1280, 720);
        threeTextsOneImage = toWide(dir.write("t.json", kThreeTextsOneImage));
    }
    void TearDown() override
    {
        qvtx::win::setDebugSink(nullptr, nullptr);
        g_pSubtitleCtrl = nullptr;
        g_pHookOwner = nullptr;
        g_hMouseHook = g_hKeyboardHook = nullptr;
    }
    static void collect(const char* line, void* user)
    {
        auto* self = static_cast<ControlLifecycle*>(user);
        self->lines.emplace_back(line);
        if (AfxGetModuleState() != AfxGetStaticModuleState())
            self->outsideModuleState = true;
    }
    bool logged(const std::string& prefix) const
    {
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    SubtitleCtrl* create(int onlySaveImage = 0)
    {
        return CreateTextWnd(host, 16.0 / 9.0, threeTextsOneImage.c_str(), 1, onlySaveImage);
    }

    TempDir dir;
    HWND host = nullptr;
    std::u16string threeTextsOneImage;
    std::vector<std::string> lines;
    bool outsideModuleState = false;
};

} // namespace

TEST_F(ControlLifecycle, CreateAndDestroyAnInteractiveControl)
{
    SubtitleCtrl* ctrl = create();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(TextWndGetWindowCount(ctrl), 4);
    EXPECT_EQ(g_pSubtitleCtrl, ctrl);
    EXPECT_EQ(ctrl->nFocusIndex, -1);
    EXPECT_EQ(ctrl->hParent, host);
    EXPECT_EQ(ctrl->nOnlySaveImg, 0);
    EXPECT_EQ(qvtx::win::installedHooks(WH_MOUSE_LL).size(), 1u);
    EXPECT_EQ(qvtx::win::installedHooks(WH_KEYBOARD_LL).size(), 1u);
    EXPECT_EQ(g_fDpi, 1.0f);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "CreateTextWnd g_fDpi:1.0 cxScreen:1920 cyScreen:1080 nShow:1 nOnlySaveImg:0");
    EXPECT_TRUE(logged("TextWnd CreateTextWnd parent: 1280 x 720"));
    EXPECT_EQ(lines.back(), "CreateTextWnd End");
    EXPECT_FALSE(outsideModuleState) << "the library's module state is current during its calls";

    lines.clear();
    char expected[128];
    std::snprintf(expected, sizeof expected, "DestoryTextWnd IN this:%p g_pSubtitleCtrl:%p", static_cast<void*>(ctrl),
                  static_cast<void*>(ctrl));
    std::string in = expected;
    std::snprintf(expected, sizeof expected, "DestoryTextWnd OUT this:%p g_pSubtitleCtrl:%p", static_cast<void*>(ctrl),
                  nullptr);
    std::string out = expected;
    EXPECT_EQ(DestoryTextWnd(ctrl), 1);
    EXPECT_EQ(g_pSubtitleCtrl, nullptr);
    EXPECT_TRUE(qvtx::win::installedHooks(WH_MOUSE_LL).empty());
    EXPECT_TRUE(qvtx::win::installedHooks(WH_KEYBOARD_LL).empty());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), in);
    EXPECT_EQ(lines.back(), out);
    // Between them only the window that held the focus tells of losing it.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("OnKillFocus index:", 0), 0u) << lines[i];
    EXPECT_EQ(AfxGetModuleState(), nullptr) << "the caller's module state is restored";
}

TEST_F(ControlLifecycle, RefusesBadArguments)
{
    EXPECT_EQ(CreateTextWnd(nullptr, 16.0 / 9.0, threeTextsOneImage.c_str(), 1, 0), nullptr);
    EXPECT_EQ(CreateTextWnd(reinterpret_cast<HWND>(0x1234), 16.0 / 9.0, threeTextsOneImage.c_str(), 1, 0), nullptr);
    HWND gone = qvtxHostCreateWindow(0, 0, 10, 10);
    qvtxHostDestroyWindow(gone);
    EXPECT_EQ(CreateTextWnd(gone, 16.0 / 9.0, threeTextsOneImage.c_str(), 1, 0), nullptr) << "a stale handle";
    EXPECT_EQ(CreateTextWnd(host, 0.0, threeTextsOneImage.c_str(), 1, 0), nullptr);
    EXPECT_EQ(CreateTextWnd(host, -1.0, threeTextsOneImage.c_str(), 1, 0), nullptr);
    EXPECT_EQ(CreateTextWnd(host, 16.0 / 9.0, u"/no/such/template.json", 1, 0), nullptr);
    EXPECT_EQ(CreateTextWnd(host, 16.0 / 9.0, toWide(dir.write("bad.json", "{\"name\":")).c_str(), 1, 0), nullptr);
    EXPECT_EQ(g_pSubtitleCtrl, nullptr);
    EXPECT_TRUE(qvtx::win::installedHooks(WH_MOUSE_LL).empty()) << "no hook for a failed creation";
}

TEST_F(ControlLifecycle, ATemplateHeldInMemoryMakesTheControlItsFileMakes)
{
    SubtitleCtrl* fromFile = create();
    ASSERT_NE(fromFile, nullptr);
    auto rectOf = [](SubtitleCtrl* ctrl, int index) {
        std::vector<int> r(4);
        qvtxHostGetWindowRect(TextWndGetWindowHwnd(ctrl, index), r.data());
        return r;
    };
    std::vector<std::vector<int>> rects;
    for (int i = 0; i < fromFile->nCount; ++i)
        rects.push_back(rectOf(fromFile, i));
    DestoryTextWnd(fromFile);

    for (const std::string& folder : {dir.path(), dir.path() + "/"}) {
        SubtitleCtrl* ctrl = qvtxHostCreateTextWndFromJson(host, 16.0 / 9.0, kThreeTextsOneImage, folder.c_str(), 1, 0);
        ASSERT_NE(ctrl, nullptr) << folder;
        ASSERT_EQ(TextWndGetWindowCount(ctrl), 4);
        EXPECT_EQ(g_pSubtitleCtrl, ctrl);
        EXPECT_EQ(qvtx::test::toUtf8(ctrl->pAreas[0].szImagePath), dir.path() + "/i.png");
        for (int i = 0; i < ctrl->nCount; ++i)
            EXPECT_EQ(rectOf(ctrl, i), rects[static_cast<std::size_t>(i)]) << "area " << i;
        DestoryTextWnd(ctrl);
    }
    SubtitleCtrl* here = qvtxHostCreateTextWndFromJson(host, 16.0 / 9.0, kThreeTextsOneImage, nullptr, 1, 1);
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(qvtx::test::toUtf8(here->pAreas[0].szImagePath), "i.png") << "no folder: the current folder";
    DestoryTextWnd(here);

    const std::string file = dir.path() + "/t.json";
    const struct {
        const char* json;
        const char* folder;
        const char* line;
    } refused[] = {
        {nullptr, nullptr, "qvtxHostCreateTextWndFromJson failed: no JSON text"},
        {kThreeTextsOneImage, file.c_str(), "qvtxHostCreateTextWndFromJson failed: the media folder"},
        {kThreeTextsOneImage, "/no/such/folder", "qvtxHostCreateTextWndFromJson failed: the media folder"},
        {"{\"name\":", nullptr, "qvtxHostCreateTextWndFromJson failed: the JSON text is not a template"},
        {"[1, 2]", nullptr, "qvtxHostCreateTextWndFromJson failed: the JSON text is not a template"},
        {"{\"text\":[]}", nullptr, "qvtxHostCreateTextWndFromJson failed: the JSON text is not a template"},
    };
    for (const auto& c : refused) {
        lines.clear();
        EXPECT_EQ(qvtxHostCreateTextWndFromJson(host, 16.0 / 9.0, c.json, c.folder, 1, 0), nullptr) << c.line;
        EXPECT_TRUE(logged(c.line)) << c.line;
    }
    EXPECT_EQ(g_pSubtitleCtrl, nullptr);
    EXPECT_TRUE(qvtx::win::installedHooks(WH_MOUSE_LL).empty()) << "no hook for a failed creation";
}

TEST_F(ControlLifecycle, HookInstallationFallsBackToThreadHooks)
{
    qvtx::win::failHookInstall(WH_MOUSE_LL, 1, 5);
    SubtitleCtrl* ctrl = create();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_TRUE(logged("SetWindowsHookEx WH_MOUSE_LL failed"));
    EXPECT_EQ(qvtx::win::installedHooks(WH_MOUSE).size(), 1u);
    EXPECT_EQ(qvtx::win::installedHooks(WH_KEYBOARD_LL).size(), 1u);
    DestoryTextWnd(ctrl);
    EXPECT_TRUE(qvtx::win::installedHooks(WH_MOUSE).empty());

    lines.clear();
    qvtx::win::failHookInstall(WH_KEYBOARD_LL, 1, 5);
    qvtx::win::failHookInstall(WH_KEYBOARD, 1, 1428);
    ctrl = create();
    ASSERT_NE(ctrl, nullptr) << "a control without hooks still works";
    EXPECT_TRUE(logged("SetWindowsHookEx WH_KEYBOARD_LL failed"));
    EXPECT_TRUE(logged("SetWindowsHookEx WH_KEYBOARD failed errorcode:1428"));
    EXPECT_EQ(g_hKeyboardHook, nullptr);
    EXPECT_NE(g_hMouseHook, nullptr);
    DestoryTextWnd(ctrl);
}

TEST_F(ControlLifecycle, OnlySaveImageControlsLeaveHooksAndTheCurrentControlAlone)
{
    SubtitleCtrl* interactive = create();
    HHOOK mouse = g_hMouseHook;
    SubtitleCtrl* saver = create(1);
    ASSERT_NE(saver, nullptr);
    EXPECT_EQ(saver->nOnlySaveImg, 1);
    EXPECT_EQ(g_pSubtitleCtrl, interactive);
    EXPECT_EQ(g_hMouseHook, mouse);
    EXPECT_EQ(qvtx::win::installedHooks(WH_MOUSE_LL).size(), 1u);
    EXPECT_EQ(TextWndShow(saver, 0, 1), 1) << "showing an only-save-image area does nothing and succeeds";

    EXPECT_EQ(DestoryTextWnd(saver), 1);
    EXPECT_EQ(g_pSubtitleCtrl, interactive);
    EXPECT_TRUE(qvtx::win::isHookInstalled(mouse)) << "the interactive control keeps its hooks";
    DestoryTextWnd(interactive);
    EXPECT_FALSE(qvtx::win::isHookInstalled(mouse));
}

TEST_F(ControlLifecycle, ASecondInteractiveControlReplacesTheHooks)
{
    SubtitleCtrl* first = create();
    HHOOK firstMouse = g_hMouseHook;
    SubtitleCtrl* second = create();
    EXPECT_EQ(g_pSubtitleCtrl, second);
    EXPECT_FALSE(qvtx::win::isHookInstalled(firstMouse));
    EXPECT_EQ(qvtx::win::installedHooks(WH_MOUSE_LL).size(), 1u);
    DestoryTextWnd(first);
    EXPECT_EQ(g_pSubtitleCtrl, second) << "destroying an earlier control leaves the current one";
    EXPECT_EQ(qvtx::win::installedHooks(WH_MOUSE_LL).size(), 1u);
    DestoryTextWnd(second);
    EXPECT_TRUE(qvtx::win::installedHooks(WH_MOUSE_LL).empty());
}

TEST_F(ControlLifecycle, StretchedBackgroundBuildsTheOneWindowControl)
{
    std::u16string path = toWide(dir.write("s.json", R"({"name":"S","width":0.5,"height":0.2,"centerX":0.5,
        "centerY":0.8,"background":{"count":1,"stretchability":1,"stretchRect":[0.1,0.1,0.1,0.1]},
        "text":[{"textContent":"x","showRect":[0.1,0.1,0.1,0.1]}]})"));
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->bBgStretchMode, 1);
    EXPECT_TRUE(logged("CreateTextWnd nBgCount nStretch"));
    EXPECT_FALSE(logged("TextWnd CreateTextWnd parent")) << "no placement in this mode";
    EXPECT_EQ(ctrl->pAreas[0].rtShow[0], 0.1f);
    DestoryTextWnd(ctrl);
}

TEST_F(ControlLifecycle, ExportsFailCleanlyOnNullControlsAndBadIndexes)
{
    EXPECT_EQ(DestoryTextWnd(nullptr), 0);
    EXPECT_EQ(TextWndGetWindowCount(nullptr), 0);
    EXPECT_EQ(TextWndGetScale(nullptr, 0), 0.0f);
    EXPECT_EQ(TextWndSetAllFocusStatus(nullptr), 0);
    EXPECT_EQ(TextWndSetChangeEventFun(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(TextWndShow(nullptr, 0, 1), 0);

    SubtitleCtrl* ctrl = create();
    for (int index : {-1, 4, 1000000}) {
        EXPECT_EQ(TextWndGetWindowHwnd(ctrl, index), nullptr);
        EXPECT_EQ(TextWndShow(ctrl, index, 1), 0);
        EXPECT_EQ(TextWndKeepAspect(ctrl, index, 0), 0);
        EXPECT_EQ(TextWndGetAngle(ctrl, index), 0);
        TextParam param{};
        EXPECT_EQ(TextWndGetTextParam(ctrl, index, &param), 0);
    }
    EXPECT_EQ(TextWndSetAllFocusStatus(ctrl), 1);
    DestoryTextWnd(ctrl);

    std::u16string empty = toWide(dir.write("e.json", R"({"name":"E"})"));
    SubtitleCtrl* none = CreateTextWnd(host, 16.0 / 9.0, empty.c_str(), 1, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(TextWndGetWindowCount(none), 0);
    EXPECT_EQ(TextWndSetFocusEventFun(none, nullptr, nullptr), 1) << "registration without areas succeeds";
    DestoryTextWnd(none);
}
