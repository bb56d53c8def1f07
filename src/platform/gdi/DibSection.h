// Device-independent bitmaps whose bits the caller can reach.
#pragma once

#include "platform/gdi/GdiTypes.h"

// Creates a 32-bit uncompressed bitmap from `info` (a header of at least 40 bytes, 1 plane, 32 bits
// a pixel, BI_RGB, colour usage DIB_RGB_COLORS, no file section). All bits start at 0. A positive
// height keeps the rows bottom-up in memory, a negative one top-down. `bits`, when given, receives
// the address of the bits (null on failure). Sizes whose byte count overflows are refused.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
