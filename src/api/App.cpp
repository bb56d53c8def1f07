#include "api/App.h"

#include "platform/gfx/Startup.h"

namespace {
CQVTXTextCtrlApp theApp;
CModuleLifetime theAppLifetime(theApp);
} // namespace

CQVTXTextCtrlApp::CQVTXTextCtrlApp() : CWinApp("QVTXTextCtrl") {}

// Starts the drawing layer and keeps its token; the library works on whatever it answers.
BOOL CQVTXTextCtrlApp::InitInstance()
{
    CWinApp::InitInstance();
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    return TRUE;
}

// Releases the drawing layer's caches and process-wide fonts, so that leak checkers see a clean exit.
int CQVTXTextCtrlApp::ExitInstance()
{
    if (m_gdiplusToken) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
    return CWinApp::ExitInstance();
}
