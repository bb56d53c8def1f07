// Painting: the update state of a window and the paint bracket that validates it.
#pragma once

#include "platform/win/WinTypes.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// True while the window has an update region.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Validates the window and gives a device context for it; the paint covers its whole client area.
// EndPaint releases the context.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
