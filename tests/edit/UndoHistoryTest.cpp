// The undo history beside the editing tables: sessions of keystrokes at given times, as a box being
// edited takes them, and the text, caret and selection that undo and redo bring back.
#include "edit/EditTable.h"
#include "edit/UndoHistory.h"

#include "platform/win/Utf.h"
#include "platform/win/WinTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A box being edited: its state, its history and the clipboard, as the window keeps them.
struct Box {
    EditState state;
    UndoHistory history;
    std::u16string clipboard;

    void press(std::int64_t ms, Keystroke k)
    {
        const EditOutcome out = EditText(state.text, state.caret, state.anchor, k, clipboard);
        if (!out.accepted)
            return;
        if (out.action == EditAction::Undo || out.action == EditAction::Redo) {
            const bool undo = out.action == EditAction::Undo;
            const EditState* target = undo ? history.undoTarget() : history.redoTarget();
            if (!target)
                return;
            EditState left = state;
            state = *target;
            undo ? history.undone(std::move(left)) : history.redone(std::move(left));
            return;
        }
        if (out.clipboard)
            clipboard = *out.clipboard;
        history.note(state, out, ms);
        state = EditState{out.text, out.caret, out.anchor};
    }
};

// What a step of a session does: characters typed, or one key (with Ctrl and Shift as named).
struct Step {
    std::int64_t ms;
    const char16_t* typed; // each character a keystroke, all at `ms`; null: the key below
    UINT key = 0;
    Modifiers held{};
};

constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kCtrlShift{true, true, false};

Step Type(std::int64_t ms, const char16_t* text)
{
    return Step{ms, text};
}

Step Press(std::int64_t ms, UINT key, Modifiers held = {})
{
    return Step{ms, nullptr, key, held};
}

Step Undo(std::int64_t ms)
{
    return Press(ms, 'Z', kCtrl);
}

Step Redo(std::int64_t ms)
{
    return Press(ms, 'Y', kCtrl);
}

std::string Show(const EditState& s)
{
    std::u16string marked;
    for (int i = 0; i <= int(s.text.size()); ++i) {
        if (i == s.anchor && s.anchor != s.caret)
            marked += u'~';
        if (i == s.caret)
            marked += u'|';
        if (i < int(s.text.size()))
            marked += s.text[std::size_t(i)];
    }
    return qvtx::win::utf16ToUtf8(marked);
}

struct Session {
    const char* what;
    EditState start;
    std::vector<Step> steps;
    const char* end; // the state after the last step, marked as Show writes it
};

const Session kSessions[] = {
    {"a run of typing is one step", {u"", 0, 0}, {Type(0, u"abc"), Undo(500)}, "|"},
    {"... typed a character at a time, each within a second of the last",
     {u"", 0, 0}, {Type(0, u"a"), Type(900, u"b"), Type(1800, u"c"), Undo(2000)}, "|"},
    {"a pause of more than a second ends it", {u"", 0, 0}, {Type(0, u"ab"), Type(1001, u"c"), Undo(1100)}, "ab|"},
    {"a second exactly does not", {u"", 0, 0}, {Type(0, u"ab"), Type(1000, u"c"), Undo(1100)}, "|"},
    {"a caret move ends it, and undo puts the caret back where the step began",
     {u"", 0, 0}, {Type(0, u"ab"), Press(100, VK_LEFT), Type(200, u"c"), Undo(300)}, "a|b"},
    {"... and the step before", {u"", 0, 0}, {Type(0, u"ab"), Press(100, VK_LEFT), Type(200, u"c"), Undo(300), Undo(400)},
     "|"},
    {"Enter is a step of its own", {u"", 0, 0}, {Type(0, u"a"), Type(100, u"\r"), Type(200, u"b"), Undo(300)}, "a\r\n|"},
    {"... between two", {u"", 0, 0}, {Type(0, u"a"), Type(100, u"\r"), Type(200, u"b"), Undo(300), Undo(400)}, "a|"},
    {"Backspaces one after the other are one step", {u"abcd", 4, 4}, {Type(0, u"\b\b\b"), Undo(100)}, "abcd|"},
    {"typing after Backspace is another", {u"abcd", 4, 4}, {Type(0, u"\b\b"), Type(100, u"x"), Undo(200)}, "ab|"},
    {"undo brings the selection back", {u"abc", 3, 0}, {Type(0, u"x"), Undo(100)}, "~abc|"},
    {"typing over a selection and on is one step", {u"abc", 3, 0}, {Type(0, u"xy"), Undo(100)}, "~abc|"},
    {"a cut and its undo", {u"abcd", 3, 1}, {Press(0, 'X', kCtrl), Undo(100)}, "a~bc|d"},
    {"a paste is a step", {u"ab", 2, 2}, {Press(0, 'A', kCtrl), Press(10, 'C', kCtrl), Press(20, VK_END),
                                          Press(30, 'V', kCtrl), Press(40, 'V', kCtrl), Undo(50)}, "abab|"},
    {"redo after undo", {u"", 0, 0}, {Type(0, u"ab"), Undo(100), Redo(200)}, "ab|"},
    {"Ctrl+Shift+Z redoes too", {u"", 0, 0}, {Type(0, u"ab"), Undo(100), Press(200, 'Z', kCtrlShift)}, "ab|"},
    {"typing after an undo starts a step of its own", {u"", 0, 0}, {Type(0, u"ab"), Undo(100), Type(200, u"c"),
                                                                     Type(300, u"d"), Undo(400)}, "|"},
    {"... and leaves nothing to redo", {u"", 0, 0}, {Type(0, u"ab"), Undo(100), Type(200, u"c"), Redo(300)}, "c|"},
    {"undo with nothing to undo changes nothing", {u"ab", 1, 1}, {Undo(0)}, "a|b"},
    {"a selection made and copied ends the run", {u"ab", 2, 2}, {Type(0, u"c"), Press(100, VK_LEFT, {true, false, false}),
                                            Press(200, 'C', kCtrl), Press(300, VK_END), Type(400, u"d"), Undo(500)},
     "abc|"},
    {"a keystroke that changes nothing is no step", {u"ab", 0, 0}, {Type(0, u"\b"), Press(100, VK_DELETE), Undo(200)},
     "|ab"},
};

TEST(UndoHistory, SessionsOfKeystrokesAtTheirTimes)
{
    for (const Session& s : kSessions) {
        Box box;
        box.state = s.start;
        for (const Step& step : s.steps) {
            if (!step.typed) {
                box.press(step.ms, Keystroke{KeystrokeKind::Key, step.key, step.held});
                continue;
            }
            for (const char16_t* c = step.typed; *c; ++c)
                box.press(step.ms, Keystroke{KeystrokeKind::Character, *c});
        }
        EXPECT_EQ(Show(box.state), s.end) << s.what;
    }
}

// The history keeps the last hundred steps; what is older cannot be undone. Redo goes back up.
TEST(UndoHistory, KeepsTheLastHundredSteps)
{
    Box box;
    for (int i = 0; i < 150; ++i)
        box.press(std::int64_t(i) * 2000, Keystroke{KeystrokeKind::Character, char32_t(u'a' + i % 26)});
    EXPECT_EQ(box.history.undoSteps(), UndoHistory::kMaxSteps);
    for (int i = 0; i < 150; ++i)
        box.press(400000, Keystroke{KeystrokeKind::Key, 'Z', kCtrl});
    EXPECT_EQ(box.state.text.size(), 50u);
    EXPECT_EQ(box.history.undoSteps(), 0u);
    EXPECT_EQ(box.history.redoSteps(), UndoHistory::kMaxSteps);
    for (int i = 0; i < 150; ++i)
        box.press(400000, Keystroke{KeystrokeKind::Key, 'Y', kCtrl});
    EXPECT_EQ(box.state.text.size(), 150u);

    box.history.clear();
    box.press(500000, Keystroke{KeystrokeKind::Key, 'Z', kCtrl});
    EXPECT_EQ(box.state.text.size(), 150u);
    EXPECT_EQ(box.history.undoSteps() + box.history.redoSteps(), 0u);
}

// A copy of a history (a box saves one before every change) keeps its steps whatever the original
// does afterwards, and the other way round.
TEST(UndoHistory, ACopyIsAValueOfItsOwn)
{
    Box box;
    for (int i = 0; i < 3; ++i)
        box.press(std::int64_t(i) * 2000, Keystroke{KeystrokeKind::Character, u'a'});
    const UndoHistory saved = box.history;
    box.press(10000, Keystroke{KeystrokeKind::Key, 'Z', kCtrl});
    box.press(20000, Keystroke{KeystrokeKind::Character, u'b'});
    EXPECT_EQ(saved.undoSteps(), 3u);
    EXPECT_EQ(saved.redoSteps(), 0u);
    ASSERT_NE(saved.undoTarget(), nullptr);
    EXPECT_EQ(saved.undoTarget()->text, u"aa");
    EXPECT_EQ(box.history.undoSteps(), 3u) << "two left after the undo, and the b";
    EXPECT_EQ(box.history.undoTarget()->text, u"aa");
    EXPECT_EQ(box.history.redoSteps(), 0u) << "the b dropped what there was to redo";

    UndoHistory copy = saved;
    copy.clear();
    EXPECT_EQ(saved.undoSteps(), 3u) << "clearing a copy leaves the original";
    UndoHistory other = saved;
    other.undone(EditState{u"aaa", 3, 3});
    EXPECT_EQ(saved.undoSteps(), 3u);
    EXPECT_EQ(saved.redoSteps(), 0u);
    EXPECT_EQ(other.undoSteps(), 2u);
    EXPECT_EQ(other.redoSteps(), 1u);
}

} // namespace
