#include "window/ControlState.h"

#include "layout/WindowSizing.h"
#include "platform/gfx/Startup.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Hooks.h"
#include "platform/win/Limits.h"
#include "platform/win/RecordSlab.h"
#include "template/ReadTemplate.h"
#include "window/BoxPicture.h"
#include "window/TextDlg.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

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

// Who drives the library, guarded by `mutex`; the only state another thread ever touches.
// Nothing is logged while it is held: the host's debug sink may call the library again.
struct Gate {
    std::mutex mutex;
    std::thread::id owner;
    int depth = 0;
    std::uint64_t refused = 0;
    // Refusals not yet written: the callers' names (static strings), and how many did not fit.
    std::array<const char*, 8> unwritten{};
    std::size_t unwrittenCount = 0;
    std::uint64_t unwrittenDropped = 0;
};

Gate& gate()
{
    // Never destroyed: the application object's teardown may still destroy controls.
    static Gate* g = new Gate;
    return *g;
}

struct LiveControl {
    // Given up inside a call: silent, and destroyed when the outermost call returns.
    bool going = false;
    // Its windows are being destroyed: no export may reach it any more.
    bool releasing = false;
    bool budgetExceeded = false;
};

// The rest belongs to the driving thread: only a thread inside an accepted call touches it, and
// the gate's mutex orders one driving thread's last touch before the next one's first.
struct Registry {
    std::unordered_map<const SubtitleCtrl*, LiveControl> controls;
    // Controls given up inside a call, destroyed when the outermost call returns.
    std::vector<SubtitleCtrl*> going;
    // What the pictures of every window take, together and per window.
    long long pictureBytes = 0;
    std::unordered_map<const CTextDlg*, long long> windows;
    long long pictureBudget = qvtx::kDefaultPictureBudget;
};

Registry& registry()
{
    // Never destroyed: the application object's teardown may still destroy controls.
    static Registry* r = new Registry;
    return *r;
}

LiveControl* Find(const SubtitleCtrl* ctrl)
{
    auto it = registry().controls.find(ctrl);
    return it == registry().controls.end() ? nullptr : &it->second;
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

// The windows, template data and record of a control; the hooks and the current control when
// they are its own.
void Release(SubtitleCtrl* ctrl)
{
    // What its windows' destruction tells the host (the focus leaving a box) may call the library;
    // nothing of the control answers any more, and it cannot be given up a second time.
    if (LiveControl* live = Find(ctrl))
        live->releasing = true;
    if (g_pHookOwner == ctrl)
        RemoveHooks();
    if (g_pSubtitleCtrl == ctrl)
        g_pSubtitleCtrl = nullptr;
    for (int i = 0; i < ctrl->nCount; ++i) {
        if (CTextDlg* dlg = ctrl->pAreas[i].pTextDlg) {
            dlg->DestroyWindow();
            delete dlg;
            ctrl->pAreas[i].pTextDlg = nullptr;
        }
    }
    FreeTemplateData(ctrl);
    Registry& r = registry();
    r.controls.erase(ctrl);
    qvtx::win::releaseRecord(ctrl);
    // The last control is gone: what its texts left in the drawing layer's caches goes with it.
    if (r.controls.empty())
        Gdiplus::releaseCaches();
}

void Destroy(SubtitleCtrl* ctrl)
{
    Release(ctrl);
    debugPrintf("%s OUT this:%p g_pSubtitleCtrl:%p", "DestoryTextWnd", static_cast<void*>(ctrl),
                static_cast<void*>(g_pSubtitleCtrl));
}

} // namespace

LibraryCall::LibraryCall(const char* caller)
{
    Gate& g = gate();
    std::array<const char*, 8> unwritten{};
    std::size_t count = 0;
    std::uint64_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        const std::thread::id me = std::this_thread::get_id();
        if (g.owner == std::thread::id())
            g.owner = me;
        accepted_ = g.owner == me;
        if (!accepted_) {
            ++g.refused;
            if (g.unwrittenCount < g.unwritten.size())
                g.unwritten[g.unwrittenCount++] = caller;
            else
                ++g.unwrittenDropped;
            return;
        }
        ++g.depth;
        std::swap(unwritten, g.unwritten);
        std::swap(count, g.unwrittenCount);
        std::swap(dropped, g.unwrittenDropped);
    }
    for (std::size_t i = 0; i < count; ++i)
        debugPrintf("%s refused: called from another thread than the one that drives the library", unwritten[i]);
    if (dropped)
        debugPrintf("calls from another thread refused and not listed: %llu", static_cast<unsigned long long>(dropped));
}

LibraryCall::~LibraryCall()
{
    if (!accepted_)
        return;
    Gate& g = gate();
    Registry& r = registry();
    int depth = 0;
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        depth = g.depth;
    }
    // The outermost call: no frame of the library is left that may hold a control given up.
    // Destroying one may give up another (a callback of a control whose focus moves).
    if (depth == 1) {
        while (!r.going.empty()) {
            SubtitleCtrl* ctrl = r.going.front();
            r.going.erase(r.going.begin());
            try {
                Destroy(ctrl);
            } catch (...) {
            }
        }
    }
    std::lock_guard<std::mutex> lock(g.mutex);
    if (--g.depth == 0 && r.controls.empty())
        g.owner = std::thread::id();
}

std::uint64_t RefusedCalls()
{
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    return g.refused;
}

SubtitleCtrl* NewControl(const char* caller)
{
    auto* ctrl = static_cast<SubtitleCtrl*>(qvtx::win::allocateRecord(sizeof(SubtitleCtrl)));
    if (!ctrl) {
        debugPrintf("%s failed: no memory for the control", caller);
        return nullptr;
    }
    static_assert(sizeof(SubtitleCtrl) <= qvtx::win::kRecordSlot, "a control fits the record slab");
    registry().controls.try_emplace(ctrl);
    return ctrl;
}

bool DestroyControl(SubtitleCtrl* ctrl, const char* caller)
{
    if (!IsUsableControl(ctrl, caller))
        return false;
    debugPrintf("%s IN this:%p g_pSubtitleCtrl:%p", "DestoryTextWnd", static_cast<void*>(ctrl),
                static_cast<void*>(g_pSubtitleCtrl));
    int depth = 0;
    {
        Gate& g = gate();
        std::lock_guard<std::mutex> lock(g.mutex);
        depth = g.depth;
    }
    if (depth <= 1) {
        Destroy(ctrl);
        return true;
    }
    // A frame below this call may still work on the control: it goes when they have returned. The
    // hooks stop driving it now.
    Find(ctrl)->going = true;
    registry().going.push_back(ctrl);
    if (g_pSubtitleCtrl == ctrl)
        g_pSubtitleCtrl = nullptr;
    debugPrintf("%s this:%p is destroyed once the library's calls under way have returned", caller,
                static_cast<void*>(ctrl));
    return true;
}

void ReleaseFailedControl(SubtitleCtrl* ctrl)
{
    Release(ctrl);
}

bool IsUsableControl(const SubtitleCtrl* ctrl, const char* caller)
{
    if (!ctrl) {
        debugPrintf("%s refused: a null control", caller);
        return false;
    }
    const LiveControl* live = Find(ctrl);
    if (!live)
        debugPrintf("%s refused: %p is not a live control", caller, static_cast<const void*>(ctrl));
    else if (live->going || live->releasing)
        debugPrintf("%s refused: %p is being destroyed", caller, static_cast<const void*>(ctrl));
    return live && !live->going && !live->releasing;
}

bool ControlGoing(const SubtitleCtrl* ctrl)
{
    if (!ctrl)
        return false;
    const LiveControl* live = Find(ctrl);
    return live && live->going;
}

CTextDlg* AreaWindow(SubtitleCtrl* ctrl, int index, const char* caller)
{
    if (!IsUsableControl(ctrl, caller))
        return nullptr;
    if (index < 0 || index >= ctrl->nCount || !ctrl->pAreas) {
        debugPrintf("%s refused: index %d is not an area of the control (it has %d)", caller, index, ctrl->nCount);
        return nullptr;
    }
    CTextDlg* dlg = ctrl->pAreas[index].pTextDlg;
    if (!dlg)
        debugPrintf("%s refused: area %d has no window", caller, index);
    return dlg;
}

void SetPictureBudget(long long bytes)
{
    registry().pictureBudget = bytes;
}

long long PictureBudget()
{
    return registry().pictureBudget;
}

bool ReservePictures(CTextDlg* dlg, int width, int height, int angle)
{
    LiveControl* control = dlg->m_pCtrl ? Find(dlg->m_pCtrl) : nullptr;
    if (!control)
        return true;
    Registry& r = registry();
    const long long wanted = PictureBytes(dlg, width, height, angle);
    long long& held = r.windows[dlg];
    const long long total = r.pictureBytes - held + wanted;
    if (wanted <= held || total <= r.pictureBudget) {
        r.pictureBytes = total;
        held = wanted;
        return true;
    }
    control->budgetExceeded = true;
    debugPrintf("TextWnd index:%d pictures of %d x %d would take the library's pictures to %lld bytes, over the "
                "budget of %lld",
                dlg->m_pTextArea ? dlg->m_pTextArea->nIndex : -1, width, height, total, r.pictureBudget);
    return false;
}

void ReleasePictures(CTextDlg* dlg)
{
    Registry& r = registry();
    auto window = r.windows.find(dlg);
    if (window == r.windows.end())
        return;
    r.pictureBytes -= window->second;
    r.windows.erase(window);
}

bool PictureBudgetExceeded(const SubtitleCtrl* ctrl)
{
    const LiveControl* live = Find(ctrl);
    return live && live->budgetExceeded;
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
