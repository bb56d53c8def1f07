// Exports whose work is done by window operations that are not part of the library yet: they check
// their control and area like every export and give their failure value.
#include "platform/afx/ModuleState.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

namespace {
int Unavailable(SubtitleCtrl* ctrl, int index)
{
    AreaWindow(ctrl, index);
    return 0;
}
} // namespace

extern "C" {

QVTX_API int TextWndUpdateCurSel(SubtitleCtrl* ctrl, int index, int)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

QVTX_API int TextWndSetFocusStatus(SubtitleCtrl* ctrl, int index, int)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

} // extern "C"
