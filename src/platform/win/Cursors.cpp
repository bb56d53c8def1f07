/*
 * Turns the ids of a fixed set of system cursors into handles and back, and keeps the handle last
 * set. A handle is the id added to a base, so no object stands behind it and nothing has to be
 * freed.
 */
#include "platform/win/Cursors.h"

#include "platform/win/LastError.h"

#include <cstdint>

namespace {

constexpr int kSystemCursors[] = {OCR_ARROW, OCR_SIZENWSE, OCR_SIZENESW, OCR_SIZEWE, OCR_SIZENS, OCR_SIZEALL};
constexpr std::uintptr_t kCursorHandleBase = 0x30000;
constexpr DWORD kErrorResourceNameNotFound = 1814;

// OCR_ARROW is 32512 (0x7F00), so its handle is 0x37F00.
HCURSOR handleOf(int id)
{
    return reinterpret_cast<HCURSOR>(kCursorHandleBase + static_cast<std::uintptr_t>(id));
}

HCURSOR current = handleOf(OCR_ARROW);

} // namespace

HCURSOR LoadCursorW(HINSTANCE module, const WCHAR* name)
{
    // A system cursor passes its 16-bit id in place of the name pointer; a larger value would be a
    // real string and is refused.
    auto id = reinterpret_cast<std::uintptr_t>(name);
    if (!module && id <= 0xFFFF) {
        for (int known : kSystemCursors)
            if (static_cast<std::uintptr_t>(known) == id)
                return handleOf(known);
    }
    SetLastError(kErrorResourceNameNotFound);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = current;
    current = cursor;
    return previous;
}

HCURSOR GetCursor()
{
    return current;
}

namespace qvtx::win {

int cursorId(HCURSOR cursor)
{
    auto value = reinterpret_cast<std::uintptr_t>(cursor);
    for (int known : kSystemCursors)
        if (value == kCursorHandleBase + static_cast<std::uintptr_t>(known))
            return known;
    return 0;
}

void resetCursor()
{
    current = handleOf(OCR_ARROW);
}

} // namespace qvtx::win
