// A box made by hand put in a given state through its window's methods, for the suites that test
// the window's pieces one at a time.
#pragma once

#include "window/TextDlg.h"

namespace qvtx::test {

// Changes a copy of one of the box's values, read through `get`, and puts it in place through `set`.
template <typename Value, typename Change>
void ChangeValue(CTextDlg& dlg, const Value& (CTextDlg::*get)() const, void (CTextDlg::*set)(const Value&),
                 Change&& change)
{
    Value value = (dlg.*get)();
    change(value);
    (dlg.*set)(value);
}

template <typename Change>
void ChangeState(CTextDlg& dlg, Change&& change)
{
    ChangeValue(dlg, &CTextDlg::State, &CTextDlg::SetState, change);
}

template <typename Change>
void ChangeGeometry(CTextDlg& dlg, Change&& change)
{
    ChangeValue(dlg, &CTextDlg::Geometry, &CTextDlg::SetGeometry, change);
}

template <typename Change>
void ChangeEdit(CTextDlg& dlg, Change&& change)
{
    ChangeValue(dlg, &CTextDlg::Edit, &CTextDlg::SetEdit, change);
}

template <typename Change>
void ChangeCallbacks(CTextDlg& dlg, Change&& change)
{
    ChangeValue(dlg, &CTextDlg::Callbacks, &CTextDlg::SetCallbacks, change);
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
