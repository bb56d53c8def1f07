// The host's operations on one area: text and style, scale, angle, show rectangle and image
// export. Each export finds the area's window and hands the work to it; a window holds one area,
// which its operations address as area 1.
#include "api/ExportGuard.h"
#include "platform/afx/ModuleState.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Utf.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

#include <cmath>
#include <initializer_list>

using qvtx::win::debugPrintf;

namespace {

// Numbers a host passes must be finite; a call with another is refused and changes nothing.
bool Finite(const char* call, std::initializer_list<double> values)
{
    // Stops at the first NaN or infinity and names the refused call in the debug output, so a host
    // developer can see why the export returned 0.
    for (double v : values) {
        if (!std::isfinite(v)) {
            debugPrintf("%s refused: %g is not a finite number", call, v);
            return false;
        }
    }
    return true;
}

// A pointer the call cannot do without; a null one refuses the call.
bool Given(const char* call, const void* pointer, const char* what)
{
    if (!pointer)
        debugPrintf("%s refused: a null %s", call, what);
    return pointer != nullptr;
}

const char* KindName(int type)
{
    switch (type) {
    case kAreaText:
        return "a text";
    case kAreaColorRect:
        return "a colour rectangle";
    case kAreaImage:
        return "an image";
    case kAreaVideo:
        return "a video";
    default:
        return "an area of no known kind";
    }
}

// The operations that only texts have.
bool IsText(const char* call, const CTextDlg* dlg, int index)
{
    const int type = dlg->Areas().m_pTextArea->nType;
    if (type != kAreaText)
        debugPrintf("%s refused: area %d is %s, not a text", call, index, KindName(type));
    return type == kAreaText;
}

} // namespace

extern "C" {

QVTX_API int TextWndGetTextParam(SubtitleCtrl* ctrl, int index, TextParam* param)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg || !Given("TextWndGetTextParam", param, "TextParam"))
        return 0;
    return dlg->GetTextWndTextParam(1, param);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndUpdateTextParam(SubtitleCtrl* ctrl, int index, const TextParam* param)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg || !Given("TextWndUpdateTextParam", param, "TextParam"))
        return 0;
    // The update works on a copy of the host's record.
    TextParam copy = *param;
    if (!Finite("TextWndUpdateTextParam", {copy.dMotionTime, copy.dDelay, copy.dAlpha, copy.dBackColorAlpha}))
        return 0;
    return dlg->UpdateTextWndTextParam(1, &copy);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndUpdateText(SubtitleCtrl* ctrl, int index, const WCHAR* text)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    return dlg && IsText("TextWndUpdateText", dlg, index) ? dlg->SetTextFromHost(text) : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetVertical(SubtitleCtrl* ctrl, int index, int vertical)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    return dlg ? dlg->SetVertical(vertical) : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetScale(SubtitleCtrl* ctrl, int index, float scale)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg || !Finite("TextWndSetScale", {scale}))
        return 0;
    return dlg->SetScale(scale);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndUpdateAngle(SubtitleCtrl* ctrl, int index, int angle)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    return dlg ? dlg->UpdateAngle(angle) : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndGetShowRect(SubtitleCtrl* ctrl, int index, double* left, double* top, double* right,
                                double* bottom)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    return dlg ? dlg->GetShowRect(left, top, right, bottom) : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndGetShowRect2(SubtitleCtrl* ctrl, int index, double* left, double* top, double* right,
                                 double* bottom)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    return dlg ? dlg->GetShowRect2(left, top, right, bottom) : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSetShowRect(SubtitleCtrl* ctrl, int index, double left, double top, double right,
                                double bottom)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg || !Finite("TextWndSetShowRect", {left, top, right, bottom}))
        return 0;
    // Edges that cross or meet describe no box: the window would get a size of 0 or less.
    if (!(right > left && bottom > top)) {
        debugPrintf("TextWndSetShowRect refused: %g %g %g %g describes no box (right must be beyond left, bottom "
                    "below top)",
                    left, top, right, bottom);
        return 0;
    }
    return dlg->SetShowRect(left, top, right, bottom);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSaveImage(SubtitleCtrl* ctrl, int index, WCHAR* path)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    return dlg && Given("TextWndSaveImage", path, "path") ? dlg->SaveImage(path) : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int TextWndSaveImage2(SubtitleCtrl* ctrl, int index, WCHAR* path, int width, int height)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    return dlg && Given("TextWndSaveImage2", path, "path") ? dlg->SaveImage2(path, width, height) : 0;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostGetVideoPath(SubtitleCtrl* ctrl, int index, WCHAR* buffer, int capacity)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return 0;
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg)
        return 0;
    const TextArea& area = *dlg->Areas().m_pTextArea;
    if (area.nType != kAreaVideo) {
        debugPrintf("qvtxHostGetVideoPath refused: area %d is %s, not a video", index, KindName(area.nType));
        return 0;
    }
    if (capacity < 0) {
        debugPrintf("qvtxHostGetVideoPath refused: a capacity of %d", capacity);
        return 0;
    }
    const std::size_t length = qvtx::win::wideLength(area.szVideoPath, kPathCapacity - 1);
    const int needed = static_cast<int>(length) + 1;
    if (buffer && capacity >= needed)
        qvtx::win::wideCopy(buffer, static_cast<std::size_t>(capacity), area.szVideoPath, length);
    return needed;
} catch (...) {
    return ExportFailed(__func__, 0);
}

} // extern "C"
