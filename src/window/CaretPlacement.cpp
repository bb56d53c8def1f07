/*
 * Turns the cursor's place on the screen into a caret index: it fills a CaretView from the
 * window's layout and sizes and asks CaretIndexAt.
 */
#include "window/CaretPlacement.h"

#include "edit/CaretPosition.h"
#include "layout/WindowSizing.h"
#include "layout/TextMeasure.h"
#include "platform/win/Input.h"
#include "window/TextDlg.h"

int GetCaretIndexFromCursor(CTextDlg* dlg)
{
    if (IsRotated(dlg->m_nAngle))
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
    // From screen to window coordinates: cursor x 130 over a window whose left is 100 gives 30.
    return CaretIndexAt(view, POINT{p.x - r.left, p.y - r.top});
}
