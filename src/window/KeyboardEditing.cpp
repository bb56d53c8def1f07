// Keyboard editing in a box: characters and Backspace change the text at the caret, the arrow keys
// move the caret while editing and nudge the box otherwise.
#include "edit/EditTable.h"
#include "layout/TextMeasure.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "window/BoxMotion.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"
#include "window/UpdateChain.h"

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

std::u16string_view AreaText(const CTextDlg* dlg)
{
    const std::optional<TextArea>& area = dlg->Areas().m_pTextArea;
    if (!area)
        return {};
    return std::u16string_view(area->szText, AreaTextLength(&*area));
}

// "nChar:%d strAppend:%s" with the code and the character inserted.
void LogInserted(UINT code, const std::u16string& inserted)
{
    const std::u16string line = u"nChar:" + qvtx::win::utf8ToUtf16(std::to_string(code)) + u" strAppend:" + inserted;
    OutputDebugStringW(line.c_str());
}

} // namespace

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

    const EditOutcome outcome = EditText(AreaText(this), e.m_nCaretPos, Keystroke{KeystrokeKind::Character, code});
    if (!outcome.accepted) {
        StartCaretBlink(this);
        CDialog::OnChar(ch, repeat, flags);
        return;
    }
    if (code != 13 && code != 8 && code != 32) {
        const int at = outcome.caret - (code >= 0x10000 ? 2 : 1);
        LogInserted(static_cast<UINT>(code), outcome.text.substr(static_cast<std::size_t>(at), code >= 0x10000 ? 2 : 1));
    }
    // The caret takes its new place before the update draws the box, so that the keystroke's own
    // picture shows it there; a refused text puts the box back with its caret.
    UpdateRollback rollback(this);
    e.m_nCaretPos = outcome.caret;
    e.m_bCaretShow = 1;
    if (!UpdateText(1, outcome.text.c_str())) {
        rollback.Restore();
    } else {
        // A text of blanks only is stored empty: the caret stays within what was stored.
        e.m_nCaretPos = std::min(outcome.caret, static_cast<int>(AreaText(this).size()));
        FireTextChanged(this, outcome.text.c_str());
        FireSizeChanged(this);
    }
    StartCaretBlink(this);
    CDialog::OnChar(ch, repeat, flags);
}

void CTextDlg::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    KeyDown(key);
    CDialog::OnKeyDown(key, repeat, flags);
}

void CTextDlg::KeyDown(UINT key)
{
    StopCaretBlink(this);
    EditingState& e = m_box.edit;
    if (e.m_bEditing) {
        const EditOutcome outcome = EditText(AreaText(this), e.m_nCaretPos, Keystroke{KeystrokeKind::Key, key});
        if (!outcome.accepted)
            return;
        e.m_nCaretPos = outcome.caret;
        e.m_bCaretShow = 1;
        RedrawArea(this);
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
