#include "window/InputHooks.h"

#include "platform/win/Hooks.h"
#include "window/ControlState.h"

// Both hooks pass every event on to the next hook until the boxes take part in routing input.
LRESULT MouseHookProc(int code, WPARAM msg, LPARAM data)
{
    return CallNextHookEx(g_hMouseHook, code, msg, data);
}

LRESULT KeyboardHookProc(int code, WPARAM msg, LPARAM data)
{
    return CallNextHookEx(g_hKeyboardHook, code, msg, data);
}
