#include "window/CaretPlacement.h"

#include "edit/CaretPosition.h"
#include "layout/TextMeasure.h"
#include "layout/WindowSizing.h"
#include "platform/win/Input.h"
#include "window/TextDlg.h"

int GetCaretIndexFromCursor(CTextDlg* dlg)
{
    // A turned box, and the box over a background (its text wrapped into its area and drawn without
    // a caret), take the caret at the end of the text.
    if (IsRotated(dlg->m_nAngle) || dlg->m_nBgCount != 0)
        return dlg->m_pTextArea ? static_cast<int>(AreaTextLength(dlg->m_pTextArea)) : 0;
    POINT p{};
    GetCursorPos(&p);
    CRect r;
    dlg->GetWindowRect(&r);
    CaretView view;
    view.layout = dlg->m_pTextListResult;
    view.lines = &dlg->m_arrLines;
    view.textWidth = dlg->m_nTextWidth;
    view.textHeight = dlg->m_nTextHeight;
    view.windowWidth = r.Width();
    view.windowHeight = r.Height();
    view.handleSize = dlg->m_nHandleSize;
    return CaretIndexAt(view, POINT{p.x - r.left, p.y - r.top});
}
