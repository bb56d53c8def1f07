#include "QVTXTextCtrl.h"
#include "api/AreaPlacement.h"
#include "api/ExportGuard.h"
#include "platform/afx/ModuleState.h"
#include "platform/afx/WinApp.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Limits.h"
#include "platform/win/Utf.h"
#include "template/MediaPath.h"
#include "template/ReadTemplate.h"
#include "window/ControlState.h"
#include "window/FocusCoordination.h"
#include "window/InputHooks.h"
#include "window/TextDlg.h"
#include "window/TextWndSizing.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>

using qvtx::win::debugPrintf;

namespace {

void PlaceAreas(SubtitleCtrl* ctrl, HWND parent, double aspectRatio)
{
    RECT client{};
    GetClientRect(parent, &client);
    debugPrintf("TextWnd CreateTextWnd parent: %d x %d", static_cast<int>(client.right), static_cast<int>(client.bottom));
    FrameSize frame = VideoFrameSize(client.right, client.bottom, aspectRatio);
    // A host without a client area has no frame to map onto; the areas keep their rectangles.
    if (frame.W <= 0 || frame.H <= 0)
        return;
    if (UsesBoxPlacement(ctrl))
        PlaceAreasInBox(ctrl, frame);
    else
        PlaceAreasAspectAdapted(ctrl, frame, aspectRatio);
}

// Deletes a window being made whose making failed or threw: its platform window first, when there
// is one.
struct PartMadeWindow {
    void operator()(CTextDlg* dlg) const
    {
        if (dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        delete dlg;
    }
};
using MadeWindow = std::unique_ptr<CTextDlg, PartMadeWindow>;

// A window being made for `ctrl` over `parent`, holding its own copy of `area`; null when the
// memory for either cannot be had.
MadeWindow NewWindow(SubtitleCtrl* ctrl, const TextArea& area, HWND parent, double aspectRatio,
                     const std::string& mediaFolder)
{
    MadeWindow dlg(new (std::nothrow) CTextDlg);
    if (!dlg)
        return nullptr;
    dlg->m_strMediaFolder = mediaFolder;
    dlg->m_pCtrl = ctrl;
    dlg->m_hParentWnd = parent;
    dlg->m_dAspectRatio = aspectRatio;
    dlg->m_pTextArea = static_cast<TextArea*>(std::malloc(sizeof(TextArea)));
    if (!dlg->m_pTextArea)
        return nullptr;
    std::memcpy(dlg->m_pTextArea, &area, sizeof(TextArea));
    dlg->m_bHasTextArea = 1;
    return dlg;
}

// Creates the window from the dialog resource; its initialisation places, renders and presents it.
// A window whose first picture cannot be drawn or reach the screen is destroyed again (with a log
// line), and null is returned; otherwise the window is shown by `nShow` and stored with `area`.
CTextDlg* CreatePresented(MadeWindow dlg, TextArea& area, int nShow)
{
    if (!dlg->Create(IDD_TEXTDLG, nullptr))
        return nullptr;
    if (!dlg->m_bFirstPicture) {
        debugPrintf("CreateTextWnd failed: the picture of area %d could not be made or presented", area.nIndex);
        return nullptr;
    }
    CTextDlg* made = dlg.release();
    made->ShowWindow(nShow ? SW_SHOW : SW_HIDE);
    area.pTextDlg = made;
    return made;
}

// Creates the window of one area: its own copy of the area, its first sizing, then the platform
// window, whose initialisation places, renders and presents it.
CTextDlg* CreateAreaWindow(SubtitleCtrl* ctrl, TextArea& area, HWND parent, double aspectRatio, int nShow,
                           int nOnlySaveImg, const std::string& mediaFolder)
{
    MadeWindow dlg = NewWindow(ctrl, area, parent, aspectRatio, mediaFolder);
    if (!dlg)
        return nullptr;
    if (nOnlySaveImg == 0) {
        dlg->m_pfnRaiseAll = RaiseAllWindows;
        dlg->m_pRaiseAllUser = ctrl;
        dlg->m_pfnMouseEvent = GroupMouseHandler;
        dlg->m_pMouseEventUser = ctrl;
    }
    CalcTextWndSizeMulti(dlg.get(), 1);
    return CreatePresented(std::move(dlg), area, nShow);
}

// The one window of a control over a stretched background: it shows the whole template, its first
// area over the background picture, and is stored with that area; the other areas have no window.
// No placement runs, so the areas keep their rectangles as read. The window of an interactive
// control is interactive as every other box is: it follows its host, takes the keyboard focus and
// is edited. Its mouse events reach the group handler, also for an only-save-image control.
bool CreateBackgroundWindow(SubtitleCtrl* ctrl, HWND parent, double aspectRatio, int nShow, int nOnlySaveImg,
                            const std::string& mediaFolder)
{
    // Without an area there is nothing to show the background with, and nowhere to keep a window.
    if (ctrl->nCount <= 0)
        return true;
    // Nothing places these areas, so nothing gives them a display scale; the background sizing
    // measures them in box pixels, which is scale 1.
    for (int i = 0; i < ctrl->nCount; ++i)
        ctrl->pAreas[i].fScale = 1.0;
    MadeWindow dlg = NewWindow(ctrl, ctrl->pAreas[0], parent, aspectRatio, mediaFolder);
    if (!dlg)
        return false;
    if (nOnlySaveImg == 0) {
        dlg->m_pfnRaiseAll = RaiseAllWindows;
        dlg->m_pRaiseAllUser = ctrl;
    }
    dlg->m_pfnMouseEvent = GroupMouseHandler;
    dlg->m_pMouseEventUser = ctrl;
    dlg->m_pBackground = static_cast<BgRecord*>(std::malloc(sizeof(BgRecord)));
    if (!dlg->m_pBackground)
        return false;
    std::memcpy(dlg->m_pBackground, ctrl->pBackground, sizeof(BgRecord));
    dlg->m_nBgCount = ctrl->nBgCount;
    dlg->m_fWidth = ctrl->fWidth;
    dlg->m_fHeight = ctrl->fHeight;
    dlg->m_fCenterX = ctrl->fCenterX;
    dlg->m_fCenterY = ctrl->fCenterY;
    CalcTextWndSizeBg(dlg.get(), 1);
    return CreatePresented(std::move(dlg), ctrl->pAreas[0], nShow) != nullptr;
}

// Two passes in index order: every area that is not a text first, then the texts, so that the
// text windows are created after (and so above) the others. A window whose pictures would take the
// control over its budget ends the creation.
bool CreateWindows(SubtitleCtrl* ctrl, HWND parent, double aspectRatio, int nShow, int nOnlySaveImg,
                   const std::string& mediaFolder)
{
    for (bool texts : {false, true}) {
        for (int i = 0; i < ctrl->nCount; ++i) {
            TextArea& area = ctrl->pAreas[i];
            if ((area.nType == kAreaText) != texts)
                continue;
            const CTextDlg* made =
                CreateAreaWindow(ctrl, area, parent, aspectRatio, nShow, nOnlySaveImg, mediaFolder);
            if (PictureBudgetExceeded(ctrl)) {
                debugPrintf("CreateTextWnd failed: the pictures of the windows would take more than the budget of "
                            "%lld bytes",
                            PictureBudget());
                return false;
            }
            if (!made)
                return false;
        }
    }
    return true;
}

// Creates a control over `hParent`, its template read by `read` with its media in `templateFolder`
// (as TemplateFolder gives it); null, with what it made released, when the template cannot be read
// or a window cannot be made.
SubtitleCtrl* CreateControl(HWND hParent, double dAspectRatio, int nShow, int nOnlySaveImg,
                            const std::u16string& templateFolder, const std::function<int(SubtitleCtrl*)>& read)
{
    if (!IsWindow(hParent)) {
        debugPrintf("CreateTextWnd refused: %p is not a window", static_cast<void*>(hParent));
        return nullptr;
    }
    g_fDpi = 1.0f;
    debugPrintf("CreateTextWnd g_fDpi:%.1f cxScreen:%d cyScreen:%d nShow:%d nOnlySaveImg:%d", g_fDpi,
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nShow, nOnlySaveImg);
    // At 0 or less the frame width or height would be 0 and every mapping would divide by it; far
    // from 1 (or not a number) a frame side leaves the int range.
    if (!(dAspectRatio >= qvtx::kMinAspectRatio && dAspectRatio <= qvtx::kMaxAspectRatio)) {
        debugPrintf("CreateTextWnd failed: aspect ratio %g is not from %g to %g", dAspectRatio, qvtx::kMinAspectRatio,
                    qvtx::kMaxAspectRatio);
        return nullptr;
    }

    SubtitleCtrl* ctrl = NewControl("CreateTextWnd");
    if (!ctrl)
        return nullptr;
    ctrl->nFocusIndex = -1;
    ctrl->hParent = hParent;
    // What is thrown part-way takes the control made so far with it on its way to the guard.
    try {
        if (!read(ctrl)) {
            ReleaseFailedControl(ctrl);
            return nullptr;
        }
        // Every picture the windows draw must lie inside the template's folder, links resolved.
        const std::string mediaFolder = tmpl::ResolvedFolder(templateFolder);
        if (ctrl->nBgCount > 0 && ctrl->pBackground && ctrl->pBackground->nStretch) {
            if (!CreateBackgroundWindow(ctrl, hParent, dAspectRatio, nShow, nOnlySaveImg, mediaFolder)) {
                ReleaseFailedControl(ctrl);
                return nullptr;
            }
            ctrl->bBgStretchMode = 1;
            debugPrintf("CreateTextWnd nBgCount nStretch");
        } else {
            PlaceAreas(ctrl, hParent, dAspectRatio);
            if (!CreateWindows(ctrl, hParent, dAspectRatio, nShow, nOnlySaveImg, mediaFolder)) {
                ReleaseFailedControl(ctrl);
                return nullptr;
            }
        }
        if (nOnlySaveImg == 0) {
            // The new control's hooks replace the previous control's, which are removed.
            RemoveHooks();
            g_pHookOwner = ctrl;
            g_hMouseHook = InstallMouseHook();
            g_hKeyboardHook = InstallKeyboardHook();
        }
    } catch (...) {
        ReleaseFailedControl(ctrl);
        throw;
    }
    ctrl->nOnlySaveImg = nOnlySaveImg;
    if (nOnlySaveImg == 0)
        g_pSubtitleCtrl = ctrl;
    debugPrintf("CreateTextWnd End");
    return ctrl;
}

// The template folder named by a host: a folder's path, with the separator the media names follow
// it by; "" (the current folder) for none.
bool MediaFolderOf(const char* folderUtf8, std::u16string& folder)
{
    folder.clear();
    if (!folderUtf8 || !*folderUtf8)
        return true;
    struct stat info {};
    if (stat(folderUtf8, &info) != 0 || !S_ISDIR(info.st_mode)) {
        debugPrintf("qvtxHostCreateTextWndFromJson failed: the media folder %s is not a folder", folderUtf8);
        return false;
    }
    folder = qvtx::win::utf8ToUtf16(folderUtf8);
    if (folder.back() != u'/' && folder.back() != u'\\')
        folder += u'/';
    return true;
}

} // namespace

extern "C" QVTX_API SubtitleCtrl* CreateTextWnd(HWND hParent, double dAspectRatio, const WCHAR* pszTemplate,
                                               int nShow, int nOnlySaveImg)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return nullptr;
    const std::u16string folder = pszTemplate ? tmpl::TemplateFolder(pszTemplate) : std::u16string();
    return CreateControl(hParent, dAspectRatio, nShow, nOnlySaveImg, folder,
                         [&](SubtitleCtrl* ctrl) { return ReadTemplate(ctrl, pszTemplate); });
} catch (...) {
    return ExportFailed(__func__, static_cast<SubtitleCtrl*>(nullptr));
}

extern "C" QVTX_API SubtitleCtrl* qvtxHostCreateTextWndFromJson(HWND hParent, double dAspectRatio,
                                                               const char* jsonUtf8, const char* mediaFolderUtf8,
                                                               int nShow, int nOnlySaveImg)
try {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const LibraryCall call;
    if (!call)
        return nullptr;
    if (!jsonUtf8) {
        debugPrintf("qvtxHostCreateTextWndFromJson failed: no JSON text");
        return nullptr;
    }
    std::u16string folder;
    if (!MediaFolderOf(mediaFolderUtf8, folder))
        return nullptr;
    return CreateControl(hParent, dAspectRatio, nShow, nOnlySaveImg, folder, [&](SubtitleCtrl* ctrl) {
        if (ReadTemplateText(ctrl, jsonUtf8, folder))
            return 1;
        debugPrintf("qvtxHostCreateTextWndFromJson failed: the JSON text is not a template (an object with a "
                    "\"name\" string)");
        return 0;
    });
} catch (...) {
    return ExportFailed(__func__, static_cast<SubtitleCtrl*>(nullptr));
}
