// The hooks and the focus coordination of a whole control: which clicks the control claims, what
// they select, double clicks, group moves, the arrow keys, and a hook the system dropped.
#include "window/ControlScenario.h"

#include "support/BoxSetup.h"

#include "platform/win/Hooks.h"

using namespace qvtx::test;

namespace {

// Drives a whole control with injected mouse and key input and checks which events the hooks
// swallow and which go on to the windows. SetUp builds two text boxes and a colour rectangle and
// looks up their indices, which the tests then use to find the boxes. Each test injects a press,
// move or key, and reads the fate of the input, the state of the boxes and the focus. Time is
// virtual, so the waits between presses decide exactly whether two of them make a double click.
class InputHooks : public ControlScenario {
protected:
    void SetUp() override
    {
        ControlScenario::SetUp();
        if (IsSkipped())
            return;
        create(kTwoTexts);
        // The areas are looked up by kind, so the tests do not depend on their order in the
        // control; a missing one stays -1 and fails the checks below.
        first = areaOf(kAreaText, 0);
        second = areaOf(kAreaText, 1);
        rect = areaOf(kAreaColorRect);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        ASSERT_GE(rect, 0);
    }
    int first = -1, second = -1, rect = -1;
};

TEST_F(InputHooks, ABodyClickSelectsFocusesAndStartsTheMoveWithoutReachingTheHost)
{
    TextWndSetFocusStatus(ctrl, second, 1);
    const POINT c = centreOf(first);
    EXPECT_EQ(press(c), InputFate::Swallowed) << "the host never sees the press";
    EXPECT_EQ(box(first)->Edit().m_bSelected, 1);
    EXPECT_EQ(box(second)->Edit().m_bSelected, 0) << "the other box is deselected";
    EXPECT_EQ(GetFocus(), box(first)->m_hWnd);
    EXPECT_EQ(ctrl->nFocusIndex, first);
    EXPECT_EQ(box(first)->Input().m_bMoving, 1);
    EXPECT_TRUE(Has(events, "focus " + std::to_string(first)));

    const CRect before = rectOf(first);
    moveTo(POINT{c.x + 30, c.y + 20});
    CRect after = rectOf(first);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 20);
    release();
    EXPECT_EQ(box(first)->Input().m_bMoving, 0);
    EXPECT_EQ(box(first)->Geometry().m_nOffsetX, after.left - 100);
    EXPECT_EQ(box(first)->Geometry().m_nOffsetY, after.top - 50);
}

TEST_F(InputHooks, TwoPressesWithin300MsEnterEditingAndTheSecondIsSwallowed)
{
    const POINT c = centreOf(first);
    click(c);
    wait(300);
    EXPECT_EQ(press(c), InputFate::Swallowed);
    release();
    EXPECT_EQ(box(first)->Edit().m_bEditing, 1);
    EXPECT_GE(box(first)->Edit().m_nCaretPos, 0);
    EXPECT_TRUE(qvtx::win::hasTimer(box(first)->m_hWnd, 1026)) << "the caret blinks";
}

TEST_F(InputHooks, TwoPresses301MsApartAreTwoClicks)
{
    const POINT c = centreOf(first);
    click(c);
    wait(301);
    press(c);
    release();
    EXPECT_EQ(box(first)->Edit().m_bEditing, 0);
    EXPECT_EQ(box(first)->Edit().m_bSelected, 1);
}

TEST_F(InputHooks, APressInsideTheEdgeBandReachesTheWindowAndResizes)
{
    const CRect r = rectOf(first);
    const POINT edge{r.left + 5, (r.top + r.bottom) / 2};
    EXPECT_EQ(press(edge), InputFate::Delivered);
    EXPECT_EQ(box(first)->Input().m_nHitTest, HTLEFT);
    moveTo(POINT{edge.x - 40, edge.y});
    release();
    const CRect after = rectOf(first);
    EXPECT_LT(after.left, r.left - 30) << "the left edge followed the mouse";
    EXPECT_GT(after.Width(), r.Width() + 30);
    EXPECT_NEAR(after.right, r.right, 2) << "the right edge stays";
}

TEST_F(InputHooks, WithTwoBoxesSelectedBothMove)
{
    TextWndSetFocusStatus(ctrl, first, 1);
    TextWndSetFocusStatus(ctrl, second, 1);
    const CRect a = rectOf(first), b = rectOf(second);
    const POINT c = centreOf(first);
    EXPECT_EQ(press(c), InputFate::Swallowed);
    moveTo(POINT{c.x - 25, c.y + 15});
    release();
    EXPECT_EQ(rectOf(first).left - a.left, -25);
    EXPECT_EQ(rectOf(first).top - a.top, 15);
    EXPECT_EQ(rectOf(second).left - b.left, -25);
    EXPECT_EQ(rectOf(second).top - b.top, 15);
    EXPECT_EQ(box(second)->Edit().m_bSelected, 1);
}

TEST_F(InputHooks, AClickBesideAllBoxesClearsTheSelectionAndReachesTheHost)
{
    TextWndSetFocusStatus(ctrl, first, 1);
    TextWndSetFocusStatus(ctrl, second, 1);
    // Right of the first box, above the second, clear of every box's edges.
    const POINT beside{rectOf(second).left + 40, rectOf(first).top - 30};
    ASSERT_GT(beside.y, 50);
    EXPECT_EQ(click(beside), InputFate::Delivered);
    EXPECT_EQ(GetFocus(), host) << "the host window took the click";
    for (int i = 0; i < ctrl->nCount; ++i)
        EXPECT_EQ(box(i)->Edit().m_bSelected, 0) << i;
}

TEST_F(InputHooks, AColourRectangleOrACoveredBoxIsNotClaimed)
{
    EXPECT_EQ(press(centreOf(rect)), InputFate::Delivered) << "a colour rectangle";
    release();

    // The second box laid over the first: the hook leaves every press to the windows.
    const CRect a = rectOf(first);
    // The pressed point is (10, 15) inside the second box, past its edge band, so the cover is
    // what decides the outcome.
    MoveWindow(box(second)->m_hWnd, a.left + 10, a.top + 5, rectOf(second).Width(), rectOf(second).Height(), TRUE);
    // Longer than the 300 ms limit, so the next press cannot be paired with the one before.
    wait(400);
    EXPECT_EQ(press(POINT{a.left + 20, a.top + 20}), InputFate::Delivered) << "a covered box";
    release();
}

TEST_F(InputHooks, AFocusGainAfterASilentSecondReinstallsTheMouseHook)
{
    const HHOOK installed = g_hMouseHook;
    // The control still holds the old handle after this, but no more events arrive through it.
    qvtx::win::dropHookSilently(installed);
    // Without the hook a body press reaches the window.
    EXPECT_EQ(press(centreOf(first)), InputFate::Delivered);
    release();
    EXPECT_NE(g_hMouseHook, installed) << "the press came a second after the last one the hook saw";
    // A single hook may be installed after the replacement; a second one would handle each press
    // twice.
    ASSERT_EQ(qvtx::win::installedHooks(WH_MOUSE_LL).size(), 1u);
    EXPECT_EQ(qvtx::win::installedHooks(WH_MOUSE_LL).front(), g_hMouseHook);

    wait(400);
    EXPECT_EQ(press(centreOf(second)), InputFate::Swallowed) << "the new hook claims presses again";
    release();

    // No press for over a second, then the box gains the focus: the hook is put in anew.
    const HHOOK second = g_hMouseHook;
    wait(1000);
    // The focus is sent away first, so that the box really gains it on the next line.
    SetFocus(host);
    SetFocus(box(first)->m_hWnd);
    EXPECT_NE(g_hMouseHook, second);
    EXPECT_EQ(qvtx::win::installedHooks(WH_MOUSE_LL).size(), 1u);
}

TEST_F(InputHooks, ArrowKeysNudgeTheSelectedBoxAndNeverReachTheHost)
{
    click(centreOf(first));
    SetFocus(host);
    moveTo(POINT{700, 600});
    const CRect r = rectOf(first);
    events.clear();
    EXPECT_EQ(key(VK_LEFT), InputFate::Swallowed);
    EXPECT_EQ(key(VK_UP), InputFate::Swallowed);
    EXPECT_EQ(key(VK_UP), InputFate::Swallowed);
    EXPECT_EQ(rectOf(first).left, r.left - 1);
    EXPECT_EQ(rectOf(first).top, r.top - 2);
    EXPECT_EQ(box(first)->Geometry().m_nOffsetX, r.left - 1 - 100);
    const std::string moved = "change " + std::to_string(first) + " 0";
    EXPECT_EQ(events, (std::vector<std::string>{moved, moved, moved})) << "each nudge tells the host";

    // Half a handle (4 pixels) over the host's left edge is as far as it goes.
    CTextDlg* dlg = box(first);
    const int w = r.Width();
    dlg->MoveWindow(100 + 6 - w, r.top, w, r.Height(), TRUE);
    qvtx::test::ChangeGeometry(*dlg, [&](BoxGeometry& g) { g.m_nOffsetX = 6 - w; });
    key(VK_LEFT);
    EXPECT_EQ(rectOf(first).right, 105);
    events.clear();
    EXPECT_EQ(key(VK_LEFT), InputFate::Swallowed);
    EXPECT_EQ(rectOf(first).right, 105) << "a nudge to 104 would leave half a handle";
    EXPECT_TRUE(events.empty()) << "a refused nudge tells nothing";
}

} // namespace
