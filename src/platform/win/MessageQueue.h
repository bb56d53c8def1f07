// The message queue of the user-interface thread and the loop functions that read it.
//
// Reading the queue follows the platform's order: posted messages (input included) first, in the
// order they were posted; when none is waiting, a due timer's WM_TIMER. Mouse input is prepared as
// it is read: WM_SETCURSOR is sent first, and a button press activates its window.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Reads a message, waiting for one: on the virtual clock waiting moves the clock to the next due
// timer. Returns 0 for WM_QUIT, -1 when nothing could ever arrive (no message, no timer), else 1.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Turns a key press into WM_CHAR (placed next in the queue) when the key makes a character.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);

namespace qvtx::win {

// Runs the message loop for `milliseconds` of clock time: every message and every timer that falls
// due within the span is dispatched, timers in the order they fall due. Returns the number of
// messages dispatched.
int pumpMessages(std::int64_t milliseconds);

// Posts input as the platform's input system does: `taken` runs on the message as it is read from
// the queue, before anyone sees it (for the key state, and to prepare mouse input).
void postInput(const MSG& msg, void (*taken)(const MSG& msg));

std::size_t queuedMessageCount();

} // namespace qvtx::win
