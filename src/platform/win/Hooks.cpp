/*
 * Keeps hooks of four types in one list, where the chain of a type is its entries in list order.
 * An event enters through runHookChain, which calls just the first procedure of the type; that
 * procedure reaches the older ones by passing its own handle to CallNextHookEx. Results travel
 * back through these nested calls, so a procedure that does not pass the event on decides its
 * outcome alone.
 */
#include "platform/win/Hooks.h"

#include "platform/win/LastError.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

struct Hook {
    HHOOK handle;
    int type;
    HOOKPROC proc;
};

struct Fault {
    int count = 0;
    DWORD error = 0;
};

// Most recently installed first, as each chain runs.
std::vector<Hook> hooks;
std::map<int, Fault> faults;
std::uintptr_t nextHook = 0x20020;

bool validType(int idHook)
{
    return idHook == WH_KEYBOARD || idHook == WH_MOUSE || idHook == WH_KEYBOARD_LL || idHook == WH_MOUSE_LL;
}

std::vector<Hook>::iterator findHook(HHOOK hook)
{
    return std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
}

} // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId)
{
    if (!validType(idHook)) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (!proc) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    // A global hook of the thread kinds must name the module that holds its procedure.
    bool global = threadId == 0;
    if (global && !module && (idHook == WH_MOUSE || idHook == WH_KEYBOARD)) {
        SetLastError(ERROR_HOOK_NEEDS_HMOD);
        return nullptr;
    }
    // Checked after the arguments, so a call that is invalid anyway does not use up an injected
    // failure. With a count of 2, two valid installations fail and the third succeeds.
    auto fault = faults.find(idHook);
    if (fault != faults.end() && fault->second.count > 0) {
        --fault->second.count;
        SetLastError(fault->second.error);
        return nullptr;
    }
    // The counter is not rewound by resetHooks, so a handle from before a reset matches no later
    // hook.
    HHOOK handle = reinterpret_cast<HHOOK>(nextHook);
    nextHook += 0x10;
    hooks.insert(hooks.begin(), Hook{handle, idHook, proc});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto it = findHook(hook);
    if (it == hooks.end()) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    hooks.erase(it);
    return TRUE;
}

// Calls the next procedure of the chain after `hook`. A hook handle that is no longer installed
// (or null) starts nowhere, so the event simply goes on.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto it = findHook(hook);
    if (it == hooks.end())
        return 0;
    int type = it->type;
    // Entries of other types are skipped: with mouse hook M2, a keyboard hook and the older mouse
    // hook M1 in the list, the call from M2 runs M1.
    for (++it; it != hooks.end(); ++it) {
        if (it->type == type)
            return it->proc(code, wParam, lParam);
    }
    return 0;
}

namespace qvtx::win {

// A new call replaces what is left of an earlier one for the same type; a count of 0 cancels it.
void failHookInstall(int idHook, int count, DWORD error)
{
    faults[idHook] = Fault{count, error};
}

void dropHookSilently(HHOOK hook)
{
    auto it = findHook(hook);
    if (it != hooks.end())
        hooks.erase(it);
}

LRESULT runHookChain(int idHook, int code, WPARAM wParam, LPARAM lParam)
{
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.type == idHook; });
    // The iterator is not used once the procedure has been entered, so a procedure may add or
    // remove hooks while it runs.
    return it == hooks.end() ? 0 : it->proc(code, wParam, lParam);
}

bool isHookInstalled(HHOOK hook)
{
    return findHook(hook) != hooks.end();
}

std::vector<HHOOK> installedHooks(int idHook)
{
    std::vector<HHOOK> out;
    for (const Hook& h : hooks)
        if (h.type == idHook)
            out.push_back(h.handle);
    return out;
}

void resetHooks()
{
    hooks.clear();
    faults.clear();
}

} // namespace qvtx::win
