// The input method's composition in the box being edited: shown at the caret in place of the
// selected text without changing the stored text, committed as one edit, or cancelled.
#include "edit/Composition.h"
#include "edit/EditTable.h"
#include "platform/win/Clock.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Timers.h"
#include "platform/win/Utf.h"
#include "window/BoxMotion.h"
#include "window/TextDlg.h"
#include "window/UpdateChain.h"

using qvtx::win::debugPrintf;

std::optional<ComposedText> CTextDlg::Composed() const
{
    const EditingState& e = m_box.edit;
    const std::optional<TextArea>& area = m_box.areas.m_pTextArea;
    if (!e.m_composition || !area || area->nType != kAreaText)
        return std::nullopt;
    return ComposeAtCaret(StoredText(), e.m_nCaretPos, e.m_nAnchorPos, *e.m_composition);
}

std::optional<TextArea> CTextDlg::ComposedArea() const
{
    const std::optional<ComposedText> composed = Composed();
    if (!composed)
        return std::nullopt;
    TextArea area = *m_box.areas.m_pTextArea;
    qvtx::win::wideCopy(area.szText, kTextCapacity, composed->text.c_str());
    return area;
}

int CTextDlg::LayOutComposition()
{
    UpdateRollback rollback(this);
    BoxUpdate update;
    update.place = AboutAnchor(AnchorRounding::Single);
    update.report = Report::None;
    return RunUpdateChain(update, rollback);
}

int CTextDlg::ShowComposition(const Composition& composition, const char* call)
{
    EditingState& e = m_box.edit;
    if (!ComposeAtCaret(StoredText(), e.m_nCaretPos, e.m_nAnchorPos, composition)) {
        debugPrintf("%s refused: the composition would take the box's text beyond %d units", call,
                    kMaxEditTextLength);
        return 0;
    }
    StopCaretBlink(this);
    UpdateRollback rollback(this);
    e.m_composition = composition;
    e.m_bCaretShow = 1;
    e.m_history.endRun();
    if (!LayOutComposition()) {
        rollback.Restore();
        StartCaretBlink(this);
        debugPrintf("%s refused: the box cannot be drawn with the composition", call);
        return 0;
    }
    StartCaretBlink(this);
    return 1;
}

int CTextDlg::CommitComposition(const std::optional<std::u16string>& text, const char* call)
{
    EditingState& e = m_box.edit;
    if (!text && !e.m_composition) {
        debugPrintf("%s refused: nothing to commit", call);
        return 0;
    }
    const std::u16string committed = text ? *text : e.m_composition->text;
    const EditState before = EditedText();
    const EditOutcome outcome = InsertText(before.text, before.caret, before.anchor, committed);
    if (outcome.tooLong) {
        debugPrintf("%s refused: the text would be longer than %d units", call, kMaxEditTextLength);
        return 0;
    }
    StopCaretBlink(this);
    // The composition goes with the edit: the update sizes the box for the stored text alone, and
    // a refused one puts the composition back with the rest.
    UpdateRollback rollback(this);
    e.m_composition.reset();
    if (!outcome.accepted) {
        // Nothing to insert (an empty commit): the box shows its text without the composition.
        const int shown = LayOutComposition();
        if (!shown)
            rollback.Restore();
        StartCaretBlink(this);
        return shown;
    }
    if (!StoreEdit(outcome.text, outcome.caret, outcome.anchor)) {
        rollback.Restore();
        StartCaretBlink(this);
        debugPrintf("%s refused: the box does not take the text", call);
        return 0;
    }
    e.m_history.note(before, outcome, qvtx::win::clockNow());
    StartCaretBlink(this);
    return 1;
}

int CTextDlg::CancelComposition()
{
    EditingState& e = m_box.edit;
    if (!e.m_composition)
        return 1;
    UpdateRollback rollback(this);
    e.m_composition.reset();
    if (!LayOutComposition()) {
        rollback.Restore();
        return 0;
    }
    return 1;
}
