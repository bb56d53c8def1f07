// The C boundary: an export whose work fails inside, because an allocation is refused or throws,
// returns its failure value with a log line and leaves the control as it was; a pointer that is not
// a live control is refused. Allocations fail through the platform's fault injection, one at a
// time, at every allocation a call makes.
#include "QVTXTextCtrl.h"
#include "platform/win/AllocationFaults.h"
#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "support/AreaReadings.h"
#include "support/CleanPlatformTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using qvtx::test::HostLog;
using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

constexpr int kRect = 0, kText = 1;

// What the host sees of a control: its areas' readings, the whole state of the control and of
// every area with its window, and each window's place, visibility and picture.
struct Seen {
    qvtx::test::AreaReadings areas;
    std::vector<std::vector<unsigned char>> states;
    std::vector<std::vector<long>> windows;
    std::vector<std::vector<std::uint32_t>> pictures;

    bool operator==(const Seen& o) const
    {
        return areas == o.areas && states == o.states && windows == o.windows && pictures == o.pictures;
    }
};

Seen SeenOf(SubtitleCtrl* ctrl)
{
    Seen seen{qvtx::test::ReadAreas(ctrl), qvtx::test::ReadStates(ctrl), {}, {}};
    for (int i = 0; i < TextWndGetWindowCount(ctrl); ++i) {
        const qvtx::win::Window* w = qvtx::win::Desktop::instance().find(TextWndGetWindowHwnd(ctrl, i));
        if (w) {
            seen.windows.push_back({w->rect.left, w->rect.top, w->rect.right, w->rect.bottom, long(w->visible)});
            seen.pictures.push_back(w->layered.copy().pixels);
        }
    }
    return seen;
}

class GuardedBoundary : public qvtx::test::CleanPlatformTest {
protected:
    void SetUp() override
    {
        CleanPlatformTest::SetUp();
        if (IsSkipped())
            return;
        qvtx::win::useVirtualClock();
        host = qvtxHostCreateWindow(0, 0, 1280, 720);
        path = toWide(dir.write("t.json", R"({"name":"T","width":1,"height":1,"centerX":0.5,"centerY":0.5,
            "text":[{"textContent":"Caption","fontName":"Liberation Sans","fontSize":40,"alignment":"center",
                     "showRect":[0.1,0.1,0.5,0.7]}],
            "colorRect":[{"color":[200,30,60],"showRect":[0.0,0.8,0.5,0.1]}]})"));
        exported = toWide(dir.path() + "/export.png");
    }
    void TearDown() override
    {
        qvtx::win::resetAllocationFaults();
        qvtxHostDestroyWindow(host);
        CleanPlatformTest::TearDown();
    }

    SubtitleCtrl* create() { return CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0); }

    TempDir dir;
    HWND host = nullptr;
    std::u16string path;
    std::u16string exported;
};

} // namespace

TEST_F(GuardedBoundary, EveryFailedAllocationOfACallLeavesTheControlAsItWas)
{
    const std::vector<std::pair<const char*, std::function<int(SubtitleCtrl*)>>> calls = {
        {"TextWndUpdateText", [](SubtitleCtrl* c) { return TextWndUpdateText(c, kText, u"A longer caption"); }},
        {"TextWndSetScale", [](SubtitleCtrl* c) { return TextWndSetScale(c, kText, 1.5f); }},
        {"TextWndUpdateAngle", [](SubtitleCtrl* c) { return TextWndUpdateAngle(c, kText, 30); }},
        {"TextWndSetShowRect", [](SubtitleCtrl* c) { return TextWndSetShowRect(c, kText, 0.1, 0.1, 0.9, 0.5); }},
        {"TextWndSetShowRect", [](SubtitleCtrl* c) { return TextWndSetShowRect(c, kRect, 0.0, 0.5, 0.6, 0.7); }},
        {"TextWndSetFocusStatus", [](SubtitleCtrl* c) { return TextWndSetFocusStatus(c, kText, 1); }},
        {"TextWndSaveImage2", [this](SubtitleCtrl* c) {
             std::vector<QVTX_WCHAR> buffer(1024, 0);
             exported.copy(buffer.data(), exported.size());
             return TextWndSaveImage2(c, kText, buffer.data(), 1920, 1080);
         }},
    };
    for (const auto& [name, call] : calls) {
        for (int skip = 0;; ++skip) {
            ASSERT_LT(skip, 64) << name << " makes more allocations than expected";
            SubtitleCtrl* ctrl = create();
            ASSERT_NE(ctrl, nullptr);
            const Seen before = SeenOf(ctrl);
            HostLog log;
            qvtx::win::failAllocations(skip, 1);
            const int result = call(ctrl);
            const bool failed = qvtx::win::failedAllocations() > 0;
            qvtx::win::resetAllocationFaults();
            if (!failed) {
                // Every allocation of the call has failed once: it now runs to the end.
                EXPECT_EQ(result, 1) << name;
                EXPECT_EQ(DestoryTextWnd(ctrl), 1);
                break;
            }
            EXPECT_EQ(result, 0) << name << " with allocation " << skip << " failing";
            EXPECT_FALSE(log.lines().empty()) << name << " with allocation " << skip << " failing says nothing";
            EXPECT_TRUE(SeenOf(ctrl) == before) << name << " with allocation " << skip << " failing changed the control";
            EXPECT_EQ(call(ctrl), 1) << name << " after allocation " << skip << " failed";
            EXPECT_EQ(DestoryTextWnd(ctrl), 1);
        }
    }
}

TEST_F(GuardedBoundary, CreationThatCannotAllocateReleasesEverything)
{
    const std::size_t windowsBefore = qvtx::win::Desktop::instance().zOrder().size();
    for (int skip = 0;; ++skip) {
        ASSERT_LT(skip, 64) << "creation makes more allocations than expected";
        HostLog log;
        qvtx::win::failAllocations(skip, 1);
        SubtitleCtrl* ctrl = create();
        const bool failed = qvtx::win::failedAllocations() > 0;
        qvtx::win::resetAllocationFaults();
        if (!failed) {
            ASSERT_NE(ctrl, nullptr);
            EXPECT_EQ(DestoryTextWnd(ctrl), 1);
            break;
        }
        EXPECT_EQ(ctrl, nullptr) << "allocation " << skip << " failing";
        EXPECT_FALSE(log.lines().empty()) << "allocation " << skip << " failing says nothing";
        EXPECT_EQ(qvtx::win::Desktop::instance().zOrder().size(), windowsBefore)
            << "allocation " << skip << " failing left windows behind";
    }
    EXPECT_EQ(qvtx::win::Desktop::instance().zOrder().size(), windowsBefore);
}

TEST_F(GuardedBoundary, APointerThatIsNotALiveControlIsRefused)
{
    SubtitleCtrl* live = create();
    ASSERT_NE(live, nullptr);
    SubtitleCtrl* gone = create();
    ASSERT_NE(gone, nullptr);
    ASSERT_EQ(DestoryTextWnd(gone), 1);
    // A copy of a live control's record is no control: the library never handed it out.
    std::vector<unsigned char> foreign(4096, 0);
    std::memcpy(foreign.data(), live, 64);
    auto* copy = reinterpret_cast<SubtitleCtrl*>(foreign.data());
    const Seen before = SeenOf(live);
    for (SubtitleCtrl* ctrl : {gone, copy}) {
        HostLog log;
        TextParam p{};
        auto state = std::make_unique<QvtxState>();
        state->size = sizeof(QvtxState);
        EXPECT_EQ(TextWndGetWindowCount(ctrl), 0);
        EXPECT_EQ(TextWndUpdateText(ctrl, kText, u"x"), 0);
        EXPECT_EQ(TextWndGetTextParam(ctrl, kText, &p), 0);
        EXPECT_EQ(TextWndUpdateAngle(ctrl, kText, 30), 0);
        EXPECT_EQ(qvtxHostGetState(ctrl, kText, state.get()), 0);
        EXPECT_EQ(DestoryTextWnd(ctrl), 0);
        EXPECT_TRUE(log.has("is not a live control")) << "a refusal is logged";
    }
    EXPECT_TRUE(SeenOf(live) == before);
    EXPECT_EQ(DestoryTextWnd(live), 1);
}
