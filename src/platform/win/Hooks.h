// Window hooks: chains of procedures that see input before it is routed to a window.
#pragma once

#include "platform/win/WinTypes.h"

#include <vector>

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

namespace qvtx::win {

// Fault injection for tests: the next `count` installations of hooks of this type fail with the
// given error code.
void failHookInstall(int idHook, int count, DWORD error);
// Removes an installed hook without telling its owner, as the system does with a low-level hook
// that took too long.
void dropHookSilently(HHOOK hook);

// Runs the chain of the given hook type from its most recently installed procedure. Returns the
// first non-zero result, which swallows the event, or 0 when the event goes on.
LRESULT runHookChain(int idHook, int code, WPARAM wParam, LPARAM lParam);

bool isHookInstalled(HHOOK hook);
std::vector<HHOOK> installedHooks(int idHook);

// Removes every hook and pending fault; for test isolation.
void resetHooks();

} // namespace qvtx::win
