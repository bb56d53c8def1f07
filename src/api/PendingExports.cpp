// Exports whose work is done by window operations that are not part of the library yet: they check
// their control and area like every export and give their failure value.
#include "platform/afx/ModuleState.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

namespace {
// The shared body of the exports below. AreaWindow is called for its checks alone and its result
// is dropped, so a good and a bad index both end in 0.
int Unavailable(SubtitleCtrl* ctrl, int index)
{
    AreaWindow(ctrl, index);
    return 0;
}
} // namespace

extern "C" {

// The names and parameters are those of HostOperationExports.cpp, and both files define them with
// C linkage, so a library can link just one of the two. The record is not written, so its contents
// mean nothing after the call.
QVTX_API int TextWndGetTextParam(SubtitleCtrl* ctrl, int index, TextParam*)
{
    // The module state is switched here, in the export, because the macro's effect ends with the
    // function that contains it; Unavailable runs inside that scope.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

// The parameter has no name because it is not read: even a null record is accepted and simply
// gives 0.
QVTX_API int TextWndUpdateTextParam(SubtitleCtrl* ctrl, int index, const TextParam*)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

QVTX_API int TextWndUpdateText(SubtitleCtrl* ctrl, int index, const WCHAR*)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

QVTX_API int TextWndSetVertical(SubtitleCtrl* ctrl, int index, int)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

QVTX_API int TextWndSetScale(SubtitleCtrl* ctrl, int index, float)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

QVTX_API int TextWndUpdateAngle(SubtitleCtrl* ctrl, int index, int)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

// The four outputs are left as the caller had them, so only the result tells that there is no
// rectangle.
QVTX_API int TextWndGetShowRect(SubtitleCtrl* ctrl, int index, double*, double*, double*, double*)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

QVTX_API int TextWndGetShowRect2(SubtitleCtrl* ctrl, int index, double*, double*, double*, double*)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

QVTX_API int TextWndSetShowRect(SubtitleCtrl* ctrl, int index, double, double, double, double)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

// No file is created, and the path is not looked at.
QVTX_API int TextWndSaveImage(SubtitleCtrl* ctrl, int index, WCHAR*)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

QVTX_API int TextWndSaveImage2(SubtitleCtrl* ctrl, int index, WCHAR*, int, int)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return Unavailable(ctrl, index);
}

} // extern "C"
