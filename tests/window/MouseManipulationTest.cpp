// Mouse manipulation of one box: the resize table with and without keep-aspect, the frame limits,
// the minimum, the swap, the text rescale, the cursors; and in a whole control the host's veto on
// moves, the boxes following the host window, double clicks on vertical text and the button-up
// events of a captured drag.
#include "window/ControlScenario.h"

#include "platform/win/Cursors.h"
#include "support/BoxSetup.h"
#include "support/CleanPlatformTest.h"
#include "support/TextBoxFixture.h"

using namespace qvtx::test;

namespace {

// A 200 x 50 box (window 208 x 58) at (300, 200) over a 1280 x 720 host at the screen's origin;
// the handlers are called as the window's messages would call them, in window coordinates.
class BoxResize : public CleanPlatformTest {
protected:
    std::unique_ptr<TextBox> make(int type, bool keepAspect)
    {
        auto b = std::make_unique<TextBox>(type == kAreaText ? TextAreaOf(u"Resize me", 40)
                                                             : PlainAreaOf(type, 0.1f, 0.1f, 0.5f, 0.5f));
        b->setBox(300, 200, 200, 50);
        b->dlg->KeepAspect(keepAspect);
        qvtx::test::ChangeEdit(*b->dlg, [&](EditingState& e) { e.m_bSelected = 1; });
        return b;
    }

    // Presses at a window point and drags by (dx, dy).
    static void drag(TextBox& b, POINT at, int dx, int dy)
    {
        // The button is left down, so a test can go on moving or release it itself. Both points
        // are in window coordinates as they are before the drag.
        b.dlg->OnLButtonDown(MK_LBUTTON, CPoint(at));
        b.dlg->OnMouseMove(MK_LBUTTON, CPoint(at.x + dx, at.y + dy));
    }
};

// The ratio is that of the 200 x 50 text box, 4 to 1, and not of the window with its handles,
// which would add about 28 pixels to the height instead of 25.
TEST_F(BoxResize, TheRightEdgeWithKeepAspectKeepsTheRatio)
{
    auto b = make(kAreaColorRect, true);
    drag(*b, POINT{205, 29}, 100, 0);
    EXPECT_EQ(b->window(), CRect(300, 200, 608, 283)) << "308 wide, 58 + 100 / 4 = 83 high";
}

TEST_F(BoxResize, TheTable)
{
    struct Case {
        POINT at;
        int dx, dy;
        bool keep;
        CRect window; // for a text, only its edges that are not 0: the window is its new text box
        const char* what;
        int type = kAreaColorRect;
    };
    // S = (300, 200, 508, 258), m = 8, k = 4; the video frame is the host, (0, 0, 1280, 720).
    const Case cases[] = {
        {{3, 29}, -92, 0, true, {208, 200, 508, 281}, "left, keep: the bottom follows"},
        {{100, 3}, 0, -25, true, {300, 175, 608, 258}, "top, keep: the right follows"},
        {{100, 55}, 0, 25, true, {300, 200, 608, 283}, "bottom, keep"},
        {{3, 3}, -100, 0, true, {200, 175, 508, 258}, "top-left, keep: the top follows the width"},
        {{205, 3}, 0, -25, true, {300, 175, 608, 258}, "top-right, keep"},
        {{3, 55}, -100, 0, true, {200, 200, 508, 283}, "bottom-left, keep"},
        {{205, 55}, 40, 0, true, {300, 200, 548, 268}, "bottom-right, keep"},
        {{205, 55}, 40, 30, false, {300, 200, 548, 288}, "bottom-right, free"},
        {{3, 29}, -50, 40, false, {250, 200, 508, 258}, "left, free: only the left edge"},
        {{205, 55}, 2000, 2000, false, {300, 200, 1280, 720}, "bottom-right, free: stops at the frame"},
        {{3, 29}, 300, 0, false, {508, 200, 600, 258}, "left past the right edge: swapped"},
        {{3, 29}, 167, 0, false, {467, 200, 508, 258}, "41 pixels wide is accepted"},
        {{3, 29}, 168, 0, false, {300, 200, 508, 258}, "40 pixels wide is refused"},
        {{100, 29}, 50, 50, false, {350, 250, 558, 308}, "the body moves the box"},
        {{3, 29}, 416, 0, false, {508, 200, 0, 0}, "text, left past the right edge: the right edge stays", kAreaText},
        {{100, 3}, 0, 116, false, {300, 258, 0, 0}, "text, top past the bottom edge: the bottom edge stays", kAreaText},
        {{3, 29}, -100, 0, false, {0, 200, 508, 0}, "text, left: the right edge stays", kAreaText},
    };
    for (const Case& c : cases) {
        auto b = make(c.type, c.keep);
        drag(*b, c.at, c.dx, c.dy);
        const CRect w = b->window();
        if (c.type != kAreaText) {
            EXPECT_EQ(w, c.window) << c.what;
            continue;
        }
        EXPECT_EQ(w.Width(), b->dlg->Geometry().m_nTextWidth + 8) << c.what;
        EXPECT_EQ(w.Height(), b->dlg->Geometry().m_nTextHeight + 8) << c.what;
        const LONG edges[4][2] = {{c.window.left, w.left}, {c.window.top, w.top}, {c.window.right, w.right},
                                  {c.window.bottom, w.bottom}};
        for (const auto& edge : edges) {
            if (edge[0] != 0) {
                EXPECT_EQ(edge[1], edge[0]) << c.what;
            }
        }
    }
}

TEST_F(BoxResize, ARefusedSizeLeavesTheDragGoingFromItsStart)
{
    auto b = make(kAreaColorRect, false);
    drag(*b, POINT{3, 29}, 168, 0);
    EXPECT_EQ(b->window(), CRect(300, 200, 508, 258));
    // The move is still measured from the press at x = 3, so the left edge goes to 300 + 100 =
    // 400; the refused 168 pixels leave no trace.
    b->dlg->OnMouseMove(MK_LBUTTON, CPoint(3 + 100, 29));
    EXPECT_EQ(b->window(), CRect(400, 200, 508, 258));
}

TEST_F(BoxResize, AResizedTextScalesWithTheWidthAndTakesItsNewBox)
{
    auto b = make(kAreaText, true);
    CTextDlg* dlg = b->dlg;
    int changes = 0;
    qvtx::test::ChangeCallbacks(*dlg, [&](HostCallbacks& c) {
        c.m_pfnChangeEvent = [](int, int kind, double, double, double, double, void* user) {
            *static_cast<int*>(user) += kind == 0;
            return 1;
        };
        c.m_pChangeEventUser = &changes;
    });
    drag(*b, POINT{205, 29}, 100, 0);
    EXPECT_DOUBLE_EQ(dlg->Areas().m_pTextArea->fScale, 1.5) << "300 / 200";
    const CRect w = b->window();
    EXPECT_EQ(w.Width(), dlg->Geometry().m_nTextWidth + 8) << "the window is the new text box";
    EXPECT_EQ(w.Height(), dlg->Geometry().m_nTextHeight + 8);
    EXPECT_EQ(w.left, 300) << "the edges the drag did not move stay";
    EXPECT_EQ(w.top, 200);
    EXPECT_EQ(changes, 1);
}

TEST_F(BoxResize, AResizedImageKeepsItsSizeWhenTheHostIsResized)
{
    auto b = make(kAreaImage, false);
    CTextDlg* dlg = b->dlg;
    drag(*b, POINT{205, 55}, 100, 42);
    ASSERT_EQ(b->window(), CRect(300, 200, 608, 300));
    dlg->OnLButtonUp(0, CPoint(305, 97));
    // The host keeps its size and the sizing runs again: the box is still the size the user gave.
    dlg->CalcTextWndSizeMulti(0);
    EXPECT_EQ(dlg->Geometry().m_nTextWidth, 300);
    EXPECT_EQ(dlg->Geometry().m_nTextHeight, 92);
    EXPECT_EQ(dlg->Geometry().m_bFixed, 0);
}

TEST_F(BoxResize, EachZoneShowsItsCursor)
{
    auto b = make(kAreaColorRect, true);
    struct Case {
        POINT at;
        int normal, editing;
    };
    const Case cases[] = {{{100, 29}, OCR_SIZEALL, OCR_ARROW},   {{3, 29}, OCR_SIZEWE, OCR_SIZEALL},
                          {{205, 29}, OCR_SIZEWE, OCR_SIZEALL},  {{100, 3}, OCR_SIZENS, OCR_SIZEALL},
                          {{100, 55}, OCR_SIZENS, OCR_SIZEALL},  {{3, 3}, OCR_SIZENWSE, OCR_SIZENWSE},
                          {{205, 55}, OCR_SIZENWSE, OCR_SIZENWSE}, {{205, 3}, OCR_SIZENESW, OCR_SIZENESW},
                          {{3, 55}, OCR_SIZENESW, OCR_SIZENESW}};
    for (const Case& c : cases) {
        qvtx::test::ChangeEdit(*b->dlg, [&](EditingState& e) { e.m_bEditing = 0; });
        b->dlg->OnMouseMove(0, CPoint(c.at));
        EXPECT_EQ(qvtx::win::cursorId(GetCursor()), c.normal) << c.at.x << "," << c.at.y;
        qvtx::test::ChangeEdit(*b->dlg, [&](EditingState& e) { e.m_bEditing = 1; });
        b->dlg->OnMouseMove(0, CPoint(c.at));
        EXPECT_EQ(qvtx::win::cursorId(GetCursor()), c.editing) << c.at.x << "," << c.at.y;
    }
    qvtx::test::ChangeEdit(*b->dlg, [&](EditingState& e) {
        e.m_bEditing = 0;
        e.m_bSelected = 0;
    });
    b->dlg->OnMouseMove(0, CPoint(3, 29));
    EXPECT_EQ(qvtx::win::cursorId(b->dlg->Input().m_hCursor), OCR_ARROW) << "an unselected box shows the arrow";
}

// Adds nothing to the scenario. Each test calls create() itself, since they differ in the JSON and
// in who gets the mouse callback.
class MouseScenario : public ControlScenario {};

TEST_F(MouseScenario, AVetoKeepsTheBoxStill)
{
    create(kTwoTexts);
    const int first = areaOf(kAreaText);
    const CRect r = rectOf(first);
    // The change callback now answers 0 to moves, which the control takes as a refusal.
    moveAnswer = 0;
    const POINT c = centreOf(first);
    press(c);
    moveTo(POINT{c.x + 40, c.y + 10});
    moveTo(POINT{c.x + 80, c.y + 20});
    EXPECT_EQ(rectOf(first), r);
    EXPECT_TRUE(Has(events, "change " + std::to_string(first) + " 1")) << "the host was asked";
    moveAnswer = 1;
    moveTo(POINT{c.x + 90, c.y + 20});
    release();
    // Once allowed, the box jumps the full 90 pixels from the press: the refused moves neither add
    // up nor shift the starting point.
    EXPECT_EQ(rectOf(first).left, r.left + 90);
}

TEST_F(MouseScenario, TheBoxesFollowTheHostWindow)
{
    create(kTwoTexts);
    std::vector<CRect> before;
    for (int i = 0; i < ctrl->nCount; ++i)
        before.push_back(rectOf(i));
    qvtxHostMoveWindow(host, 150, 80);
    wait(10);
    for (int i = 0; i < ctrl->nCount; ++i) {
        EXPECT_EQ(rectOf(i).left - before[i].left, 50) << i;
        EXPECT_EQ(rectOf(i).top - before[i].top, 30) << i;
    }

    std::vector<int> offsetX, offsetY;
    std::vector<double> scale;
    for (int i = 0; i < ctrl->nCount; ++i) {
        offsetX.push_back(box(i)->Geometry().m_nOffsetX);
        offsetY.push_back(box(i)->Geometry().m_nOffsetY);
        scale.push_back(box(i)->Areas().m_pTextArea->fScale);
    }
    qvtxHostResizeWindow(host, 2560, 1440);
    wait(10);
    for (int i = 0; i < ctrl->nCount; ++i) {
        EXPECT_EQ(box(i)->Geometry().m_nOffsetX, 2 * offsetX[i]) << i;
        EXPECT_EQ(box(i)->Geometry().m_nOffsetY, 2 * offsetY[i]) << i;
        EXPECT_DOUBLE_EQ(box(i)->Areas().m_pTextArea->fScale, 2 * scale[i]) << i;
        EXPECT_EQ(rectOf(i).left, 150 + 2 * offsetX[i]) << i;
    }
}

TEST_F(MouseScenario, AHostWithoutWidthIsWaitedOut)
{
    create(kTwoTexts);
    const int first = areaOf(kAreaText);
    const int offset = box(first)->Geometry().m_nOffsetX;
    const double scale = box(first)->Areas().m_pTextArea->fScale;
    qvtxHostResizeWindow(host, 0, 720);
    wait(10);
    EXPECT_EQ(box(first)->Geometry().m_nOffsetX, offset);
    EXPECT_DOUBLE_EQ(box(first)->Areas().m_pTextArea->fScale, scale);
    qvtxHostResizeWindow(host, 640, 360);
    wait(10);
    EXPECT_EQ(box(first)->Geometry().m_nOffsetX, (offset + 1) / 2) << "scaled against the frame it had";
    EXPECT_DOUBLE_EQ(box(first)->Areas().m_pTextArea->fScale, scale / 2);
}

TEST_F(MouseScenario, ADoubleClickOnVerticalTextDoesNotEnterEditing)
{
    create(R"({"name":"V","text":[{"textContent":"Down","fontName":"Liberation Sans","fontSize":40,
        "alignment":"left","vertical":1,"showRect":[0.4,0.1,0.5,0.3]}]})");
    const POINT c = centreOf(0);
    click(c);
    wait(100);
    click(c);
    EXPECT_EQ(box(0)->Edit().m_bEditing, 0);
    EXPECT_FALSE(qvtx::win::hasTimer(box(0)->m_hWnd, 1026));
}

TEST_F(MouseScenario, ACapturedDragReportsTwoButtonUps)
{
    create(kTwoTexts, true);
    const int rect = areaOf(kAreaColorRect);
    const POINT c = centreOf(rect);
    press(c);
    // The hook leaves a press on a colour rectangle to the window, which captures the mouse for
    // the drag. Without the capture there would be no second report to count.
    ASSERT_EQ(GetCapture(), box(rect)->m_hWnd);
    moveTo(POINT{c.x + 10, c.y - 5});
    // Drops the reports of the press and the move, so that the list below holds the release alone.
    events.clear();
    release();
    // The index, event 1 for the button going up, and the screen position where the drag ended.
    const std::string up = "mouse " + std::to_string(rect) + " 1 " + std::to_string(c.x + 10) + " " +
                           std::to_string(c.y - 5);
    EXPECT_EQ(events, (std::vector<std::string>{up, up})) << "the hook's release, then the window's";
}

} // namespace
