#include "window/TextUpdate.h"

#include "edit/TextParam.h"
#include "layout/TextMeasure.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "window/TextDlg.h"
#include "window/UpdateChain.h"

#include <cstring>

using qvtx::win::debugPrintf;

namespace {

bool ValidAreaIndex(const CTextDlg* dlg, int index)
{
    return index >= 1 && index <= dlg->m_bHasTextArea && dlg->m_pTextArea;
}

// Makes the box's present centre its anchor, as fractions of the video frame. A frame without a
// size has no fractions: the anchor stays.
void AnchorAtPresentCentre(CTextDlg* dlg)
{
    if (dlg->m_nVideoWidth <= 0 || dlg->m_nVideoHeight <= 0)
        return;
    RECT w{}, p{};
    dlg->GetWindowRect(&w);
    GetWindowRect(dlg->m_hParentWnd, &p);
    double cx = (w.left - dlg->m_nVideoLeft - p.left) + (w.right - w.left) * 0.5 + 0.5;
    double cy = (w.top - dlg->m_nVideoTop - p.top) + (w.bottom - w.top) * 0.5 + 0.5;
    dlg->m_fCenterX = static_cast<float>(cx / dlg->m_nVideoWidth);
    dlg->m_fCenterY = static_cast<float>(cy / dlg->m_nVideoHeight);
}

} // namespace

int GetTextWndTextParam(CTextDlg* dlg, int index, TextParam* out)
{
    if (!dlg || !ValidAreaIndex(dlg, index) || !out)
        return 0;
    FillTextParam(*dlg->m_pTextArea, out);
    if (dlg->m_pTextArea->nType == kAreaText)
        debugPrintf("TextWnd GetTextWndTextParam index:%d nFontSize:%d", index, dlg->m_pTextArea->nFontSize);
    return 1;
}

int UpdateTextWndTextParam(CTextDlg* dlg, int, const TextParam* param)
{
    if (!dlg || dlg->m_bHasTextArea < 1 || !dlg->m_pTextArea || !param)
        return 0;
    debugPrintf("TextWnd UpdateTextWndTextParam index:%d nFontSize:%d \n", 1, param->nFontSize);
    UpdateRollback rollback(dlg);
    TextArea* area = dlg->m_pTextArea;
    const TextArea updated = AreaWithTextParam(*area, *param);
    // A new alignment anchors the box where it is now, so that it does not jump.
    if (area->nType == kAreaText && AlignmentOf(&updated) != AlignmentOf(area))
        AnchorAtPresentCentre(dlg);
    *area = updated;
    ++dlg->m_nAreaChanges;
    BoxUpdate update;
    update.place = AboutAnchor(AnchorRounding::Double);
    return RunUpdateChain(dlg, update, rollback);
}

int UpdateText(CTextDlg* dlg, int index, const WCHAR* text)
{
    if (!dlg || !ValidAreaIndex(dlg, index) || dlg->m_pTextArea->nType != kAreaText)
        return 0;
    const std::optional<std::u16string> stored = TextToStore(text);
    if (!stored) {
        OutputDebugStringW(u"UpdateText More than max length");
        return 0;
    }
    UpdateRollback rollback(dlg);
    qvtx::win::wideCopy(dlg->m_pTextArea->szText, kTextCapacity, stored->c_str());
    ++dlg->m_nAreaChanges;
    BoxUpdate update;
    update.place = AboutAnchor(AnchorRounding::Single);
    return RunUpdateChain(dlg, update, rollback);
}

int SetVertical(CTextDlg* dlg, int vertical)
{
    if (!dlg || vertical == dlg->m_bVertical)
        return 1;
    UpdateRollback rollback(dlg);
    dlg->m_bVertical = vertical;
    if (dlg->m_pTextArea) {
        dlg->m_pTextArea->bVertical = vertical;
        ++dlg->m_nAreaChanges;
    }
    // Reapplying the same text runs the chain, which lays the box out for the new direction. A text
    // box that cannot be laid out that way stays as it was, and the switch fails.
    TextParam param;
    std::memset(&param, 0, sizeof param);
    if (GetTextWndTextParam(dlg, 1, &param) && !UpdateText(dlg, 1, param.szText) && dlg->m_pTextArea &&
        dlg->m_pTextArea->nType == kAreaText) {
        rollback.Restore();
        return 0;
    }
    return 1;
}
