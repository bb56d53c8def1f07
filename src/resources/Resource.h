// Resource ids of the library's module.
#pragma once

#include "platform/win/WinTypes.h"

// The dialog every text window is built from.
constexpr UINT IDD_TEXTDLG = 4000;
