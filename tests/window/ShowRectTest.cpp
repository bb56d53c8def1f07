// Scale, angle and show rectangle of a box, in fractions of the video frame.
#include "support/BoxSetup.h"
#include "support/CleanPlatformTest.h"
#include "support/TextBoxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using qvtx::test::PlainAreaOf;
using qvtx::test::TextAreaOf;
using qvtx::test::TextBox;

namespace {

// Checks how turning, scaling and resizing a box change its window, and how that window is
// reported as fractions of the video frame. A test builds a TextBox, calls the dialog's update
// methods, and compares the window, the layered picture, the follow offsets or the fractions with
// values worked out here or read before the call. A text of 200 by 50 has a window of 208 by 58
// while upright and a square of 214 once turned, so expectations share the handle margin of 8.
// Refused calls must return 0 and leave the box as it was.
class ShowRectTest : public qvtx::test::CleanPlatformTest {};

// The centre comes back in left and top; right and bottom are zero and carry nothing. Halving is
// integer division, so an odd size puts the centre up to half a pixel low, which is why callers
// allow a difference of 1.
CRect Centred(const CRect& r)
{
    return CRect(r.left + r.Width() / 2, r.top + r.Height() / 2, 0, 0);
}

// A box as the host and the user meet it: its window and the picture it shows, what the host is
// told of its rectangle, the offsets the host-follow timer places it by, and the zone under a point.
struct Seen {
    CRect window;
    std::vector<std::uint32_t> picture;
    // Left, top, right, bottom, as GetShowRect2 fills them.
    double showRect2[4];
    int offsetX, offsetY;
    int zone;

    // The fractions are compared exactly, without a tolerance: two boxes in the same state must
    // have gone through the same arithmetic.
    bool operator==(const Seen& o) const
    {
        return window == o.window && picture == o.picture && offsetX == o.offsetX && offsetY == o.offsetY &&
               zone == o.zone && std::equal(showRect2, showRect2 + 4, o.showRect2);
    }
};

// Leaves out the picture and the right and bottom fractions, so two states that differ only there
// print the same text although they compare unequal.
std::string Describe(const Seen& s)
{
    return "window " + std::to_string(s.window.left) + "," + std::to_string(s.window.top) + "," +
           std::to_string(s.window.right) + "," + std::to_string(s.window.bottom) + " offsets " +
           std::to_string(s.offsetX) + "," + std::to_string(s.offsetY) + " zone " + std::to_string(s.zone) +
           " show rect " + std::to_string(s.showRect2[0]) + "," + std::to_string(s.showRect2[1]);
}

// The box of "Caption" after the host gave it these angles in turn.
Seen AfterAngles(const std::vector<int>& angles)
{
    TextBox box(TextAreaOf(u"Caption"));
    box.setBox(300, 200, 200, 50);
    EXPECT_EQ(box.dlg->UpdateTextWndLayer(), 1);
    for (int angle : angles)
        EXPECT_EQ(box.dlg->UpdateAngle(angle), 1) << angle;
    Seen seen;
    seen.window = box.window();
    seen.picture = qvtx::win::Desktop::instance().find(box.dlg->GetSafeHwnd())->layered.copy().pixels;
    box.dlg->GetShowRect2(&seen.showRect2[0], &seen.showRect2[1], &seen.showRect2[2], &seen.showRect2[3]);
    seen.offsetX = box.dlg->Geometry().m_nOffsetX;
    seen.offsetY = box.dlg->Geometry().m_nOffsetY;
    seen.zone = box.dlg->CheckMouseStaus(POINT{12, 30});
    return seen;
}

} // namespace

// Each list of angles is run on a fresh box and must end in the same state as a list without
// negative angles. A negative angle after a turn acts like 0, and one given to an upright box acts
// like no call.
TEST_F(ShowRectTest, ANegativeAngleLeavesTheBoxUprightAndEndsATurn)
{
    struct Case {
        std::vector<int> angles;
        std::vector<int> sameAs;
    };
    // The first case checks that a later 30 turns the box again after the negative angle. In the
    // fifth, -400 is beyond a full circle and still counts as negative. In the last, a second
    // negative angle must change nothing more.
    const Case cases[] = {
        {{30, 0, -30, 30}, {30, 0, 30}},
        {{30, -30}, {30, 0}},
        {{-30}, {}},
        {{-30, 45}, {45}},
        {{45, -400}, {45, 0}},
        {{30, -30, -60}, {30, 0}},
    };
    for (const Case& c : cases) {
        const Seen seen = AfterAngles(c.angles);
        const Seen expected = AfterAngles(c.sameAs);
        EXPECT_TRUE(seen == expected) << "after " << ::testing::PrintToString(c.angles) << ": " << Describe(seen)
                                      << "; after " << ::testing::PrintToString(c.sameAs) << ": "
                                      << Describe(expected);
    }
}

TEST_F(ShowRectTest, ShowRect2OfAnUprightBoxIsItsWindow)
{
    TextBox box(TextAreaOf(u"Caption"));
    box.setBox(300, 200, 200, 50);
    ASSERT_EQ(box.dlg->UpdateAngle(-30), 1);
    EXPECT_EQ(box.dlg->Geometry().m_nAngle, -30) << "the host's angle is kept";
    double plain[4], upright[4];
    box.dlg->GetShowRect(&plain[0], &plain[1], &plain[2], &plain[3]);
    box.dlg->GetShowRect2(&upright[0], &upright[1], &upright[2], &upright[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(upright[i], plain[i]) << i;
}

TEST_F(ShowRectTest, ATurnedBoxStaysPutWhicheverUpdateRanLast)
{
    TextBox box(TextAreaOf(u"Caption"));
    ASSERT_EQ(box.dlg->UpdateAngle(30), 1);
    ASSERT_EQ(box.dlg->SetScale(1.5f), 1);
    // The text box is drawn one to one in the middle of the square.
    RECT inner{};
    box.dlg->GetInnerRect(&inner);
    EXPECT_EQ(inner.right - inner.left, box.dlg->Geometry().m_nTextWidth);
    EXPECT_EQ(inner.bottom - inner.top, box.dlg->Geometry().m_nTextHeight);
    const CRect window = box.window();
    const std::vector<std::uint32_t> picture =
        qvtx::win::Desktop::instance().find(box.dlg->GetSafeHwnd())->layered.copy().pixels;

    // The same box through every other path of the update chain.
    const std::u16string text = box.dlg->Areas().m_pTextArea->szText;
    TextParam param{};
    ASSERT_EQ(box.dlg->GetTextWndTextParam(1, &param), 1);
    const std::vector<std::pair<const char*, std::function<int()>>> updates = {
        {"text update", [&] { return box.dlg->UpdateText(1, text.c_str()); }},
        {"parameter update", [&] { return box.dlg->UpdateTextWndTextParam(1, &param); }},
        {"same scale", [&] { return box.dlg->SetScale(1.5f); }},
    };
    for (const auto& [what, update] : updates) {
        ASSERT_EQ(update(), 1) << what;
        EXPECT_EQ(box.window(), window) << what;
        RECT after{};
        box.dlg->GetInnerRect(&after);
        EXPECT_EQ(CRect(after), CRect(inner)) << what;
        EXPECT_EQ(qvtx::win::Desktop::instance().find(box.dlg->GetSafeHwnd())->layered.copy().pixels, picture) << what;
    }
}

TEST_F(ShowRectTest, AnglesAreTakenModulo360WithTheirSign)
{
    struct Case {
        int angle;
        int stored;
        int side;  // of the square window, 0 when the window keeps its upright size
    };
    const Case cases[] = {{360, 0, 0}, {720, 0, 0}, {370, 10, 214}, {-30, -30, 0}, {-400, -40, 0}};
    for (const Case& c : cases) {
        TextBox box(TextAreaOf(u"Caption"));
        box.setBox(300, 200, 200, 50);
        EXPECT_EQ(box.dlg->UpdateAngle(c.angle), 1);
        EXPECT_EQ(box.dlg->Geometry().m_nAngle, c.stored) << c.angle;
        CRect w = box.window();
        if (c.side) {
            EXPECT_EQ(w.Width(), c.side) << c.angle;
            EXPECT_EQ(w.Height(), c.side) << c.angle;
        } else {
            EXPECT_EQ(w, CRect(300, 200, 508, 258)) << c.angle;
        }
    }
}

TEST_F(ShowRectTest, RotatingThereAndBackKeepsSizeCentreAndOffsets)
{
    TextBox box(TextAreaOf(u"Caption"));
    box.setBox(300, 200, 200, 50);
    CRect start = box.window();

    box.dlg->UpdateAngle(45);
    CRect square = box.window();
    EXPECT_EQ(square.Width(), 214);
    EXPECT_EQ(square.Height(), 214);
    EXPECT_NEAR(Centred(square).left, Centred(start).left, 1);
    EXPECT_NEAR(Centred(square).top, Centred(start).top, 1);
    EXPECT_DOUBLE_EQ(box.dlg->Geometry().m_dInsetX, 6.0 / 412.0);
    EXPECT_DOUBLE_EQ(box.dlg->Geometry().m_dInsetY, 156.0 / 412.0);
    EXPECT_EQ(box.dlg->Geometry().m_nOffsetX, square.left);
    EXPECT_EQ(box.dlg->Geometry().m_nOffsetY, square.top);
    EXPECT_TRUE(IsWindowVisible(box.dlg->GetSafeHwnd()));

    box.dlg->UpdateAngle(0);
    EXPECT_EQ(box.dlg->Geometry().m_nAngle, 0);
    CRect back = box.window();
    EXPECT_EQ(back.Width(), 208);
    EXPECT_EQ(back.Height(), 58);
    EXPECT_NEAR(back.left, start.left, 1);
    EXPECT_NEAR(back.top, start.top, 1);
    // The host-follow timer places the window from its offsets: they must match where it is.
    EXPECT_EQ(box.dlg->Geometry().m_nOffsetX, back.left);
    EXPECT_EQ(box.dlg->Geometry().m_nOffsetY, back.top);
}

TEST_F(ShowRectTest, OneRotatedAngleToAnotherChangesNoGeometry)
{
    TextBox box(TextAreaOf(u"Caption"));
    box.setBox(300, 200, 200, 50);
    box.dlg->UpdateAngle(30);
    CRect square = box.window();
    box.dlg->UpdateAngle(60);
    EXPECT_EQ(box.dlg->Geometry().m_nAngle, 60);
    EXPECT_EQ(box.window(), square);
}

TEST_F(ShowRectTest, AWindowCoveringTheFrameIsTheWholeFrame)
{
    TextBox box(TextAreaOf(u"Caption"));
    const CRect v = box.dlg->Geometry().m_video.Screen();
    box.dlg->MoveWindow(v.left, v.top, v.Width(), v.Height(), TRUE);
    double l = -1, t = -1, r = -1, b = -1;
    EXPECT_EQ(box.dlg->GetShowRect(&l, &t, &r, &b), 1);
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(r, 1.0);
    EXPECT_EQ(b, 1.0);
    EXPECT_EQ(box.dlg->GetShowRect(nullptr, &t, nullptr, nullptr), 1) << "null pointers are skipped";
}

TEST_F(ShowRectTest, ShowRectOfARotatedBoxIsItsUprightBox)
{
    TextBox box(TextAreaOf(u"Caption"));
    box.setBox(300, 200, 200, 50);
    box.dlg->UpdateAngle(45);
    qvtx::test::LogCapture log;
    double l, t, r, b;
    box.dlg->GetShowRect2(&l, &t, &r, &b);
    CRect w = box.window();
    const CRect& v = box.dlg->Geometry().m_video.Screen();
    int left = w.left + w.Width() / 2 - 100 - 8, top = w.top + w.Height() / 2 - 25 - 8;
    EXPECT_DOUBLE_EQ(l, (left - v.left) / double(v.Width()));
    EXPECT_DOUBLE_EQ(r, (left + 208 - v.left) / double(v.Width()));
    EXPECT_DOUBLE_EQ(t, (top - v.top) / double(v.Height()));
    EXPECT_DOUBLE_EQ(b, (top + 58 - v.top) / double(v.Height()));
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0].rfind("GetShowRect index:0 rect ", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find("m_nTextWidth:200 m_nTextHeight:50"), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.lines[1].rfind("GetShowRect index:0 rect2 ", 0), 0u) << log.lines[1];

    double ol, ot, orr, ob;
    box.dlg->GetShowRectOf(w, &ol, &ot, &orr, &ob);
    EXPECT_EQ(std::make_tuple(ol, ot, orr, ob), std::make_tuple(l, t, r, b));
}

TEST_F(ShowRectTest, SetShowRectRefitsTheFontOnlyBeyondTheTolerance)
{
    struct Case {
        int extra;
        bool refit;
    };
    for (const Case c : {Case{8, false}, Case{-10, false}, Case{11, true}, Case{-11, true}}) {
        TextBox box(TextAreaOf(u"Caption"));
        CTextDlg* dlg = box.dlg;
        const CRect& v = dlg->Geometry().m_video.Screen();
        const int w = dlg->Geometry().m_nTextWidth, fontSize = dlg->Areas().m_pTextListResult->nFontSize;
        // Requested: the window 'extra' pixels wider than the box plus handles, same height.
        const int x = v.left + 100, y = v.top + 80;
        const int cx = w + dlg->Geometry().m_nHandleSize + c.extra, cy = dlg->Geometry().m_nTextHeight + dlg->Geometry().m_nHandleSize;
        EXPECT_EQ(dlg->SetShowRect((x - v.left) / double(v.Width()), (y - v.top) / double(v.Height()),
                                   (x + cx - v.left) / double(v.Width()), (y + cy - v.top) / double(v.Height())),
                  1);
        if (!c.refit) {
            EXPECT_EQ(dlg->Areas().m_pTextArea->nFontSize, 48) << c.extra;
            EXPECT_EQ(box.window(), CRect(x, y, x + cx, y + cy)) << c.extra;
        } else {
            EXPECT_EQ(dlg->Areas().m_pTextArea->nFontSize, static_cast<int>(std::abs(w + c.extra) / double(w) * fontSize))
                << c.extra;
            CRect r = box.window();
            EXPECT_EQ(r.Width(), dlg->Geometry().m_nTextWidth + 8) << c.extra;
            EXPECT_EQ(r.Height(), dlg->Geometry().m_nTextHeight + 8) << c.extra;
        }
        EXPECT_EQ(dlg->Geometry().m_nOffsetX, box.window().left);
        EXPECT_EQ(dlg->Geometry().m_nOffsetY, box.window().top);
    }
}

TEST_F(ShowRectTest, ARefittedBoxIsCentredInALargerRequest)
{
    TextBox box(TextAreaOf(u"Caption"));
    CTextDlg* dlg = box.dlg;
    const CRect& v = dlg->Geometry().m_video.Screen();
    // Twice as wide and four times as high as the box: the height stays larger than the refit.
    const int cx = 2 * dlg->Geometry().m_nTextWidth + 8, cy = 4 * dlg->Geometry().m_nTextHeight;
    dlg->SetShowRect(0.25, 0.25, 0.25 + cx / double(v.Width()), 0.25 + cy / double(v.Height()));
    CRect r = box.window();
    const int x = static_cast<int>(v.Width() * 0.25 + 0.5 + v.left);
    const int y = static_cast<int>(v.Height() * 0.25 + 0.5 + v.top);
    EXPECT_EQ(r.left, x + (cx - r.Width()) / 2);
    EXPECT_EQ(r.top, y + (cy - r.Height()) / 2);
}

TEST_F(ShowRectTest, AColourRectangleTakesExactlyTheRequestedRectangle)
{
    TextBox box(PlainAreaOf(kAreaColorRect, 0.1f, 0.1f, 0.5f, 0.5f));
    const CRect& v = box.dlg->Geometry().m_video.Screen();
    box.dlg->SetShowRect(0.2, 0.3, 0.7, 0.6);
    auto at = [](double f, int size, int origin) { return static_cast<int>(size * f + 0.5 + origin); };
    const int x = at(0.2, v.Width(), v.left), y = at(0.3, v.Height(), v.top);
    const int cx = static_cast<int>(0.5 * v.Width() + 0.5), cy = static_cast<int>((0.6 - 0.3) * v.Height() + 0.5);
    EXPECT_EQ(box.window(), CRect(x, y, x + cx, y + cy));
}

TEST_F(ShowRectTest, SetScaleOnAnImageIsRefusedButKeepsTheValue)
{
    TextBox box(PlainAreaOf(kAreaImage, 0.1f, 0.1f, 0.5f, 0.5f));
    CRect before = box.window();
    EXPECT_EQ(box.dlg->SetScale(1.5f), 0);
    EXPECT_EQ(box.dlg->Areas().m_pTextArea->fScale, 1.5) << "the value stays stored";
    EXPECT_EQ(box.window(), before);
}

TEST_F(ShowRectTest, SetScaleKeepsTheAnchorAndReportsTheNewRectangle)
{
    TextBox box(TextAreaOf(u"Caption"));
    struct Report {
        int calls = 0;
        int kind = -1;
        double left = 0, right = 0;
    } report;
    qvtx::test::ChangeCallbacks(*box.dlg, [&](HostCallbacks& c) {
        c.m_pfnChangeEvent = [](int, int kind, double l, double, double r, double, void* user) {
            auto* rep = static_cast<Report*>(user);
            ++rep->calls;
            rep->kind = kind;
            rep->left = l;
            rep->right = r;
            return 1;
        };
        c.m_pChangeEventUser = &report;
    });
    CRect before = box.window();
    ASSERT_EQ(box.dlg->SetScale(2.0f), 1);
    CRect after = box.window();
    EXPECT_GT(after.Width(), before.Width() * 3 / 2);
    EXPECT_NEAR(after.left + after.Width() / 2, before.left + before.Width() / 2, 1) << "horizontal centre kept";
    EXPECT_EQ(after.top, before.top) << "top kept";
    EXPECT_EQ(report.calls, 1);
    EXPECT_EQ(report.kind, 0);
    double l, t, r, b;
    box.dlg->GetShowRect(&l, &t, &r, &b);
    EXPECT_EQ(report.left, l);
    EXPECT_EQ(report.right, r);
}

// A vertical box swaps the anchor: its left edge and vertical centre stay, where a horizontal one
// keeps its top and horizontal centre. No setBox comes first, so the anchor has to be right from
// creation.
TEST_F(ShowRectTest, AVerticalBoxScaledBeforeAnyMoveStaysWhereItIs)
{
    TextArea area = TextAreaOf(u"Tall");
    area.bVertical = 1;
    TextBox box(area);
    CRect before = box.window();
    ASSERT_EQ(box.dlg->SetScale(2.0f), 1);
    CRect after = box.window();
    EXPECT_EQ(after.left, before.left) << "left kept";
    EXPECT_NEAR(after.top + after.Height() / 2, before.top + before.Height() / 2, 1) << "vertical centre kept";
}

TEST_F(ShowRectTest, ScalingARotatedBoxKeepsItsSquareCentred)
{
    TextBox box(TextAreaOf(u"Caption"));
    box.dlg->UpdateAngle(30);
    CRect before = box.window();
    ASSERT_EQ(box.dlg->SetScale(1.5f), 1);
    CRect after = box.window();
    const int d = static_cast<int>(std::sqrt(double(box.dlg->Geometry().m_nTextWidth) * box.dlg->Geometry().m_nTextWidth +
                                             double(box.dlg->Geometry().m_nTextHeight) * box.dlg->Geometry().m_nTextHeight));
    EXPECT_EQ(after.Width(), d + 8);
    EXPECT_EQ(after.Height(), d + 8);
    EXPECT_NEAR(after.left + after.Width() / 2, before.left + before.Width() / 2, 1);
    EXPECT_NEAR(after.top + after.Height() / 2, before.top + before.Height() / 2, 1);
}

TEST_F(ShowRectTest, AWindowOfAnImageOnlyControlStaysHiddenWhileItTurns)
{
    TextBox box(TextAreaOf(u"Caption"), 1280, 720, 16.0 / 9.0, false);
    box.dlg->ShowWindow(SW_HIDE);
    box.dlg->UpdateAngle(45);
    EXPECT_FALSE(IsWindowVisible(box.dlg->GetSafeHwnd()));
    // Equal sides prove that the turn took place although the window stayed hidden.
    EXPECT_EQ(box.window().Width(), box.window().Height());
    box.dlg->UpdateAngle(0);
    EXPECT_FALSE(IsWindowVisible(box.dlg->GetSafeHwnd()));
}

TEST_F(ShowRectTest, ABoxWhoseSquareCannotBeDrawnIsNotTurned)
{
    TextBox box(TextAreaOf(u"Caption"));
    // Its diagonal square would hold more pixels than any picture may.
    box.setBox(10, 10, 12000, 200);
    const CRect before = box.window();
    EXPECT_EQ(box.dlg->UpdateAngle(30), 0);
    EXPECT_EQ(box.dlg->Geometry().m_nAngle, 0);
    EXPECT_EQ(box.window(), before);
}

TEST_F(ShowRectTest, FailedScalesAndRefitsLeaveTheBoxAsItWas)
{
    TextBox box(TextAreaOf(u"Caption"));
    const CRect window = box.window();
    const int fontSize = box.dlg->Areas().m_pTextArea->nFontSize;
    EXPECT_EQ(box.dlg->SetScale(1000.0f), 0);
    EXPECT_EQ(box.dlg->Areas().m_pTextArea->fScale, 1.0);
    EXPECT_EQ(box.window(), window);
    EXPECT_EQ(box.dlg->SetShowRect(0, 0, 1e9, 1e9), 0);
    EXPECT_EQ(box.dlg->Areas().m_pTextArea->nFontSize, fontSize);
    EXPECT_EQ(box.window(), window);
    EXPECT_EQ(box.dlg->SetScale(1.5f), 1) << "the box still works";
}
