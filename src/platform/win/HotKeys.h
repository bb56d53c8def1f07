// System-wide hot keys. A combination of modifiers and key belongs to the first registration; while
// it lasts, pressing the combination posts WM_HOTKEY to its window instead of the key reaching the
// focus window. Registrations end with UnregisterHotKey or with their window.
#pragma once

#include "platform/win/WinTypes.h"

#include <optional>

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT key);
BOOL UnregisterHotKey(HWND hwnd, int id);

namespace qvtx::win {

struct HotKey {
    HWND hwnd;
    int id;
    UINT modifiers;
    UINT key;
};

// The registration of a combination; `modifiers` are MOD_ALT, MOD_CONTROL and MOD_SHIFT.
std::optional<HotKey> findHotKey(UINT modifiers, UINT key);


} // namespace qvtx::win
