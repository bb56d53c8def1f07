// The library's application object: starts the drawing layer when the library loads.
#pragma once

#include "platform/afx/WinApp.h"

#include <cstdint>

class CQVTXTextCtrlApp : public CWinApp {
public:
    CQVTXTextCtrlApp();
    BOOL InitInstance() override;
    int ExitInstance() override;

    // The drawing layer's start-up token, 0 while it is not started.
    std::uintptr_t m_gdiplusToken = 0;
};
