// The window operations that read and change its area's text and style: through the TextParam record
// (edit/TextParam.h), and the text alone. Every change ends in the update chain.
#include "edit/EditTable.h"
#include "edit/TextParam.h"
#include "layout/TextMeasure.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "window/TextDlg.h"
#include "window/UpdateChain.h"

#include <algorithm>
#include <cstring>
#include <string_view>

using qvtx::win::debugPrintf;

namespace {

// The window's one area is its index 1.
bool ValidAreaIndex(const CTextDlg& dlg, int index)
{
    return index == 1 && dlg.Areas().m_pTextArea;
}

} // namespace

// A frame without a size has no fractions: the anchor stays.
void CTextDlg::AnchorAtPresentCentre()
{
    BoxGeometry& g = m_box.geometry;
    const VideoFrame& v = g.m_video;
    if (v.width <= 0 || v.height <= 0)
        return;
    RECT w{}, p{};
    GetWindowRect(&w);
    ::GetWindowRect(m_host.m_hParentWnd, &p);
    double cx = (w.left - v.left - p.left) + (w.right - w.left) * 0.5 + 0.5;
    double cy = (w.top - v.top - p.top) + (w.bottom - w.top) * 0.5 + 0.5;
    g.m_fCenterX = static_cast<float>(cx / v.width);
    g.m_fCenterY = static_cast<float>(cy / v.height);
}

int CTextDlg::GetTextWndTextParam(int index, TextParam* out)
{
    if (!ValidAreaIndex(*this, index) || !out)
        return 0;
    const TextArea& area = *m_box.areas.m_pTextArea;
    FillTextParam(area, out);
    if (area.nType == kAreaText)
        debugPrintf("TextWnd GetTextWndTextParam index:%d nFontSize:%d", index, area.nFontSize);
    return 1;
}

int CTextDlg::UpdateTextWndTextParam(int, const TextParam* param)
{
    if (!m_box.areas.m_pTextArea || !param)
        return 0;
    debugPrintf("TextWnd UpdateTextWndTextParam index:%d nFontSize:%d \n", 1, param->nFontSize);
    UpdateRollback rollback(this);
    const TextArea& area = *m_box.areas.m_pTextArea;
    const TextArea updated = AreaWithTextParam(area, *param);
    // A new alignment anchors the box where it is now, so that it does not jump.
    if (area.nType == kAreaText && AlignmentOf(&updated) != AlignmentOf(&area))
        AnchorAtPresentCentre();
    // A new text is the host's: what was being edited of the old one is forgotten.
    const bool newText = std::u16string_view(updated.szText, AreaTextLength(&updated)) !=
                         std::u16string_view(area.szText, AreaTextLength(&area));
    EditingState& e = m_box.edit;
    if (newText) {
        e.m_composition.reset();
        e.m_history.clear();
        e.m_nCaretPos = std::min(e.m_nCaretPos, static_cast<int>(AreaTextLength(&updated)));
        e.m_nAnchorPos = e.m_nCaretPos;
    }
    ChangeAreas([&](AreaCopies& areas) { areas.m_pTextArea = updated; });
    BoxUpdate update;
    update.place = AboutAnchor(AnchorRounding::Double);
    return RunUpdateChain(update, rollback);
}

int CTextDlg::UpdateText(int index, const WCHAR* text)
{
    if (!ValidAreaIndex(*this, index) || m_box.areas.m_pTextArea->nType != kAreaText)
        return 0;
    const std::optional<std::u16string> stored = TextToStore(text);
    if (!stored) {
        OutputDebugStringW(u"UpdateText More than max length");
        return 0;
    }
    UpdateRollback rollback(this);
    ChangeAreas([&](AreaCopies& areas) { qvtx::win::wideCopy(areas.m_pTextArea->szText, kTextCapacity, stored->c_str()); });
    BoxUpdate update;
    update.place = AboutAnchor(AnchorRounding::Single);
    return RunUpdateChain(update, rollback);
}

int CTextDlg::SetTextFromHost(const WCHAR* text)
{
    // The composition goes first, so that the box is sized for the new text alone.
    UpdateRollback rollback(this);
    m_box.edit.m_composition.reset();
    if (!UpdateText(1, text)) {
        rollback.Restore();
        return 0;
    }
    EditingState& e = m_box.edit;
    e.m_history.clear();
    if (e.m_nCaretPos >= 0) {
        const std::u16string_view stored = StoredText();
        e.m_nCaretPos = CaretBetweenCharacters(stored, std::min(e.m_nCaretPos, static_cast<int>(stored.size())));
    }
    e.m_nAnchorPos = e.m_nCaretPos;
    return 1;
}

int CTextDlg::SetVertical(int vertical)
{
    if (vertical == m_box.geometry.m_bVertical)
        return 1;
    UpdateRollback rollback(this);
    m_box.geometry.m_bVertical = vertical;
    if (m_box.areas.m_pTextArea)
        ChangeAreas([vertical](AreaCopies& areas) { areas.m_pTextArea->bVertical = vertical; });
    // Reapplying the same text runs the chain, which lays the box out for the new direction. A text
    // box that cannot be laid out that way stays as it was, and the switch fails.
    TextParam param;
    std::memset(&param, 0, sizeof param);
    if (GetTextWndTextParam(1, &param) && !UpdateText(1, param.szText) && m_box.areas.m_pTextArea &&
        m_box.areas.m_pTextArea->nType == kAreaText) {
        rollback.Restore();
        return 0;
    }
    return 1;
}
