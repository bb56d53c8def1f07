// Editing a box as in a text editor, in a whole control: the selection, keys with Shift and Ctrl,
// the clipboard, undo and redo, the mouse's selections and the input method's composition, with
// what the host hears of each.
#include "platform/win/Clipboard.h"
#include "window/ControlScenario.h"

#include <optional>

using namespace qvtx::test;

namespace {

// A text with its caret `|` and, where the selection begins, `~`.
struct Marked {
    std::u16string text;
    int caret = 0;
    int anchor = 0;
};

Marked Parse(std::u16string_view marked)
{
    Marked m;
    int anchor = -1;
    for (char16_t c : marked) {
        if (c == u'|')
            m.caret = static_cast<int>(m.text.size());
        else if (c == u'~')
            anchor = static_cast<int>(m.text.size());
        else
            m.text += c;
    }
    m.anchor = anchor < 0 ? m.caret : anchor;
    return m;
}

// `units` of text in lines short enough to draw.
std::u16string Lines(std::size_t units)
{
    std::u16string text;
    while (text.size() + 41 <= units)
        text += std::u16string(39, u'a') + u"\r\n";
    return text + std::u16string(units - text.size(), u'a');
}

enum : unsigned { kShift = 1, kCtrl = 2 };

class TextSelection : public FirstTextScenario {
protected:
    // Gives the first box `marked`, double-clicks it to edit it and puts its caret and selection
    // there.
    void edit(std::u16string_view marked)
    {
        const Marked m = Parse(marked);
        ASSERT_EQ(TextWndUpdateText(ctrl, first, m.text.c_str()), 1);
        const POINT c = centreOf(first);
        click(c);
        wait(100);
        click(c);
        ASSERT_EQ(box(first)->Edit().m_bEditing, 1);
        // Later presses are no part of this double click.
        wait(400);
        EditingState e = box(first)->Edit();
        e.m_nCaretPos = m.caret;
        e.m_nAnchorPos = m.anchor;
        box(first)->SetEdit(e);
        events.clear();
    }
    // Presses `vk` with the modifiers held, as a user does: each modifier down first, up last.
    void chord(UINT vk, unsigned held)
    {
        if (held & kCtrl)
            qvtx::win::injectKeyDown(VK_CONTROL);
        if (held & kShift)
            qvtx::win::injectKeyDown(VK_SHIFT);
        qvtx::win::pumpMessages(0);
        key(vk);
        if (held & kShift)
            qvtx::win::injectKeyUp(VK_SHIFT);
        if (held & kCtrl)
            qvtx::win::injectKeyUp(VK_CONTROL);
        qvtx::win::pumpMessages(0);
    }
    // The box's text with its caret and selection marked as Parse reads them.
    std::u16string marked() const
    {
        std::u16string t = textOf(first);
        const int caret = box(first)->Edit().m_nCaretPos, anchor = box(first)->Edit().m_nAnchorPos;
        if (anchor >= 0 && anchor != caret) {
            t.insert(std::max(caret, anchor), caret > anchor ? u"|" : u"~");
            t.insert(std::min(caret, anchor), caret > anchor ? u"~" : u"|");
        } else if (caret >= 0) {
            t.insert(caret, u"|");
        }
        return t;
    }
    // The texts the host was told of, in order.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind("text ", 0) == 0)
                out.push_back(e.substr(e.find(' ', 5) + 1));
        return out;
    }
};

TEST_F(TextSelection, KeysChangeTextCaretAndSelectionAndTellTheHostOfEachChange)
{
    const struct {
        const char16_t* before;
        UINT key;       // a virtual key, or 0 to type `typed`
        unsigned held;
        const char16_t* typed;
        const char16_t* clipboard; // what the clipboard holds before the key
        const char16_t* after;
        std::vector<std::string> told; // the texts the host hears of
        const char16_t* clipboardAfter;
        const char* what;
    } rows[] = {
        {u"Fi~rs|t", VK_LEFT, kShift, nullptr, u"", u"Fi~r|st", {}, u"", "Shift+Left shrinks the selection"},
        {u"Fi|rst", VK_END, kShift, nullptr, u"", u"Fi~rst|", {}, u"", "Shift+End selects to the line's end"},
        {u"Fir|st", VK_HOME, 0, nullptr, u"", u"|First", {}, u"", "Home"},
        {u"ab\r\nc|d", VK_HOME, kShift, nullptr, u"", u"ab\r\n|c~d", {}, u"", "Shift+Home stops at the line's start"},
        {u"Fi~rs|t", VK_LEFT, 0, nullptr, u"", u"Fi|rst", {}, u"", "Left collapses to the selection's start"},
        {u"Fi~rs|t", VK_RIGHT, 0, nullptr, u"", u"Firs|t", {}, u"", "Right collapses to its end"},
        {u"Fi~rs|t", 0, 0, u"X", u"", u"FiX|t", {"FiXt"}, u"", "a typed character replaces the selection"},
        {u"Fi~rs|t", VK_RETURN, 0, nullptr, u"", u"Fi\r\n|t", {"Fi\r\nt"}, u"", "Enter replaces it"},
        {u"Fi~rs|t", VK_BACK, 0, nullptr, u"", u"Fi|t", {"Fit"}, u"", "Backspace removes it"},
        {u"Fi~rs|t", VK_DELETE, 0, nullptr, u"", u"Fi|t", {"Fit"}, u"", "Delete removes it"},
        {u"Fi|rst", VK_DELETE, 0, nullptr, u"", u"Fi|st", {"Fist"}, u"", "Delete removes the character after"},
        {u"First|", VK_DELETE, 0, nullptr, u"", u"First|", {}, u"", "Delete at the end does nothing"},
        {u"|one, two", VK_RIGHT, kCtrl, nullptr, u"", u"one, |two", {}, u"", "Ctrl+Right over punctuation"},
        {u"one, two|", VK_LEFT, kCtrl | kShift, nullptr, u"", u"one, |two~", {}, u"", "Shift+Ctrl+Left selects a word"},
        {u"|日本語の文章", VK_RIGHT, kCtrl, nullptr, u"", u"日本語|の文章", {}, u"", "Ctrl+Right by a Japanese word"},
        {u"one two|", VK_BACK, kCtrl, nullptr, u"", u"one |", {"one "}, u"", "Ctrl+Backspace removes a word"},
        {u"|one two", VK_DELETE, kCtrl, nullptr, u"", u"|two", {"two"}, u"", "Ctrl+Delete removes a word"},
        {u"Fi|rst", 'A', kCtrl, nullptr, u"", u"~First|", {}, u"", "Ctrl+A selects the box's text"},
        {u"Fi~rs|t", 'C', kCtrl, nullptr, u"old", u"Fi~rs|t", {}, u"rs", "Ctrl+C copies the selection"},
        {u"Fi|rst", 'C', kCtrl, nullptr, u"old", u"Fi|rst", {}, u"old", "Ctrl+C without a selection copies nothing"},
        {u"Fi~rs|t", 'X', kCtrl, nullptr, u"", u"Fi|t", {"Fit"}, u"rs", "Ctrl+X cuts it"},
        {u"Fi~rs|t", 'V', kCtrl, nullptr, u"a\nb\x01", u"Fia\r\nb|t", {"Fia\r\nbt"}, u"a\nb\x01",
         "Ctrl+V pastes with CR LF lines and no control characters"},
        {u"Fi|rst", 'B', kCtrl, nullptr, u"", u"Fi|rst", {}, u"", "Ctrl+B is no shortcut and types nothing"},
        {u"Fi|rst", 0, kCtrl, u"\x16", u"", u"Fi|rst", {}, u"", "Ctrl+V's control code is never typed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        edit(row.before);
        qvtx::win::setClipboardText(row.clipboard);
        if (row.key) {
            chord(row.key, row.held);
        } else {
            if (row.held & kCtrl)
                qvtx::win::injectKeyDown(VK_CONTROL);
            type(row.typed);
            if (row.held & kCtrl)
                qvtx::win::injectKeyUp(VK_CONTROL);
            qvtx::win::pumpMessages(0);
        }
        EXPECT_EQ(toUtf8(marked()), toUtf8(row.after));
        EXPECT_EQ(texts(), row.told);
        EXPECT_EQ(toUtf8(qvtx::win::clipboardText()), toUtf8(row.clipboardAfter));
        for (const auto& e : events)
            EXPECT_TRUE(e.rfind("text ", 0) == 0 || e == "change " + i() + " 0") << e;
        TextWndSetFocusStatus(ctrl, first, 0);
        wait(400);
    }
}

TEST_F(TextSelection, APasteBeyondTheLimitIsRefusedWholeWithALine)
{
    HostLog log;
    const std::u16string full = Lines(1020);
    edit(full + u"|");
    qvtx::win::setClipboardText(u"bcde");
    chord('V', kCtrl);
    EXPECT_EQ(textOf(first), full);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.has("paste refused: the text would be 1024 units, more than 1023"));
    qvtx::win::setClipboardText(u"bcd");
    chord('V', kCtrl);
    EXPECT_EQ(std::u16string(textOf(first)).size(), 1023u) << "one unit less fits";
}

TEST_F(TextSelection, UndoAndRedoGoBackAndForthByRunsAndTellTheHostEachTime)
{
    edit(u"First|");
    type(u" one");
    wait(1100);
    type(u"X");
    key(VK_LEFT);
    type(u"Y");
    EXPECT_EQ(toUtf8(marked()), "First oneY|X");
    events.clear();
    chord('Z', kCtrl);
    EXPECT_EQ(toUtf8(marked()), "First one|X") << "the caret move ended the run";
    chord('Z', kCtrl);
    EXPECT_EQ(toUtf8(marked()), "First one|") << "a pause of more than a second ended the run before";
    chord('Z', kCtrl);
    EXPECT_EQ(toUtf8(marked()), "First|");
    chord('Z', kCtrl);
    EXPECT_EQ(toUtf8(marked()), "First|") << "nothing more to undo";
    EXPECT_EQ(texts(), (std::vector<std::string>{"First oneX", "First one", "First"}));
    chord('Y', kCtrl);
    EXPECT_EQ(toUtf8(marked()), "First one|");
    chord('Z', kCtrl | kShift);
    EXPECT_EQ(toUtf8(marked()), "First one|X") << "each redo puts back the state its undo left";
    events.clear();

    // The host's own text is no edit to undo.
    ASSERT_EQ(TextWndUpdateText(ctrl, first, u"Host"), 1);
    events.clear();
    chord('Z', kCtrl);
    EXPECT_EQ(textOf(first), u"Host");
    EXPECT_TRUE(texts().empty());
}

TEST_F(TextSelection, UndoRestoresTheSelectionTheEditReplaced)
{
    edit(u"Fi~rs|t");
    type(u"X");
    chord('Z', kCtrl);
    EXPECT_EQ(toUtf8(marked()), "Fi~rs|t");
}

TEST_F(TextSelection, LeavingEditingForgetsTheHistoryAndTheSelection)
{
    edit(u"Fi~rs|t");
    type(u"X");
    ASSERT_EQ(box(first)->Edit().m_history.undoSteps(), 1u);
    TextWndSetFocusStatus(ctrl, first, 0);
    EXPECT_EQ(box(first)->Edit().m_history.undoSteps(), 0u);
    EXPECT_EQ(box(first)->Edit().m_nAnchorPos, box(first)->Edit().m_nCaretPos);
}

TEST_F(TextSelection, ARefusedEditLeavesTextSelectionAndHistoryAsTheyWere)
{
    edit(u"Fi~rs|t");
    type(u"X");
    const EditingState before = box(first)->Edit();
    // No picture may grow: a paste that widens the box cannot be drawn, and is refused.
    ASSERT_EQ(qvtxHostSetPictureBudget(1000), 1);
    qvtx::win::setClipboardText(u"a longer line than the box has room for");
    events.clear();
    chord('V', kCtrl);
    qvtxHostSetPictureBudget(512LL << 20);
    EXPECT_EQ(toUtf8(marked()), "FiX|t");
    EXPECT_EQ(box(first)->Edit().m_history.undoSteps(), before.m_history.undoSteps());
    EXPECT_TRUE(texts().empty());
    chord('Z', kCtrl);
    EXPECT_EQ(toUtf8(marked()), "Fi~rs|t") << "the history still holds the edit before";
}

TEST_F(TextSelection, ShiftClickExtendsAndADoubleClickSelectsAWord)
{
    edit(u"|one two three");
    const CRect r = rectOf(first);
    const POINT right{r.right - 30, (r.top + r.bottom) / 2};
    qvtx::win::injectKeyDown(VK_SHIFT);
    wait(0);
    click(right);
    qvtx::win::injectKeyUp(VK_SHIFT);
    wait(400);
    EXPECT_EQ(box(first)->Edit().m_nAnchorPos, 0);
    EXPECT_GT(box(first)->Edit().m_nCaretPos, 8) << "the caret stands where the click was";

    click(right);
    wait(400);
    EXPECT_EQ(box(first)->Edit().m_nAnchorPos, box(first)->Edit().m_nCaretPos) << "a plain click selects nothing";

    click(right);
    wait(100);
    click(right);
    EXPECT_EQ(toUtf8(marked()), "one two ~three|");
    EXPECT_TRUE(events.empty() || texts().empty());
}

TEST_F(TextSelection, EnteringEditingByDoubleClickSelectsNothing)
{
    ASSERT_EQ(TextWndUpdateText(ctrl, first, u"one two"), 1);
    const POINT c = centreOf(first);
    click(c);
    wait(100);
    click(c);
    ASSERT_EQ(box(first)->Edit().m_bEditing, 1);
    EXPECT_EQ(box(first)->Edit().m_nAnchorPos, box(first)->Edit().m_nCaretPos);
}

TEST_F(TextSelection, ACompositionShowsWithoutChangingTheTextAndItsCommitIsOneEdit)
{
    edit(u"Fi~rs|t");
    const int width = box(first)->Geometry().m_nTextWidth;
    ASSERT_EQ(qvtxHostSetComposition(ctrl, u"かな漢字", 2, 2, 2), 1);
    EXPECT_EQ(textOf(first), u"First") << "the stored text stays";
    EXPECT_TRUE(events.empty()) << "no callback while composing";
    EXPECT_EQ(std::u16string(box(first)->Areas().m_pTextListResult->szText), u"Fiかな漢字t");
    EXPECT_GT(box(first)->Geometry().m_nTextWidth, width) << "the box grows to show it";
    ASSERT_EQ(qvtxHostSetComposition(ctrl, u"仮名漢字", -1, 0, 0), 1);
    EXPECT_TRUE(events.empty());

    ASSERT_EQ(qvtxHostCommitComposition(ctrl, nullptr), 1);
    EXPECT_EQ(toUtf8(marked()), "Fi仮名漢字|t");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Fi仮名漢字t"})) << "one text change at the commit";
    chord('Z', kCtrl);
    EXPECT_EQ(toUtf8(marked()), "Fi~rs|t") << "the commit is one step to undo";

    events.clear();
    ASSERT_EQ(qvtxHostSetComposition(ctrl, u"x", 1, 0, 0), 1);
    ASSERT_EQ(qvtxHostCancelComposition(ctrl), 1);
    EXPECT_EQ(std::u16string(box(first)->Areas().m_pTextListResult->szText), u"First");
    EXPECT_EQ(box(first)->Geometry().m_nTextWidth, width);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(qvtxHostCommitComposition(ctrl, nullptr), 0) << "nothing to commit";
}

TEST_F(TextSelection, TypingWhileComposingDropsTheComposition)
{
    edit(u"First|");
    ASSERT_EQ(qvtxHostSetComposition(ctrl, u"かな", 2, 0, 0), 1);
    type(u"!");
    EXPECT_EQ(textOf(first), u"First!");
    EXPECT_FALSE(box(first)->Edit().m_composition.has_value());
    EXPECT_EQ(std::u16string(box(first)->Areas().m_pTextListResult->szText), u"First!");
}

TEST_F(TextSelection, CompositionsAreRefusedWithoutABoxBeingEditedOrBeyondTheLimit)
{
    HostLog log;
    EXPECT_EQ(qvtxHostSetComposition(ctrl, u"かな", 2, 0, 0), 0);
    EXPECT_TRUE(log.has("qvtxHostSetComposition refused: no box of the control is being edited"));
    edit(Lines(1020) + u"|");
    EXPECT_EQ(qvtxHostSetComposition(ctrl, u"かなかな", 4, 0, 0), 0);
    EXPECT_TRUE(log.has("the composition would take the box's text beyond 1023 units"));
    EXPECT_FALSE(box(first)->Edit().m_composition.has_value());
}

} // namespace
