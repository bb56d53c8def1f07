// An input method's composition for the box being edited: the host-side calls check what they are
// given and hand the box one request, to show a composition, commit or cancel it.
#include "QVTXTextCtrl.h"
#include "api/ExportGuard.h"
#include "edit/Composition.h"
#include "edit/EditTable.h"
#include "platform/afx/ModuleState.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Utf.h"
#include "window/ControlState.h"
#include "window/FocusCoordination.h"
#include "window/TextDlg.h"

#include <optional>
#include <string>

using qvtx::win::debugPrintf;

namespace {

enum class CompositionStep { Show, Commit, Cancel };

struct CompositionRequest {
    CompositionStep step;
    Composition composition;                // Show
    std::optional<std::u16string> committed; // Commit; none: the composition's own text
};

// The box being edited takes the request; without one it is refused.
int ComposeInEditedBox(SubtitleCtrl* ctrl, const CompositionRequest& request, const char* call)
{
    CTextDlg* dlg = EditedBox(ctrl);
    if (!dlg) {
        debugPrintf("%s refused: no box of the control is being edited", call);
        return 0;
    }
    switch (request.step) {
    case CompositionStep::Show:
        return dlg->ShowComposition(request.composition, call);
    case CompositionStep::Commit:
        return dlg->CommitComposition(request.committed, call);
    case CompositionStep::Cancel:
        return dlg->CancelComposition();
    }
    return 0;
}

// A text of the host's, read no further than one unit past what a box may hold.
std::u16string HostText(const QVTX_WCHAR* text)
{
    return std::u16string(text, qvtx::win::wideLength(text, std::size_t(kMaxEditTextLength) + 1));
}

} // namespace

extern "C" {

QVTX_API int qvtxHostSetComposition(SubtitleCtrl* ctrl, const QVTX_WCHAR* text, int caret, int segmentStart,
                                    int segmentLength)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call || !IsUsableControl(ctrl, __func__))
        return 0;
    if (!text) {
        debugPrintf("%s refused: no text", __func__);
        return 0;
    }
    CompositionRequest request{CompositionStep::Show, Composition{HostText(text), caret, segmentStart, segmentLength}, {}};
    if (const char* problem = CompositionProblem(&request.composition)) {
        debugPrintf("%s refused: %s", __func__, problem);
        return 0;
    }
    return ComposeInEditedBox(ctrl, request, __func__);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostCommitComposition(SubtitleCtrl* ctrl, const QVTX_WCHAR* text)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call || !IsUsableControl(ctrl, __func__))
        return 0;
    CompositionRequest request{CompositionStep::Commit, {}, {}};
    if (text) {
        request.committed = HostText(text);
        if (request.committed->size() > std::size_t(kMaxEditTextLength)) {
            debugPrintf("%s refused: the text is longer than a box's text may be", __func__);
            return 0;
        }
    }
    return ComposeInEditedBox(ctrl, request, __func__);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostCancelComposition(SubtitleCtrl* ctrl)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call || !IsUsableControl(ctrl, __func__))
        return 0;
    return ComposeInEditedBox(ctrl, CompositionRequest{CompositionStep::Cancel, {}, {}}, __func__);
} catch (...) {
    return ExportFailed(__func__, 0);
}

} // extern "C"
