// Keyboard editing in a box: characters, Enter, Backspace and Delete change the text at the caret or
// in place of the selected text; the arrow keys, Home and End move the caret (with Shift, the end of
// the selection) while editing and the arrow keys nudge the box otherwise; Ctrl+C, Ctrl+X and
// Ctrl+V use the platform's clipboard, Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) undo and redo.
#include "edit/EditTable.h"
#include "edit/UndoHistory.h"
#include "layout/TextMeasure.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Clock.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/KeyState.h"
#include "platform/win/Utf.h"
#include "window/BoxMotion.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"
#include "window/UpdateChain.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool IsHighSurrogate(UINT c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(UINT c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Shift, Ctrl and Alt as held with the input message read last.
Modifiers HeldModifiers()
{
    return Modifiers{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

// "nChar:%d strAppend:%s" with the code and the character inserted.
void LogInserted(UINT code, const std::u16string& inserted)
{
    const std::u16string line = u"nChar:" + qvtx::win::utf8ToUtf16(std::to_string(code)) + u" strAppend:" + inserted;
    OutputDebugStringW(line.c_str());
}

} // namespace

std::u16string_view CTextDlg::StoredText() const
{
    const std::optional<TextArea>& area = m_box.areas.m_pTextArea;
    if (!area)
        return {};
    return std::u16string_view(area->szText, AreaTextLength(&*area));
}

EditState CTextDlg::EditedText() const
{
    return EditState{std::u16string(StoredText()), m_box.edit.m_nCaretPos, m_box.edit.m_nAnchorPos};
}

int CTextDlg::StoreEdit(const std::u16string& text, int caret, int anchor)
{
    // The caret takes its new place before the update draws the box, so that the keystroke's own
    // picture shows it there; a refused text puts the box back with its caret.
    EditingState& e = m_box.edit;
    UpdateRollback rollback(this);
    e.m_nCaretPos = caret;
    e.m_nAnchorPos = anchor;
    e.m_bCaretShow = 1;
    if (!UpdateText(1, text.c_str())) {
        rollback.Restore();
        return 0;
    }
    // A text of blanks only is stored empty: the caret stays within what was stored.
    const int stored = static_cast<int>(StoredText().size());
    e.m_nCaretPos = std::min(caret, stored);
    e.m_nAnchorPos = std::min(anchor, stored);
    FireTextChanged(this, text.c_str());
    FireSizeChanged(this);
    return 1;
}

void CTextDlg::ApplyEdit(const EditState& before, const EditOutcome& outcome)
{
    EditingState& e = m_box.edit;
    if (outcome.clipboard)
        qvtx::win::setClipboardText(*outcome.clipboard);
    if (outcome.tooLong) {
        const int selected = std::abs(outcome.caret - (outcome.anchor < 0 ? outcome.caret : outcome.anchor));
        const int units = static_cast<int>(before.text.size()) - selected +
                          static_cast<int>(PastedText(qvtx::win::clipboardText()).size());
        qvtx::win::debugPrintf("TextWnd index:%d paste refused: the text would be %d units, more than %d",
                               AreaIndexOf(this), units, kMaxEditTextLength);
        return;
    }
    if (!outcome.accepted)
        return;
    // A keystroke that does something ends the composition the box shows.
    const bool composed = e.m_composition.has_value();
    e.m_composition.reset();
    switch (outcome.action) {
    case EditAction::Moved:
    case EditAction::Copied:
        e.m_nCaretPos = outcome.caret;
        e.m_nAnchorPos = outcome.anchor;
        e.m_bCaretShow = 1;
        e.m_history.note(before, outcome, qvtx::win::clockNow());
        if (composed)
            LayOutComposition();
        else
            RedrawArea(this);
        return;
    case EditAction::Typed:
    case EditAction::Erased:
    case EditAction::Changed:
        if (StoreEdit(outcome.text, outcome.caret, outcome.anchor))
            e.m_history.note(before, outcome, qvtx::win::clockNow());
        else if (composed)
            LayOutComposition();
        return;
    case EditAction::Undo:
    case EditAction::Redo: {
        const bool undo = outcome.action == EditAction::Undo;
        const EditState* target = undo ? e.m_history.undoTarget() : e.m_history.redoTarget();
        if (!target) {
            if (composed)
                LayOutComposition();
            return;
        }
        // A copy: a refused update puts the whole edit state back, the history with it.
        const EditState goal = *target;
        if (!StoreEdit(goal.text, goal.caret, goal.anchor)) {
            if (composed)
                LayOutComposition();
            return;
        }
        if (undo)
            e.m_history.undone(before);
        else
            e.m_history.redone(before);
        return;
    }
    case EditAction::None:
        return;
    }
}

void CTextDlg::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (m_input.m_bMoving || ch == 27) {
        CDialog::OnChar(ch, repeat, flags);
        return;
    }
    // Every character restarts the caret blink, also one that changes nothing.
    StopCaretBlink(this);
    // A character beyond the basic plane comes as its two halves, one message each; it is typed
    // once both have come. A half without its other half is no character.
    EditingState& e = m_box.edit;
    char32_t code = ch;
    if (IsHighSurrogate(ch)) {
        e.m_nHighSurrogate = static_cast<int>(ch);
        StartCaretBlink(this);
        CDialog::OnChar(ch, repeat, flags);
        return;
    }
    if (IsLowSurrogate(ch) && e.m_nHighSurrogate)
        code = 0x10000 + ((char32_t(e.m_nHighSurrogate) - 0xD800) << 10) + (ch - 0xDC00);
    e.m_nHighSurrogate = 0;

    const EditState before = EditedText();
    const Modifiers held = HeldModifiers();
    const EditOutcome outcome = EditText(before.text, before.caret, before.anchor,
                                         Keystroke{KeystrokeKind::Character, code, held}, qvtx::win::clipboardText());
    if (outcome.accepted && code != 13 && code != 8 && code != 32) {
        // The character went in where the selection began (the caret without one; the end without
        // a caret).
        const int length = static_cast<int>(before.text.size());
        const int caret = before.caret < 0 || before.caret > length ? length : before.caret;
        const int anchor = before.anchor < 0 || before.anchor > length ? caret : before.anchor;
        const std::size_t at = std::min(static_cast<std::size_t>(std::min(caret, anchor)), outcome.text.size());
        LogInserted(static_cast<UINT>(code), outcome.text.substr(at, code >= 0x10000 ? 2 : 1));
    }
    ApplyEdit(before, outcome);
    StartCaretBlink(this);
    CDialog::OnChar(ch, repeat, flags);
}

void CTextDlg::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    KeyDown(key, HeldModifiers());
    CDialog::OnKeyDown(key, repeat, flags);
}

int CTextDlg::SelectAllText()
{
    if (!m_box.edit.m_bEditing)
        return 0;
    KeyDown('A', Modifiers{false, true, false});
    return 1;
}

void CTextDlg::ForgetEdits()
{
    EditingState& e = m_box.edit;
    e.m_history.clear();
    e.m_nAnchorPos = e.m_nCaretPos;
    if (e.m_composition) {
        e.m_composition.reset();
        LayOutComposition();
    }
}

void CTextDlg::KeyDown(UINT key, const Modifiers& held)
{
    StopCaretBlink(this);
    EditingState& e = m_box.edit;
    if (e.m_bEditing) {
        const EditState before = EditedText();
        const EditOutcome outcome = EditText(before.text, before.caret, before.anchor,
                                             Keystroke{KeystrokeKind::Key, key, held}, qvtx::win::clipboardText());
        ApplyEdit(before, outcome);
        StartCaretBlink(this);
        return;
    }

    // A nudge by one pixel, unless the box would leave the host window by more than half a handle.
    RECT h{};
    ::GetWindowRect(m_host.m_hParentWnd, &h);
    CRect w;
    GetWindowRect(&w);
    const int k = m_box.geometry.m_nHandleSize / 2;
    int dx = 0, dy = 0;
    switch (key) {
    case VK_LEFT:
        if (w.right - 1 <= h.left + k)
            return;
        dx = -1;
        break;
    case VK_RIGHT:
        if (w.left + 1 >= h.right - k)
            return;
        dx = 1;
        break;
    case VK_UP:
        if (w.bottom - 1 <= h.top + k)
            return;
        dy = -1;
        break;
    case VK_DOWN:
        if (w.top + 1 >= h.bottom - k)
            return;
        dy = 1;
        break;
    default:
        return;
    }
    w.OffsetRect(dx, dy);
    UpdateRollback rollback(this);
    BoxUpdate update;
    update.layout = Layout::Keep;
    update.place = [w](const CTextDlg&, const CRect&) { return w; };
    // The nudged place is the box's anchor, as after a drag, so that a later text update keeps it.
    // The host hears of the new place (kind 0), as of every other change of a box's geometry.
    update.settled = [](CTextDlg& dlg, const CRect& placed) { dlg.KeepCentre(placed); };
    RunUpdateChain(update, rollback);
}
