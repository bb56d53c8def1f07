// The TextParam record and the updates that run the chain: sizing, rendering, placement about the
// anchor, composition and the host's change callback.
#include "support/BoxSetup.h"
#include "support/CleanPlatformTest.h"
#include "support/TextBoxFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using qvtx::test::LogCapture;
using qvtx::test::PlainAreaOf;
using qvtx::test::TextAreaOf;
using qvtx::test::TextBox;

namespace {

class TextParamTest : public qvtx::test::CleanPlatformTest {};

TextParam Read(CTextDlg* dlg)
{
    TextParam p;
    std::memset(&p, 0, sizeof p);
    EXPECT_EQ(dlg->GetTextWndTextParam(1, &p), 1);
    return p;
}

std::u16string Text(const CTextDlg* dlg)
{
    return dlg->Areas().m_pTextArea->szText;
}

// The halving drops half a pixel for an odd width, which is why centres are compared with a
// tolerance of 1.
int CentreX(const CRect& r)
{
    return r.left + r.Width() / 2;
}

int CentreY(const CRect& r)
{
    return r.top + r.Height() / 2;
}

// The record's doubles are not 8-byte aligned, and the test macros take their arguments by
// reference: compare copies.
double Value(double packed)
{
    return packed;
}

struct Changes {
    int calls = 0;
    int index = -1;
    int kind = -1;
    double left = 0, top = 0, right = 0, bottom = 0;

    static int record(int index, int kind, double l, double t, double r, double b, void* user)
    {
        auto* c = static_cast<Changes*>(user);
        ++c->calls;
        c->index = index;
        c->kind = kind;
        c->left = l;
        c->top = t;
        c->right = r;
        c->bottom = b;
        return 1;
    }
    void watch(CTextDlg* dlg)
    {
        qvtx::test::ChangeCallbacks(*dlg, [&](HostCallbacks& c) {
            c.m_pfnChangeEvent = &Changes::record;
            c.m_pChangeEventUser = this;
        });
    }
};

} // namespace

TEST_F(TextParamTest, GetterChecksItsIndexAndRecord)
{
    TextBox box(TextAreaOf(u"Caption"));
    TextParam p;
    EXPECT_EQ(box.dlg->GetTextWndTextParam(0, &p), 0);
    EXPECT_EQ(box.dlg->GetTextWndTextParam(2, &p), 0);
    EXPECT_EQ(box.dlg->GetTextWndTextParam(1, nullptr), 0);
    EXPECT_EQ(box.dlg->GetTextWndTextParam(1, &p), 1);
}

TEST_F(TextParamTest, GetterReportsTheAreaAndTheDefaultFamily)
{
    TextArea area = TextAreaOf(u"Two\r\nlines");
    // The area's own number, 3, is what the record reports; the 1 passed to the getter only
    // selects the window.
    area.nIndex = 3;
    // An empty family name is reported as Times New Roman rather than as an empty string.
    area.szFontName[0] = 0;
    area.clrFont = 0x112233;
    area.dDuration = 4.5;
    qvtx::win::wideCopy(area.szAlignment, kNameCapacity, u"RIGHT");
    TextBox box(area);
    // The capture has to exist before the read, or the getter's log line would be missed.
    LogCapture log;
    TextParam p = Read(box.dlg);
    EXPECT_EQ(p.nType, 0);
    EXPECT_EQ(p.nIndex, 3);
    EXPECT_EQ(std::u16string(p.szText), u"Two\r\nlines");
    EXPECT_EQ(std::u16string(p.szFontName), u"Times New Roman");
    EXPECT_EQ(p.nFontSize, 48);
    EXPECT_EQ(p.clrFont, 0x112233u);
    EXPECT_EQ(Value(p.dDuration), 4.5);
    EXPECT_EQ(p.nAlignment, 2);
    EXPECT_TRUE(log.has("TextWnd GetTextWndTextParam index:1 nFontSize:48"));
}

TEST_F(TextParamTest, AlignmentNamesGiveTheirCodes)
{
    // Case is ignored, and a name that is neither centre nor right, such as "middle" or the empty
    // one, gives 0, the code for left.
    const std::pair<const char16_t*, int> cases[] = {
        {u"left", 0}, {u"Center", 1}, {u"center", 1}, {u"right", 2}, {u"middle", 0}, {u"", 0}};
    for (const auto& [name, code] : cases) {
        TextArea area = TextAreaOf(u"A");
        qvtx::win::wideCopy(area.szAlignment, kNameCapacity, name);
        TextBox box(area);
        EXPECT_EQ(Read(box.dlg).nAlignment, code);
    }
}

TEST_F(TextParamTest, AVideoAreaReportsAnImageAndLeavesTheTextFields)
{
    TextBox box(PlainAreaOf(kAreaVideo, 0.1f, 0.1f, 0.5f, 0.5f));
    TextParam p;
    std::memset(&p, 0x5A, sizeof p);
    ASSERT_EQ(box.dlg->GetTextWndTextParam(1, &p), 1);
    EXPECT_EQ(p.nType, 2);
    EXPECT_EQ(p.szText[0], 0x5A5A);
    EXPECT_EQ(p.nFontSize, 0x5A5A5A5A);
    EXPECT_EQ(p.clrRect, 0x5A5A5A5Au);
}

TEST_F(TextParamTest, RecordRoundTripsThroughGetAndUpdate)
{
    TextBox box(TextAreaOf(u"Caption"));
    TextParam p = Read(box.dlg);
    p.nFontSize = 36;
    p.clrFont = 0x0000FF;
    p.dAlpha = 0.5;
    p.nStrokeWidth = 2;
    p.clrStroke = 0x00FF00;
    p.nShadow = 1;
    p.clrShadow = 0x101010;
    p.bBold = 1;
    p.bItalic = 1;
    p.bUnderline = 1;
    p.nAlignment = 2;
    p.bUseBackClr = 1;
    p.clrBack = 0x202020;
    p.dBackColorAlpha = 0.25;
    p.nMotion = 4;
    p.dMotionTime = 1.5;
    p.dDelay = 0.75;
    std::memset(p.szText, 0, sizeof p.szText);
    std::memset(p.szFontName, 0, sizeof p.szFontName);
    qvtx::win::wideCopy(p.szText, kTextCapacity, u"New text");
    qvtx::win::wideCopy(p.szFontName, kNameCapacity, u"DejaVu Sans");
    ASSERT_EQ(box.dlg->UpdateTextWndTextParam(7, &p), 1) << "the index is not looked at";
    TextParam back = Read(box.dlg);
    back.nIndex = p.nIndex;
    EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
    EXPECT_EQ(std::u16string(box.dlg->Areas().m_pTextArea->szAlignment), u"right");
}

TEST_F(TextParamTest, UnknownAlignmentIsStoredAsLeft)
{
    TextBox box(TextAreaOf(u"Caption"));
    TextParam p = Read(box.dlg);
    p.nAlignment = 5;
    ASSERT_EQ(box.dlg->UpdateTextWndTextParam(1, &p), 1);
    EXPECT_EQ(std::u16string(box.dlg->Areas().m_pTextArea->szAlignment), u"left");
}

TEST_F(TextParamTest, DurationAndFadesCannotBeChanged)
{
    TextArea area = TextAreaOf(u"Caption");
    area.dDuration = 3.0;
    area.dFadeInTime = 0.5;
    area.dFadeOutTime = 0.25;
    TextBox box(area);
    TextParam p = Read(box.dlg);
    p.dDuration = 9.0;
    p.dFadeInTime = 9.0;
    p.dFadeOutTime = 9.0;
    ASSERT_EQ(box.dlg->UpdateTextWndTextParam(1, &p), 1);
    TextParam back = Read(box.dlg);
    EXPECT_EQ(Value(back.dDuration), 3.0);
    EXPECT_EQ(Value(back.dFadeInTime), 0.5);
    EXPECT_EQ(Value(back.dFadeOutTime), 0.25);
}

TEST_F(TextParamTest, UnterminatedStringsAreTakenUpToTheirCapacity)
{
    TextBox box(TextAreaOf(u"Caption", 12));
    TextParam p = Read(box.dlg);
    for (auto& c : p.szText)
        c = u'a';
    for (auto& c : p.szFontName)
        c = u'b';
    p.nFontSize = 12;
    box.dlg->UpdateTextWndTextParam(1, &p);
    EXPECT_EQ(Text(box.dlg), std::u16string(1023, u'a'));
    EXPECT_EQ(std::u16string(box.dlg->Areas().m_pTextArea->szFontName), std::u16string(63, u'b'));
}

TEST_F(TextParamTest, AColourRectangleTakesItsColourOnly)
{
    TextBox box(PlainAreaOf(kAreaColorRect, 0.1f, 0.1f, 0.5f, 0.5f));
    TextParam p = Read(box.dlg);
    p.clrRect = 0x00FF00;
    p.nFontSize = 99;
    qvtx::win::wideCopy(p.szText, kTextCapacity, u"ignored");
    CRect before = box.window();
    ASSERT_EQ(box.dlg->UpdateTextWndTextParam(1, &p), 1);
    EXPECT_EQ(box.dlg->Areas().m_pTextArea->clrRect, 0x00FF00u);
    EXPECT_EQ(box.dlg->Areas().m_pTextArea->nFontSize, 0);
    EXPECT_EQ(box.dlg->Areas().m_pTextArea->szText[0], 0);
    EXPECT_EQ(box.window(), before) << "a non-text area keeps its place";
}

TEST_F(TextParamTest, FontSizeZeroFitsTheTextAgain)
{
    TextBox box(TextAreaOf(u"Caption"));
    TextParam p = Read(box.dlg);
    p.nFontSize = 0;
    ASSERT_EQ(box.dlg->UpdateTextWndTextParam(1, &p), 1);
    EXPECT_GT(box.dlg->Areas().m_pTextArea->nFontSize, 0);
}

TEST_F(TextParamTest, AGrowingTextKeepsItsAnchorCentreAndTop)
{
    TextBox box(TextAreaOf(u"Caption"));
    Changes changes;
    changes.watch(box.dlg);
    CRect before = box.window();
    ASSERT_EQ(box.dlg->UpdateText(1, u"A much longer caption"), 1);
    CRect after = box.window();
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_NEAR(CentreX(after), CentreX(before), 1);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(box.dlg->Geometry().m_nOffsetX, after.left);
    EXPECT_EQ(box.dlg->Geometry().m_nOffsetY, after.top);

    ASSERT_EQ(changes.calls, 1);
    EXPECT_EQ(changes.kind, 0);
    double l, t, r, b;
    box.dlg->GetShowRect(&l, &t, &r, &b);
    EXPECT_EQ(changes.left, l);
    EXPECT_EQ(changes.top, t);
    EXPECT_EQ(changes.right, r);
    EXPECT_EQ(changes.bottom, b);
}

TEST_F(TextParamTest, ANewAlignmentReanchorsTheBoxWhereItIs)
{
    TextBox box(TextAreaOf(u"Caption"));
    // The box was dragged without its anchor being updated.
    CRect start = box.window();
    box.dlg->MoveWindow(start.left + 200, start.top + 40, start.Width(), start.Height(), TRUE);
    CRect moved = box.window();

    TextParam same = Read(box.dlg);
    ASSERT_EQ(box.dlg->UpdateTextWndTextParam(1, &same), 1);
    EXPECT_NEAR(CentreX(box.window()), CentreX(start), 1) << "the same alignment keeps the old anchor";

    box.dlg->MoveWindow(moved.left, moved.top, moved.Width(), moved.Height(), TRUE);
    TextParam left = Read(box.dlg);
    left.nAlignment = 0;
    ASSERT_EQ(box.dlg->UpdateTextWndTextParam(1, &left), 1);
    EXPECT_NEAR(CentreX(box.window()), CentreX(moved), 1) << "a new alignment anchors the box where it is";
    EXPECT_EQ(box.window().top, moved.top);
}

TEST_F(TextParamTest, VerticalTextIsCentredVerticallyOnItsAnchor)
{
    TextArea area = TextAreaOf(u"Tall");
    area.bVertical = 1;
    TextBox box(area);
    CRect before = box.window();
    ASSERT_EQ(box.dlg->UpdateText(1, u"Taller text"), 1);
    CRect after = box.window();
    EXPECT_GT(after.Height(), before.Height());
    EXPECT_EQ(after.left, before.left);
    EXPECT_NEAR(CentreY(after), CentreY(before), 1);
}

TEST_F(TextParamTest, TheTwoUpdatesRoundTheAnchorDifferently)
{
    TextBox box(TextAreaOf(u"Caption"));
    CTextDlg* dlg = box.dlg;
    ASSERT_EQ(dlg->UpdateText(1, u"Caption"), 1);
    const int w = dlg->Geometry().m_nTextWidth + dlg->Geometry().m_nHandleSize;
    // An anchor 0.7 pixels past a whole pixel.
    const float anchor = (400 + 0.7f) / dlg->Geometry().m_video.width;
    const int origin = dlg->Geometry().m_video.left;

    qvtx::test::ChangeGeometry(*dlg, [&](BoxGeometry& g) { g.m_fCenterX = anchor; });
    ASSERT_EQ(dlg->UpdateText(1, u"Caption"), 1);
    const int single = static_cast<int>(static_cast<float>(dlg->Geometry().m_video.width) * anchor - static_cast<float>(w / 2) +
                                        static_cast<float>(origin));
    EXPECT_EQ(box.window().left, single);

    qvtx::test::ChangeGeometry(*dlg, [&](BoxGeometry& g) { g.m_fCenterX = anchor; });
    TextParam p = Read(dlg);
    ASSERT_EQ(dlg->UpdateTextWndTextParam(1, &p), 1);
    const double product = static_cast<float>(dlg->Geometry().m_video.width) * anchor;
    EXPECT_EQ(box.window().left, static_cast<int>(product - w * 0.5 + 0.5 + origin));
}

TEST_F(TextParamTest, UpdateTextLengthLimit)
{
    // Small enough that 1023 units on one line stay within the widest box a window may have.
    TextBox box(TextAreaOf(u"Caption", 12));
    std::u16string longest(1023, u'x');
    EXPECT_EQ(box.dlg->UpdateText(1, longest.c_str()), 1);
    EXPECT_EQ(Text(box.dlg), longest);

    LogCapture log;
    std::u16string tooLong(1024, u'y');
    EXPECT_EQ(box.dlg->UpdateText(1, tooLong.c_str()), 0);
    EXPECT_EQ(Text(box.dlg), longest);
    EXPECT_TRUE(log.has("UpdateText More than max length"));
}

TEST_F(TextParamTest, UpdateTextWhiteSpaceRule)
{
    const std::pair<const char16_t*, std::u16string> cases[] = {
        {u"  ab", u"  ab"},
        {u"   ", u""},
        {u" \r\n\t\r\n", u""},
        {u"\u3000", u""},
        {u"\r\nab", u"\r\nab"},
        {nullptr, u""},
    };
    for (const auto& [text, stored] : cases) {
        TextBox box(TextAreaOf(u"Caption"));
        CRect before = box.window();
        EXPECT_EQ(box.dlg->UpdateText(1, text), 1);
        EXPECT_EQ(Text(box.dlg), stored);
        if (stored.empty()) {
            EXPECT_EQ(box.window().Width(), before.Width()) << "an emptied box keeps its size";
        }
    }
}

TEST_F(TextParamTest, UpdateTextRefusesOtherAreasAndIndexes)
{
    TextBox rect(PlainAreaOf(kAreaColorRect, 0.1f, 0.1f, 0.5f, 0.5f));
    EXPECT_EQ(rect.dlg->UpdateText(1, u"x"), 0);
    TextBox text(TextAreaOf(u"Caption"));
    EXPECT_EQ(text.dlg->UpdateText(0, u"x"), 0);
    EXPECT_EQ(text.dlg->UpdateText(2, u"x"), 0);
    EXPECT_EQ(Text(text.dlg), u"Caption");
}

TEST_F(TextParamTest, SetVerticalLaysTheBoxOutOnceForEachChange)
{
    TextBox box(TextAreaOf(u"Caption"));
    Changes changes;
    changes.watch(box.dlg);
    CRect flat = box.window();
    ASSERT_GT(flat.Width(), flat.Height());

    EXPECT_EQ(box.dlg->SetVertical(1), 1);
    CRect upright = box.window();
    EXPECT_EQ(box.dlg->Areas().m_pTextArea->bVertical, 1);
    EXPECT_GT(upright.Height(), upright.Width());
    EXPECT_EQ(Text(box.dlg), u"Caption");
    EXPECT_EQ(changes.calls, 1);

    EXPECT_EQ(box.dlg->SetVertical(1), 1);
    EXPECT_EQ(box.window(), upright);
    EXPECT_EQ(changes.calls, 1) << "a second request changes nothing";
}

TEST_F(TextParamTest, SetVerticalStartsFromTheWindowNotTheTemplate)
{
    TextArea area = TextAreaOf(u"Tall");
    area.bVertical = 1;
    TextBox box(area);
    CRect before = box.window();
    EXPECT_EQ(box.dlg->SetVertical(0), 1);
    EXPECT_EQ(box.dlg->Areas().m_pTextArea->bVertical, 1);
    EXPECT_EQ(box.window(), before);
}
