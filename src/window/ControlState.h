// Process-wide state of the library and the control-wide operations that windows call.
#pragma once

#include "platform/win/WinTypes.h"
#include "template/TextArea.h"

#include <cstdint>

// The current interactive control: set by CreateTextWnd unless only-save-image, read by the input
// hooks, focus handlers and SelectAllAreas, cleared by DestoryTextWnd.
extern SubtitleCtrl* g_pSubtitleCtrl;
// The process's one pair of input hooks; null when none.
extern HHOOK g_hMouseHook;
extern HHOOK g_hKeyboardHook;
// The interactive control that installed the hooks; only it removes them.
extern SubtitleCtrl* g_pHookOwner;
// Removes both hooks, when installed, and clears their handles.
void RemoveHooks();
// The time (GetLocalTimeMs) and cursor position of the last button down the mouse hook processed;
// 0 and (0, 0) at start. Only the hook's button-down branch writes them.
extern std::int64_t g_nLastLButtonDownTime;
extern POINT g_ptLastLButtonDown;
// Display scale factor: 1.0 from CreateTextWnd on; only printed.
extern float g_fDpi;

// The controls alive in the process, each with the thread that created it. One thread drives the
// library at a time: the desktop, timers, hooks and the globals are per process and nothing locks
// them, so while a control lives a call from any other thread is refused with a log line.
// Registers a new control for this thread; false, with a log line, while controls of another thread
// live.
bool RegisterControl(SubtitleCtrl* ctrl, const char* caller = __builtin_FUNCTION());
// Forgets the control; the last one gone leaves the library to any thread, and empties the drawing
// layer's caches.
void UnregisterControl(SubtitleCtrl* ctrl);
// Whether a call may go on the library's shared state from this thread; logs the refusal otherwise.
bool OnLibraryThread(const char* caller = __builtin_FUNCTION());
// Whether `ctrl` is a live control that this thread may use. A null control fails silently; a
// destroyed or made-up handle, or a call from another thread, fails with a log line.
bool IsUsableControl(const SubtitleCtrl* ctrl, const char* caller = __builtin_FUNCTION());

// The window of an area, or null for an unusable control, an index out of range or an area
// without one.
CTextDlg* AreaWindow(SubtitleCtrl* ctrl, int index, const char* caller = __builtin_FUNCTION());

// The memory that the pictures of one control's windows may take together.
void SetPictureBudget(long long bytes);
long long PictureBudget();
// Reserves what a window's pictures take for a text box of width x height (its bitmap, and the
// window's DIB section and layered picture, a square when the angle is above 0), in place of its
// previous reservation. False, with a log line, when the control's windows would exceed the budget;
// the control then remembers it.
bool ReservePictures(CTextDlg* dlg, int width, int height, int angle);
// Returns the window's reservation.
void ReleasePictures(CTextDlg* dlg);
// Whether a reservation of the control's windows was refused since it was registered.
bool PictureBudgetExceeded(const SubtitleCtrl* ctrl);

// Renders the window's picture again and presents it: 1, or 0 when it could not be drawn or
// presented.
int RedrawArea(CTextDlg* dlg);

// Calls `visit(index, window)` for every area of the control that has a window, in index order.
template <typename Visit>
void ForEachAreaWindow(SubtitleCtrl* ctrl, Visit visit)
{
    for (int i = 0; i < ctrl->nCount; ++i) {
        if (CTextDlg* dlg = ctrl->pAreas[i].pTextDlg)
            visit(i, dlg);
    }
}

// Selects every selectable area of the current control (the hot-key action).
void SelectAllAreas();
// Moves every window of the control to the top of the z-order without moving, sizing or
// activating it; 0 for a null control or when its last area has no window.
int RaiseAllWindows(int index, SubtitleCtrl* ctrl);
