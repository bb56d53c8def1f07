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

// One thread drives the library at a time: the desktop, timers, hooks and the globals are per
// process and nothing else locks them. Every way into the library (an export, a host-side call, a
// window's message, a hook) is a call, held by a LibraryCall for its whole length. The thread of
// the first call takes the library; it keeps it while the call runs or a control lives, and a call
// from any other thread meanwhile is refused. A refusal never reaches the host's debug sink on the
// refusing thread: it is counted (RefusedCalls) and written by the driving thread at its next call.
class LibraryCall {
public:
    explicit LibraryCall(const char* caller = __builtin_FUNCTION());
    // The outermost call of the driving thread destroys the controls given up during it
    // (DestoryTextWnd from inside a callback), then leaves the library to any thread when no
    // control is left.
    ~LibraryCall();
    LibraryCall(const LibraryCall&) = delete;
    LibraryCall& operator=(const LibraryCall&) = delete;
    // False when the call was refused: it must return its failure value at once.
    explicit operator bool() const { return accepted_; }

private:
    bool accepted_;
};
// Calls refused so far for coming from another thread than the driving one.
std::uint64_t RefusedCalls();

// A new control record, zeroed, at an address no control ever had, so that a destroyed control's
// handle can never name a later one; registered as live. Null (with a log line) when it cannot
// be had.
SubtitleCtrl* NewControl(const char* caller = __builtin_FUNCTION());
// DestoryTextWnd: destroys a control, its hooks when it installed them, its windows, its template
// data and its record. Called inside another call (from a callback of this control or another, a
// hook, a handler, the debug sink), the control is only marked going: from then on every export
// refuses it, its windows take no more messages, the host hears no more callbacks from it, and it
// is destroyed when the driving thread's outermost call returns, after every frame that may hold
// it. False (with a log line) for a handle that is not a live control.
bool DestroyControl(SubtitleCtrl* ctrl, const char* caller = __builtin_FUNCTION());
// Releases a control whose creation failed part-way, with the windows made so far, at once: it was
// never handed out.
void ReleaseFailedControl(SubtitleCtrl* ctrl);
// Whether `ctrl` is a live control, not going. A null, destroyed, going or made-up handle fails
// with a log line naming `caller`.
bool IsUsableControl(const SubtitleCtrl* ctrl, const char* caller = __builtin_FUNCTION());
// Whether the control of a window is being destroyed (false for a window without a control): its
// handlers then stop telling the host anything.
bool ControlGoing(const SubtitleCtrl* ctrl);

// The window of an area, or null (with a log line naming `caller`) for an unusable control, an
// index out of range or an area without one.
CTextDlg* AreaWindow(SubtitleCtrl* ctrl, int index, const char* caller = __builtin_FUNCTION());

// The memory that the pictures of every control's windows may take together.
void SetPictureBudget(long long bytes);
long long PictureBudget();
// Reserves what a window's pictures take for a text box of width x height (its bitmap, and the
// window's DIB section and layered picture, a square when the angle is above 0), in place of its
// previous reservation. False, with a log line, when the library's pictures would exceed the
// budget; the window's control then remembers it.
bool ReservePictures(CTextDlg* dlg, int width, int height, int angle);
// Returns the window's reservation.
void ReleasePictures(CTextDlg* dlg);
// Whether a reservation of the control's windows was refused since it was registered.
bool PictureBudgetExceeded(const SubtitleCtrl* ctrl);

// Renders the window's picture again and presents it: 1, or 0 when it could not be drawn or
// presented.
int RedrawArea(CTextDlg* dlg);

// Calls `visit(index, window)` for every area of the control that has a window, in index order;
// it stops once the control is going.
template <typename Visit>
void ForEachAreaWindow(SubtitleCtrl* ctrl, Visit visit)
{
    for (int i = 0; i < ctrl->nCount && !ControlGoing(ctrl); ++i) {
        if (CTextDlg* dlg = ctrl->pAreas[i].pTextDlg)
            visit(i, dlg);
    }
}

// Selects every selectable area of the current control (the hot-key action).
void SelectAllAreas();
// Moves every window of the control to the top of the z-order without moving, sizing or
// activating it; 0 for a null control or when its last area has no window.
int RaiseAllWindows(int index, SubtitleCtrl* ctrl);
