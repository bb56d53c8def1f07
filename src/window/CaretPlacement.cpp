#include "window/CaretPlacement.h"

#include "edit/CaretPosition.h"
#include "layout/TextMeasure.h"
#include "layout/WindowSizing.h"
#include "platform/win/Input.h"
#include "window/TextDlg.h"

int GetCaretIndexFromCursor(CTextDlg* dlg)
{
    const BoxGeometry& g = dlg->Geometry();
    const AreaCopies& areas = dlg->Areas();
    // A turned box, and the box over a background (its text wrapped into its area and drawn without
    // a caret), take the caret at the end of the text.
    if (IsRotated(g.m_nAngle) || dlg->Background().m_nBgCount != 0)
        return areas.m_pTextArea ? static_cast<int>(AreaTextLength(&*areas.m_pTextArea)) : 0;
    POINT p{};
    GetCursorPos(&p);
    CRect r;
    dlg->GetWindowRect(&r);
    CaretView view;
    view.layout = areas.m_pTextListResult ? &*areas.m_pTextListResult : nullptr;
    view.lines = &areas.m_arrLines;
    view.textWidth = g.m_nTextWidth;
    view.textHeight = g.m_nTextHeight;
    view.windowWidth = r.Width();
    view.windowHeight = r.Height();
    view.handleSize = g.m_nHandleSize;
    return CaretIndexAt(view, POINT{p.x - r.left, p.y - r.top});
}
