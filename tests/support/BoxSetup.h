// A box made by hand put in a given state through its window's methods, for the suites that test
// the window's pieces one at a time.
#pragma once

#include "window/TextDlg.h"

namespace qvtx::test {

// Changes a copy of the box's value state and puts it in place.
template <typename Change>
void ChangeState(CTextDlg& dlg, Change&& change)
{
    BoxState state = dlg.State();
    change(state);
    dlg.SetState(state);
}

template <typename Change>
void ChangeGeometry(CTextDlg& dlg, Change&& change)
{
    BoxGeometry geometry = dlg.Geometry();
    change(geometry);
    dlg.SetGeometry(geometry);
}

template <typename Change>
void ChangeEdit(CTextDlg& dlg, Change&& change)
{
    EditingState edit = dlg.Edit();
    change(edit);
    dlg.SetEdit(edit);
}

template <typename Change>
void ChangeCallbacks(CTextDlg& dlg, Change&& change)
{
    HostCallbacks callbacks = dlg.Callbacks();
    change(callbacks);
    dlg.SetCallbacks(callbacks);
}

// The box over `host`, whose video frame has the aspect ratio.
inline void AttachToHost(CTextDlg& dlg, HWND host, double aspect)
{
    HostLink link = dlg.Host();
    link.m_hParentWnd = host;
    link.m_dAspectRatio = aspect;
    dlg.AttachTo(link);
}

} // namespace qvtx::test
