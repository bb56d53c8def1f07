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

// The window of an area, or null for a null control, an index out of range or an area without one.
CTextDlg* AreaWindow(SubtitleCtrl* ctrl, int index);

// Renders the window's picture again and presents it.
void RedrawArea(CTextDlg* dlg);

// Selects every selectable area of the current control (the hot-key action).
void SelectAllAreas();
// Moves every window of the control to the top of the z-order without moving, sizing or
// activating it; 0 for a null control or when its last area has no window.
int RaiseAllWindows(int index, SubtitleCtrl* ctrl);
