// A host may destroy a control from inside any of its callbacks, or from its debug sink, while the
// library is in the middle of the click, keystroke, drag, focus change, host move or export that
// fired it. DestoryTextWnd returns 1 there; the control is refused from that moment, fires nothing
// more, and is gone once the host's call returns. The sanitizer build runs the table under ASan,
// where every use of the destroyed control's memory would fail.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

enum class Fires { Mouse, Focus, KillFocus, TextChange, Change, Move, Sink };
enum class Action { Click, DoubleClick, Drag, TurnedDrag, GroupDrag, Type, FocusChange, HostMove, UpdateText, SetScale, Export };
// Whose callback destroys whom: a control itself, or one control the other.
enum class Victim { Itself, InteractiveFromOnlySaveImage, OnlySaveImageFromInteractive };

struct Case {
    const char* name;
    Fires fires;
    Action action;
    Victim victim = Victim::Itself;
    const char* line = nullptr; // for the sink: the line whose arrival destroys
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

struct Probe {
    Fires fires = Fires::Mouse;
    const char* line = nullptr;
    SubtitleCtrl* victim = nullptr;
    bool destroyed = false;
    int result = -1;
    // Callbacks of the destroyed control heard after it was destroyed.
    int heardAfter = 0;
    bool actingIsVictim = true;

    void heard(Fires which)
    {
        if (destroyed && actingIsVictim)
            ++heardAfter;
        if (which == fires && !destroyed) {
            destroyed = true;
            result = DestoryTextWnd(victim);
        }
    }
};

int OnMouse(int, int, int, int, void* user)
{
    static_cast<Probe*>(user)->heard(Fires::Mouse);
    return 1;
}
int OnFocus(int, void* user)
{
    static_cast<Probe*>(user)->heard(Fires::Focus);
    return 1;
}
int OnKillFocus(int, void* user)
{
    static_cast<Probe*>(user)->heard(Fires::KillFocus);
    return 1;
}
int OnTextChange(int, const QVTX_WCHAR*, void* user)
{
    static_cast<Probe*>(user)->heard(Fires::TextChange);
    return 1;
}
int OnChange(int, int kind, double, double, double, double, void* user)
{
    static_cast<Probe*>(user)->heard(kind == 1 ? Fires::Move : Fires::Change);
    return 1;
}
void OnLine(const char* line, void* user)
{
    auto* probe = static_cast<Probe*>(user);
    if (probe->fires == Fires::Sink && !probe->destroyed && std::strstr(line, probe->line)) {
        probe->destroyed = true;
        probe->result = DestoryTextWnd(probe->victim);
    }
}

const char* const kTwoTexts = R"({"name":"T","text":[
    {"textContent":"Left","fontName":"Liberation Sans","fontSize":40,"alpha":1,"showRect":[0.1,0.4,0.6,0.4]},
    {"textContent":"Right","fontName":"Liberation Sans","fontSize":40,"alpha":1,"showRect":[0.6,0.4,0.1,0.4]}]})";

class DestroyFromCallback : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        qvtxHostUseVirtualClock(1);
        path = toWide(dir.write("t.json", kTwoTexts));
        // The virtual clock starts at the same time in every test, and the mouse hook remembers the
        // last press of an earlier test in the process: a press beside every box, a second before
        // the test's own, keeps that first press from counting as the second of a double click.
        HWND aside = qvtxHostCreateWindow(1700, 900, 200, 150);
        SubtitleCtrl* beside = CreateTextWnd(aside, 16.0 / 9.0, path.c_str(), 1, 0);
        qvtxHostMouseMove(10, 1070);
        qvtxHostMouseDown();
        qvtxHostMouseUp();
        DestoryTextWnd(beside);
        qvtxHostDestroyWindow(aside);
        qvtxHostAdvanceClock(1000);
        host = qvtxHostCreateWindow(0, 0, 1280, 720);
    }
    void TearDown() override
    {
        qvtxHostSetDebugSink(nullptr, nullptr);
        for (SubtitleCtrl* c : {interactive, onlySaveImage}) {
            if (c && TextWndGetWindowCount(c) > 0)
                DestoryTextWnd(c);
        }
        qvtxHostDestroyWindow(host);
        qvtxHostUseVirtualClock(0);
    }

    struct Point {
        int x, y;
    };
    Point Centre(int index) const
    {
        int r[4] = {};
        qvtxHostGetWindowRect(TextWndGetWindowHwnd(interactive, index), r);
        return Point{(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
    }
    void Click(int index)
    {
        const Point p = Centre(index);
        qvtxHostMouseMove(p.x, p.y);
        qvtxHostMouseDown();
        qvtxHostMouseUp();
        qvtxHostPump(0);
    }
    void Drag(int index)
    {
        const Point p = Centre(index);
        qvtxHostMouseMove(p.x, p.y);
        qvtxHostMouseDown();
        qvtxHostPump(0);
        for (int step = 1; step <= 5; ++step) {
            qvtxHostMouseMove(p.x + 4 * step, p.y + 2 * step);
            qvtxHostPump(0);
        }
        qvtxHostMouseUp();
        qvtxHostPump(0);
    }
    void Act(Action action, SubtitleCtrl* acting)
    {
        QVTX_WCHAR file[1024] = {};
        const std::u16string out = toWide(dir.path() + "/out.png");
        std::memcpy(file, out.c_str(), out.size() * 2);
        switch (action) {
        case Action::Click: Click(0); break;
        case Action::DoubleClick:
            Click(0);
            qvtxHostPump(100);
            Click(0);
            break;
        case Action::Drag: Drag(0); break;
        case Action::TurnedDrag:
            TextWndUpdateAngle(acting, 0, 30);
            Drag(0);
            break;
        case Action::GroupDrag:
            Click(0);
            qvtxHostKeyDown(17);
            qvtxHostKeyDown('A');
            qvtxHostKeyUp('A');
            qvtxHostKeyUp(17);
            // Past the double-click time, so that the press starts a move.
            qvtxHostPump(400);
            Drag(0);
            break;
        case Action::Type:
            Click(0);
            qvtxHostPump(100);
            Click(0);
            qvtxHostChar('x');
            qvtxHostPump(0);
            break;
        case Action::FocusChange:
            Click(0);
            qvtxHostPump(1000);
            Click(1);
            break;
        case Action::HostMove:
            qvtxHostResizeWindow(host, 960, 540);
            qvtxHostMoveWindow(host, 40, 30);
            qvtxHostPump(50);
            break;
        case Action::UpdateText: TextWndUpdateText(acting, 0, u"Another text"); break;
        case Action::SetScale: TextWndSetScale(acting, 0, TextWndGetScale(acting, 0) * 1.25f); break;
        case Action::Export: TextWndSaveImage2(acting, 0, file, 1920, 1080); break;
        }
        qvtxHostPump(20);
    }

    TempDir dir;
    HWND host = nullptr;
    std::u16string path;
    SubtitleCtrl* interactive = nullptr;
    SubtitleCtrl* onlySaveImage = nullptr;
};

} // namespace

TEST_P(DestroyFromCallback, TheControlGoesOnceTheHostsCallReturns)
{
    const Case& c = GetParam();
    if (c.victim != Victim::Itself)
        onlySaveImage = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 1);
    interactive = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(interactive, nullptr);
    SubtitleCtrl* acting = c.victim == Victim::InteractiveFromOnlySaveImage ? onlySaveImage : interactive;
    Probe probe;
    probe.fires = c.fires;
    probe.line = c.line;
    probe.victim = c.victim == Victim::OnlySaveImageFromInteractive ? onlySaveImage : interactive;
    probe.actingIsVictim = probe.victim == acting;
    ASSERT_NE(acting, nullptr);
    ASSERT_NE(probe.victim, nullptr);
    std::vector<HWND> boxes;
    for (int i = 0; i < TextWndGetWindowCount(probe.victim); ++i)
        boxes.push_back(TextWndGetWindowHwnd(probe.victim, i));

    TextWndSetMouseEventFun(acting, OnMouse, &probe);
    TextWndSetFocusEventFun(acting, OnFocus, &probe);
    TextWndKillFocusEventFun(acting, OnKillFocus, &probe);
    TextWndSetTextChangeEventFun(acting, OnTextChange, &probe);
    TextWndSetChangeEventFun(acting, OnChange, &probe);
    if (c.fires == Fires::Sink)
        qvtxHostSetDebugSink(OnLine, &probe);

    Act(c.action, acting);
    qvtxHostSetDebugSink(nullptr, nullptr);

    ASSERT_TRUE(probe.destroyed) << "the action fires the callback";
    EXPECT_EQ(probe.result, 1);
    EXPECT_EQ(probe.heardAfter, 0) << "a destroyed control fires nothing more";
    qvtx::test::HostLog log;
    EXPECT_EQ(TextWndGetWindowCount(probe.victim), 0);
    EXPECT_TRUE(log.has("TextWndGetWindowCount refused: ")) << "the handle is refused";
    for (HWND box : boxes) {
        int r[4] = {};
        EXPECT_EQ(qvtxHostGetWindowRect(box, r), 0) << "its windows are gone";
    }
    if (probe.victim == interactive)
        interactive = nullptr;
    else
        onlySaveImage = nullptr;
    if (SubtitleCtrl* left = interactive ? interactive : onlySaveImage) {
        EXPECT_EQ(TextWndGetWindowCount(left), 2) << "the other control is untouched";
    }

    // The library goes on: a new control works, and the old handle still names nothing.
    SubtitleCtrl* next = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(TextWndUpdateText(next, 0, u"Next"), 1);
    EXPECT_EQ(TextWndGetWindowCount(probe.victim), 0);
    EXPECT_EQ(DestoryTextWnd(next), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCallbackAndAction, DestroyFromCallback,
    ::testing::Values(Case{"MouseOnClick", Fires::Mouse, Action::Click},
                      Case{"MouseOnDoubleClick", Fires::Mouse, Action::DoubleClick},
                      Case{"MouseOnDrag", Fires::Mouse, Action::Drag},
                      Case{"FocusOnClick", Fires::Focus, Action::Click},
                      Case{"FocusOnFocusChange", Fires::Focus, Action::FocusChange},
                      Case{"KillFocusOnFocusChange", Fires::KillFocus, Action::FocusChange},
                      Case{"TextChangeOnTyping", Fires::TextChange, Action::Type},
                      Case{"ChangeOnTyping", Fires::Change, Action::Type},
                      Case{"ChangeOnUpdateText", Fires::Change, Action::UpdateText},
                      Case{"ChangeOnSetScale", Fires::Change, Action::SetScale},
                      Case{"MoveOnDrag", Fires::Move, Action::Drag},
                      Case{"MoveOnGroupDrag", Fires::Move, Action::GroupDrag},
                      Case{"SinkOnClick", Fires::Sink, Action::Click, Victim::Itself, "ReCtrlFocusStatus rwWnd"},
                      Case{"SinkOnTyping", Fires::Sink, Action::Type, Victim::Itself, "nChar:"},
                      // The line comes while the move to ask the host about is worked out.
                      Case{"SinkOnDragOfATurnedBox", Fires::Sink, Action::TurnedDrag, Victim::Itself, "GetShowRect index:"},
                      Case{"SinkOnHostMove", Fires::Sink, Action::HostMove, Victim::Itself, "fScale:"},
                      Case{"SinkOnExport", Fires::Sink, Action::Export, Victim::Itself, "TextWnd SaveImage2 IN!"},
                      Case{"OtherControlOnDrag", Fires::Move, Action::Drag, Victim::OnlySaveImageFromInteractive},
                      Case{"OtherControlOnUpdateText", Fires::Change, Action::UpdateText,
                           Victim::InteractiveFromOnlySaveImage}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

namespace {
SubtitleCtrl* beingDestroyed = nullptr;
int againResult = -1;
} // namespace

// A control destroyed from outside any callback still runs its windows' destruction, which the
// host's debug sink hears of (the box with the focus losing it); the sink may call the library, but
// the control it hears of cannot be destroyed a second time, nor reached.
TEST_F(DestroyFromCallback, AControlBeingDestroyedCannotBeDestroyedAgain)
{
    interactive = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(interactive, nullptr);
    Click(0);
    ASSERT_NE(qvtxHostGetFocus(), nullptr) << "a box holds the focus";
    beingDestroyed = interactive;
    againResult = -1;
    qvtxHostSetDebugSink(
        [](const char* line, void*) {
            if (againResult == -1 && std::strstr(line, "OnKillFocus"))
                againResult = DestoryTextWnd(beingDestroyed) + 10 * TextWndGetWindowCount(beingDestroyed);
        },
        nullptr);
    EXPECT_EQ(DestoryTextWnd(interactive), 1);
    qvtxHostSetDebugSink(nullptr, nullptr);
    EXPECT_EQ(againResult, 0) << "refused while it is destroyed";
    interactive = nullptr;
    SubtitleCtrl* next = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(DestoryTextWnd(next), 1);
}
