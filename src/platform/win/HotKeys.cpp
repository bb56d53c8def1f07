#include "platform/win/HotKeys.h"

#include "platform/win/Desktop.h"
#include "platform/win/LastError.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT;

std::vector<qvtx::win::HotKey> hotKeys;

} // namespace

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT key)
{
    // A null window is accepted; such an entry does not end with the destruction of a window.
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Other bits, such as MOD_NOREPEAT, are dropped and do not make a combination distinct.
    modifiers &= kModifierMask;
    if (qvtx::win::findHotKey(modifiers, key)) {
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
    }
    hotKeys.push_back(qvtx::win::HotKey{hwnd, id, modifiers, key});
    return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id)
{
    auto it = std::find_if(hotKeys.begin(), hotKeys.end(),
                           [&](const qvtx::win::HotKey& h) { return h.hwnd == hwnd && h.id == id; });
    if (it == hotKeys.end()) {
        SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
        return FALSE;
    }
    hotKeys.erase(it);
    return TRUE;
}

namespace qvtx::win {

// Returns a copy, which stays usable if the list changes afterwards.
std::optional<HotKey> findHotKey(UINT modifiers, UINT key)
{
    modifiers &= kModifierMask;
    for (const HotKey& h : hotKeys)
        if (h.modifiers == modifiers && h.key == key)
            return h;
    return std::nullopt;
}

} // namespace qvtx::win

namespace {

// The hot keys of a destroyed window go with it.
void forgetHotKeys(HWND hwnd)
{
    hotKeys.erase(std::remove_if(hotKeys.begin(), hotKeys.end(), [&](const qvtx::win::HotKey& h) { return h.hwnd == hwnd; }),
                  hotKeys.end());
}

void resetHotKeys()
{
    hotKeys.clear();
}

const bool listening = qvtx::win::Desktop::instance().listen({nullptr, nullptr, forgetHotKeys, resetHotKeys});

} // namespace
