/*
 * Tracks painting with a single flag per window, with no region kept. Invalidating sets the flag,
 * GetUpdateRect reports it as the whole client area, and BeginPaint clears it.
 */
#include "platform/win/Paint.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/win/Desktop.h"
#include "platform/win/LastError.h"

using qvtx::win::Desktop;

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL)
{
    auto* w = Desktop::instance().find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->invalid = true;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    auto* w = Desktop::instance().find(hwnd);
    // An unknown window looks the same as a valid one with nothing to paint.
    if (!w || !w->invalid) {
        if (rect)
            *rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (rect)
        GetClientRect(hwnd, rect);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    auto* w = Desktop::instance().find(hwnd);
    if (!w || !paint) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    paint->hdc = GetDC(hwnd);
    paint->fErase = FALSE;
    GetClientRect(hwnd, &paint->rcPaint);
    // Cleared before the caller draws, so an invalidation during painting survives EndPaint and
    // asks for another round.
    w->invalid = false;
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (paint && paint->hdc)
        ReleaseDC(hwnd, paint->hdc);
    return IsWindow(hwnd);
}
