#include "platform/afx/WinApp.h"

namespace {
CWinApp* theApp = nullptr;
char moduleAnchor;
} // namespace

CWinApp::CWinApp(const char* appName)
    : m_pszAppName(appName), m_hInstance(reinterpret_cast<HINSTANCE>(&moduleAnchor))
{
    theApp = this;
}

CWinApp::~CWinApp()
{
    // A newer object may have taken the place, and destroying an older one must not clear it.
    if (theApp == this)
        theApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

HINSTANCE AfxGetInstanceHandle()
{
    return reinterpret_cast<HINSTANCE>(&moduleAnchor);
}
