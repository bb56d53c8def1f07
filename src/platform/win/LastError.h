// The calling thread's last-error code.
#pragma once

#include "platform/win/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);
