// The hook procedures: a click on a box body selects the box and starts its move even while the
// host holds the focus, a fast second click enters editing, moves and releases drive every selected
// box, and the arrow keys over the host window go to the selected box.
#include "window/InputHooks.h"

#include "platform/afx/WinApp.h"
#include "platform/win/Clock.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Hooks.h"
#include "platform/win/Input.h"
#include "platform/win/KeyState.h"
#include "platform/win/LastError.h"
#include "platform/win/Window.h"
#include "window/ControlState.h"
#include "window/FocusCoordination.h"
#include "window/TextDlg.h"

#include <ctime>

using qvtx::win::debugPrintf;

namespace {

// Two presses at most this far apart make a double click for the hook.
constexpr std::int64_t kDoubleClickMs = 300;

HHOOK InstallHook(int lowLevel, int fallback, HOOKPROC proc, const char* lowLevelName, const char* fallbackName)
{
    HHOOK hook = SetWindowsHookExW(lowLevel, proc, nullptr, 0);
    if (hook)
        return hook;
    debugPrintf("SetWindowsHookEx %s failed", lowLevelName);
    hook = SetWindowsHookExW(fallback, proc, AfxGetInstanceHandle(), 0);
    if (!hook)
        debugPrintf("SetWindowsHookEx %s failed errorcode:%d", fallbackName, static_cast<int>(GetLastError()));
    return hook;
}

// The first text area whose box body holds the point.
CTextDlg* TextBoxAt(SubtitleCtrl* ctrl, POINT p)
{
    for (int i = 0; i < ctrl->nCount; ++i) {
        CTextDlg* dlg = ctrl->pAreas[i].pTextDlg;
        if (dlg && ctrl->pAreas[i].nType == kAreaText && dlg->IsPointInBox(p))
            return dlg;
    }
    return nullptr;
}

template <typename Visit>
void ForSelected(SubtitleCtrl* ctrl, Visit visit)
{
    ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
        if (dlg->Edit().m_bSelected)
            visit(dlg);
    });
}

bool IsButtonUp(WPARAM msg)
{
    return msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP;
}

// A press: a second one soon after the last enters editing in the text box under the last press;
// otherwise the press is the control's to claim, unless a box is covered or it lands on a colour
// rectangle.
bool ClaimPress(SubtitleCtrl* ctrl)
{
    POINT p{};
    GetCursorPos(&p);
    const std::int64_t t = GetLocalTimeMs();
    if (t - g_nLastLButtonDownTime <= kDoubleClickMs) {
        debugPrintf("WM_LBUTTONDOWN TO WM_LBUTTONDBLCLK");
        if (CTextDlg* dlg = TextBoxAt(ctrl, g_ptLastLButtonDown)) {
            dlg->SetLBottomDblClk(g_ptLastLButtonDown);
            debugPrintf("WM_LBUTTONDOWN TO WM_LBUTTONDBLCLK discard msg");
            return true;
        }
    }
    g_nLastLButtonDownTime = t;
    g_ptLastLButtonDown = p;

    RECT host{};
    GetWindowRect(ctrl->hParent, &host);
    if (!PtInRect(&host, p))
        return false;
    bool claim = true;
    for (int i = 0; i < ctrl->nCount && claim; ++i) {
        const TextArea& area = ctrl->pAreas[i];
        CTextDlg* dlg = area.pTextDlg;
        if (!dlg)
            continue;
        if (IsWindowCovered(dlg->m_hWnd))
            claim = false;
        else if (!TakesFocus(area) && dlg->IsPointInBox(p))
            claim = false;
    }
    if ((ctrl->bBgStretchMode || claim) && ReCtrlFocusStatus(ctrl, -1) >= 0) {
        debugPrintf("WM_LBUTTONDOWN ReCtrlFocusStatus discard msg");
        return true;
    }
    return false;
}

// The box the arrow keys go to while the cursor is over the host window: the first text box being
// edited or selected. Null when the cursor is elsewhere or no such box is there.
CTextDlg* ArrowKeyTarget(SubtitleCtrl* ctrl)
{
    POINT p{};
    GetCursorPos(&p);
    RECT host{};
    GetWindowRect(ctrl->hParent, &host);
    if (!PtInRect(&host, p))
        return nullptr;
    for (int i = 0; i < ctrl->nCount; ++i) {
        CTextDlg* dlg = ctrl->pAreas[i].pTextDlg;
        if (dlg && ctrl->pAreas[i].nType == kAreaText && (dlg->Edit().m_bEditing || dlg->Edit().m_bSelected))
            return dlg;
    }
    return nullptr;
}

} // namespace

HHOOK InstallMouseHook()
{
    return InstallHook(WH_MOUSE_LL, WH_MOUSE, MouseHookProc, "WH_MOUSE_LL", "WH_MOUSE");
}

HHOOK InstallKeyboardHook()
{
    return InstallHook(WH_KEYBOARD_LL, WH_KEYBOARD, KeyboardHookProc, "WH_KEYBOARD_LL", "WH_KEYBOARD");
}

LRESULT MouseHookProc(int code, WPARAM msg, LPARAM data)
{
    auto passOn = [&] { return CallNextHookEx(g_hMouseHook, code, msg, data); };
    const LibraryCall call;
    if (!call)
        return passOn();
    SubtitleCtrl* ctrl = g_pSubtitleCtrl;
    if (!ctrl) {
        if (IsButtonUp(msg))
            debugPrintf("WM_LBUTTONUP drop1");
        else
            debugPrintf("wParam:%d drop2", static_cast<int>(msg));
        return passOn();
    }
    CTextDlg* first = ctrl->nCount > 0 ? ctrl->pAreas[0].pTextDlg : nullptr;
    if (!first || !first->IsWindowVisible()) {
        if (IsButtonUp(msg))
            debugPrintf("WM_LBUTTONUP drop2");
        else
            debugPrintf("wParam:%d drop2", static_cast<int>(msg));
        return passOn();
    }

    POINT p{};
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        if (ClaimPress(ctrl))
            return 1;
        break;
    case WM_MOUSEMOVE:
        GetCursorPos(&p);
        ForSelected(ctrl, [&](CTextDlg* dlg) { dlg->SetLBottomMove(p); });
        break;
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        if (CTextDlg* dlg = TextBoxAt(ctrl, g_ptLastLButtonDown))
            dlg->SetLBottomDblClk(g_ptLastLButtonDown);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        GetCursorPos(&p);
        ForSelected(ctrl, [&](CTextDlg* dlg) { dlg->SetLBottomUp(p); });
        break;
    default:
        break;
    }
    return passOn();
}

// The thread-kind fallback gets a key code where the low-level hook gets a message, so it never
// sees WM_KEYDOWN and passes every key on.
LRESULT KeyboardHookProc(int code, WPARAM msg, LPARAM data)
{
    const LibraryCall call;
    SubtitleCtrl* ctrl = call ? g_pSubtitleCtrl : nullptr;
    if (ctrl && msg == WM_KEYDOWN && data) {
        const UINT key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data)->vkCode;
        if (key >= VK_LEFT && key <= VK_DOWN) {
            if (CTextDlg* dlg = ArrowKeyTarget(ctrl)) {
                // The hook runs before the key's message is read: the modifiers are as held now.
                dlg->KeyDown(key, Modifiers{GetAsyncKeyState(VK_SHIFT) < 0, GetAsyncKeyState(VK_CONTROL) < 0,
                                            GetAsyncKeyState(VK_MENU) < 0});
                return 1;
            }
        }
    }
    return CallNextHookEx(g_hKeyboardHook, code, msg, data);
}

int IsWindowCovered(HWND hwnd)
{
    RECT r{};
    if (!GetWindowRect(hwnd, &r))
        return 0;
    for (HWND level = hwnd; level;) {
        for (HWND above = GetWindow(level, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
            RECT q{};
            if (IsWindowVisible(above) && GetWindowRect(above, &q) && q.right >= r.left && q.left <= r.right &&
                q.bottom >= r.top && q.top <= r.bottom)
                return 1;
        }
        if (!(GetWindowLongW(level, GWL_STYLE) & WS_CHILD))
            return 0;
        level = GetParent(level);
    }
    return 0;
}

std::int64_t GetLocalTimeMs()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::tm local{};
    local.tm_year = now.wYear - 1900;
    local.tm_mon = now.wMonth - 1;
    local.tm_mday = now.wDay;
    local.tm_hour = now.wHour;
    local.tm_min = now.wMinute;
    local.tm_sec = now.wSecond;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local)) * 1000 + now.wMilliseconds;
}
