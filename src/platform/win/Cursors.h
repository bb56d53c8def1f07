// System cursors and the cursor currently shown.
#pragma once

#include "platform/win/WinTypes.h"

// Only the system cursors exist: `module` must be null and `name` one of the IDC_* ids.
HCURSOR LoadCursorW(HINSTANCE module, const WCHAR* name);
// Shows `cursor` (null hides it) and returns the cursor shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace qvtx::win {
// The system id (OCR_*) of a cursor handle, 0 for null or an unknown handle.
int cursorId(HCURSOR cursor);
void resetCursor();
} // namespace qvtx::win
