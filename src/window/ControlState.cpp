/*
 * Keeps a process-wide table of live controls, with the bytes each one's windows have reserved for
 * pictures. RegisterControl enters a control and binds the table to the calling thread; later
 * checks compare callers with that thread until the last control leaves. ReservePictures and
 * ReleasePictures charge and refund the same table, reached through the window's control. One
 * mutex covers table and owner, and results are carried out of the locked block so that logging
 * happens after it. The control-wide operations at the end walk the areas without taking it.
 */
#include "window/ControlState.h"

#include "layout/WindowSizing.h"
#include "platform/gfx/Startup.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Hooks.h"
#include "platform/win/Limits.h"
#include "window/BoxPicture.h"
#include "window/TextDlg.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <unordered_map>

using qvtx::win::debugPrintf;

SubtitleCtrl* g_pSubtitleCtrl = nullptr;
HHOOK g_hMouseHook = nullptr;
HHOOK g_hKeyboardHook = nullptr;
SubtitleCtrl* g_pHookOwner = nullptr;
float g_fDpi = 1.0f;
std::int64_t g_nLastLButtonDownTime = 0;
POINT g_ptLastLButtonDown{0, 0};

void RemoveHooks()
{
    // Each handle is cleared once its hook is removed, so a second call does nothing to the hooks.
    if (g_hMouseHook) {
        UnhookWindowsHookEx(g_hMouseHook);
        g_hMouseHook = nullptr;
    }
    if (g_hKeyboardHook) {
        UnhookWindowsHookEx(g_hKeyboardHook);
        g_hKeyboardHook = nullptr;
    }
    g_pHookOwner = nullptr;
}

namespace {

// pictureBytes is the sum of the values in `windows`, so the two must change together under the
// mutex.
struct LiveControl {
    long long pictureBytes = 0;
    bool budgetExceeded = false;
    std::unordered_map<const CTextDlg*, long long> windows;
};

// Guarded by `mutex`, so that calls from a wrong thread are told apart from right ones safely.
// Every live control belongs to `owner`, the thread that drives the library while any lives.
// Nothing is logged while it is held: the host's debug sink may call the library again.
struct Registry {
    std::mutex mutex;
    std::unordered_map<const SubtitleCtrl*, LiveControl> controls;
    std::thread::id owner;
};

Registry& registry()
{
    // Never destroyed: the application object's teardown may still destroy controls.
    static Registry* r = new Registry;
    return *r;
}

// Atomic because it is set and read without the registry's mutex.
std::atomic<long long> pictureBudget{qvtx::kDefaultPictureBudget};

void LogWrongThread(const char* caller)
{
    debugPrintf("%s refused: called from another thread than the one that drives the library", caller);
}

// What the pictures of a window with a text box of width x height take, as the renderer and the
// compositor allocate them.
long long PictureBytes(const CTextDlg* dlg, int width, int height, int angle)
{
    const long long m = dlg->m_nHandleSize;
    long long w = width + m, h = height + m;
    if (IsRotated(angle))
        w = h = TurnedSquareOf(width, height, dlg->m_nHandleSize).side;
    // One bitmap of the text box at 4 bytes a pixel, then two pictures of the whole window. An
    // unturned 100 x 50 box with handle size 10 takes 20,000 + 2 * 4 * 110 * 60 = 72,800 bytes.
    return 4LL * width * height + 2 * 4LL * w * h;
}

} // namespace

bool RegisterControl(SubtitleCtrl* ctrl, const char* caller)
{
    Registry& r = registry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // An empty table has no owner, so the first thread to register takes it. Registering a
        // control again keeps its entry and reservations, as try_emplace does not overwrite.
        if (r.controls.empty() || r.owner == std::this_thread::get_id()) {
            r.owner = std::this_thread::get_id();
            r.controls.try_emplace(ctrl);
            return true;
        }
    }
    LogWrongThread(caller);
    return false;
}

void UnregisterControl(SubtitleCtrl* ctrl)
{
    Registry& r = registry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // The reservations go with the entry; a later ReleasePictures for one of its windows finds
        // no control and returns.
        r.controls.erase(ctrl);
        if (!r.controls.empty())
            return;
        r.owner = std::thread::id();
    }
    // The last control is gone: what its texts left in the drawing layer's caches goes with it.
    Gdiplus::releaseCaches();
}

bool OnLibraryThread(const char* caller)
{
    Registry& r = registry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.controls.empty() || r.owner == std::this_thread::get_id())
            return true;
    }
    LogWrongThread(caller);
    return false;
}

bool IsUsableControl(const SubtitleCtrl* ctrl, const char* caller)
{
    if (!ctrl)
        return false;
    Registry& r = registry();
    bool live = false;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // The pointer is only looked up, never followed, so a destroyed handle can be tested here.
        auto it = r.controls.find(ctrl);
        live = it != r.controls.end();
        if (live && r.owner == std::this_thread::get_id())
            return true;
    }
    if (live)
        LogWrongThread(caller);
    else
        debugPrintf("%s refused: %p is not a live control", caller, static_cast<const void*>(ctrl));
    return false;
}

CTextDlg* AreaWindow(SubtitleCtrl* ctrl, int index, const char* caller)
{
    // The usability test must come first, because the tests after it read through ctrl.
    if (!IsUsableControl(ctrl, caller) || index < 0 || index >= ctrl->nCount || !ctrl->pAreas)
        return nullptr;
    return ctrl->pAreas[index].pTextDlg;
}

void SetPictureBudget(long long bytes)
{
    pictureBudget = bytes;
}

long long PictureBudget()
{
    return pictureBudget;
}

bool ReservePictures(CTextDlg* dlg, int width, int height, int angle)
{
    if (!dlg->m_pCtrl)
        return true;
    Registry& r = registry();
    const long long wanted = PictureBytes(dlg, width, height, angle);
    long long total = 0;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.controls.find(dlg->m_pCtrl);
        if (it == r.controls.end())
            return true;
        LiveControl& control = it->second;
        // A first reservation starts from a new entry of 0. A refusal leaves the entry as it was,
        // so the earlier reservation stays charged.
        long long& held = control.windows[dlg];
        total = control.pictureBytes - held + wanted;
        // A request that does not grow passes even over budget, as after the budget was lowered:
        // 80 in place of 100 passes with a budget of 50. Growing from 80 to 90 in a control at 200
        // makes 210, which a budget of 205 refuses.
        if (wanted <= held || total <= pictureBudget) {
            control.pictureBytes = total;
            held = wanted;
            return true;
        }
        control.budgetExceeded = true;
    }
    debugPrintf("TextWnd index:%d pictures of %d x %d would take the control's windows to %lld bytes, over its "
                "budget of %lld",
                dlg->m_pTextArea ? dlg->m_pTextArea->nIndex : -1, width, height, total, pictureBudget.load());
    return false;
}

void ReleasePictures(CTextDlg* dlg)
{
    if (!dlg->m_pCtrl)
        return;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.controls.find(dlg->m_pCtrl);
    if (it == r.controls.end())
        return;
    auto window = it->second.windows.find(dlg);
    if (window == it->second.windows.end())
        return;
    // budgetExceeded stays set: giving memory back does not undo the record of a refusal.
    it->second.pictureBytes -= window->second;
    it->second.windows.erase(window);
}

bool PictureBudgetExceeded(const SubtitleCtrl* ctrl)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.controls.find(ctrl);
    return it != r.controls.end() && it->second.budgetExceeded;
}

int RedrawArea(CTextDlg* dlg)
{
    const int rendered = RenderTextWindow(dlg);
    // Presenting goes ahead even when drawing failed, so both results are taken before they are
    // combined.
    const int presented = dlg->UpdateTextWndLayer();
    return rendered && presented ? 1 : 0;
}

void SelectAllAreas()
{
    SubtitleCtrl* ctrl = g_pSubtitleCtrl;
    if (!ctrl)
        return;
    ForEachAreaWindow(ctrl, [](int, CTextDlg* dlg) {
        if (dlg->m_bFixed == 0) {
            dlg->m_bSelected = 1;
            RedrawArea(dlg);
        }
    });
}

int RaiseAllWindows(int, SubtitleCtrl* ctrl)
{
    if (!ctrl || ctrl->nCount <= 0 || !ctrl->pAreas[ctrl->nCount - 1].pTextDlg)
        return 0;
    ForEachAreaWindow(ctrl, [](int, CTextDlg* dlg) {
        // A null insert-after window means the top of the z-order, so going in index order leaves
        // the last area uppermost.
        dlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    });
    return 1;
}
