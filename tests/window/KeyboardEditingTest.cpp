// Keyboard editing in a whole control: what typing does to the text and caret, and what the host
// is told, in order.
#include "window/ControlScenario.h"

using namespace qvtx::test;

namespace {

class KeyboardEditing : public FirstTextScenario {
protected:
    // Double-clicks the first box to edit it, with the caret put at `caret`.
    void edit(int caret)
    {
        const POINT c = centreOf(first);
        click(c);
        wait(100);
        click(c);
        ASSERT_EQ(box(first)->Edit().m_bEditing, 1);
        TextWndUpdateCurSel(ctrl, first, caret);
        events.clear();
    }
};

TEST_F(KeyboardEditing, ATypedCharacterChangesTheTextAndTellsTheHostInOrder)
{
    edit(1);
    type(u"x");
    EXPECT_EQ(textOf(first), u"Fxirst");
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 2);
    EXPECT_EQ(box(first)->Edit().m_bCaretShow, 1);
    // The text update reports the new box itself; then the text, then the box once more.
    EXPECT_EQ(events, (std::vector<std::string>{"change " + i() + " 0", "text " + i() + " Fxirst", "change " + i() + " 0"}));
    EXPECT_TRUE(qvtx::win::hasTimer(box(first)->m_hWnd, 1026));
}

TEST_F(KeyboardEditing, EveryCharacterRestartsTheCaretBlink)
{
    const struct {
        std::u16string ch;
        const char* what;
    } cases[] = {
        {u"x", "a typed character"},
        {std::u16string(1, u'\0'), "a NUL, which is not typed"},
        {u"\xDC00", "the second half of a pair without its first"},
        {u"\xD800", "the first half of a pair, waiting for its second"},
    };
    edit(2);
    for (const auto& c : cases) {
        // A typed character first starts the blink afresh.
        type(u"y");
        wait(300);
        const std::u16string text = textOf(first);
        type(c.ch);
        const int shown = box(first)->Edit().m_bCaretShow;
        wait(300);
        EXPECT_EQ(box(first)->Edit().m_bCaretShow, shown) << c.what << ": the blink is 500 ms from the character";
        wait(250);
        EXPECT_NE(box(first)->Edit().m_bCaretShow, shown) << c.what;
        if (c.ch != u"x") {
            EXPECT_EQ(textOf(first), text) << c.what;
        }
    }
}

TEST_F(KeyboardEditing, KeysTypeEnterBackspaceAndPunctuation)
{
    edit(5);
    key(VK_RETURN);
    EXPECT_EQ(textOf(first), u"First\r\n");
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 7);
    type(u"50% off, don't");
    EXPECT_EQ(textOf(first), u"First\r\n50% off, don't");
    for (int n = 0; n < 14; ++n)
        key(VK_BACK);
    key(VK_BACK);
    EXPECT_EQ(textOf(first), u"First");
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 5);
    EXPECT_EQ(box(first)->Areas().m_arrLines.GetSize(), 1);
}

TEST_F(KeyboardEditing, BackspaceAtTheStartRemovesNothingButStillTellsTheHost)
{
    edit(0);
    key(VK_BACK);
    EXPECT_EQ(textOf(first), u"First");
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 0);
    EXPECT_TRUE(Has(events, "text " + i() + " First"));
}

TEST_F(KeyboardEditing, ACharacterOutsideTheBasicPlaneIsTypedWhole)
{
    edit(5);
    type(u"\U0001F600");
    EXPECT_EQ(textOf(first), u"First\U0001F600");
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 7);
    std::vector<std::string> texts;
    for (const auto& e : events)
        if (e.rfind("text ", 0) == 0)
            texts.push_back(e);
    EXPECT_EQ(texts, (std::vector<std::string>{"text " + i() + " First\xF0\x9F\x98\x80"})) << "one edit, never half";
    key(VK_LEFT);
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 5) << "the caret steps over the pair";
    key(VK_BACK);
    EXPECT_EQ(textOf(first), u"Firs\U0001F600");
}

TEST_F(KeyboardEditing, AFullTextRefusesAnotherCharacter)
{
    // 1023 units in lines short enough to draw.
    std::u16string full;
    while (full.size() + 41 <= 1023)
        full += std::u16string(39, u'a') + u"\r\n";
    full += std::u16string(1023 - full.size(), u'a');
    ASSERT_EQ(full.size(), 1023u);
    ASSERT_EQ(TextWndUpdateText(ctrl, first, full.c_str()), 1);
    edit(10);
    type(u"b");
    EXPECT_EQ(textOf(first), full);
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 10);
    EXPECT_TRUE(events.empty());
    key(VK_BACK);
    EXPECT_EQ(std::u16string(textOf(first)).size(), 1022u);
}

TEST_F(KeyboardEditing, TypingWithoutACaretAppendsAtTheEnd)
{
    click(centreOf(first));
    ASSERT_EQ(GetFocus(), box(first)->m_hWnd);
    ASSERT_EQ(box(first)->Edit().m_nCaretPos, -1);
    type(u"!");
    EXPECT_EQ(textOf(first), u"First!");
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 6);
}

TEST_F(KeyboardEditing, ArrowsMoveTheCaretWhileEditingAndNotTheBox)
{
    ASSERT_EQ(TextWndUpdateText(ctrl, first, u"ab\r\ncd"), 1);
    edit(4);
    const CRect r = rectOf(first);
    moveTo(POINT{700, 600});
    EXPECT_EQ(key(VK_LEFT), InputFate::Swallowed);
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 2);
    key(VK_RIGHT);
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 4);
    key(VK_UP);
    key(VK_DOWN);
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, 4);
    EXPECT_EQ(rectOf(first), r);
}

TEST_F(KeyboardEditing, DeselectingTheBoxStopsItsCaret)
{
    edit(2);
    TextWndSetFocusStatus(ctrl, first, 0);
    EXPECT_EQ(box(first)->Edit().m_bEditing, 0);
    EXPECT_FALSE(qvtx::win::hasTimer(box(first)->m_hWnd, 1026)) << "by the host";
    wait(400);
    edit(2);
    wait(400);
    click(POINT{rectOf(areaOf(kAreaText, 1)).left + 40, rectOf(first).top - 30});
    EXPECT_EQ(box(first)->Edit().m_bSelected, 0);
    EXPECT_FALSE(qvtx::win::hasTimer(box(first)->m_hWnd, 1026)) << "by a click beside the boxes";
}

TEST_F(KeyboardEditing, LosingTheFocusEndsEditingAndTellsTheHost)
{
    edit(2);
    SetFocus(host);
    EXPECT_EQ(box(first)->Edit().m_bEditing, 0);
    EXPECT_EQ(box(first)->Edit().m_nCaretPos, -1);
    EXPECT_FALSE(qvtx::win::hasTimer(box(first)->m_hWnd, 1026));
    EXPECT_EQ(box(first)->Edit().m_bSelected, 1) << "the selection stays";
    EXPECT_EQ(events, (std::vector<std::string>{"killFocus " + i()}));
}

} // namespace
