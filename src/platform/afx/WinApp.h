// The framework's application object. The library's one instance is constructed when the library
// loads; its start-up runs right after construction and its shutdown when the library unloads.
#pragma once

#include "platform/win/WinTypes.h"

class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    const char* m_pszAppName;
    HINSTANCE m_hInstance;
};

// Runs the application's start-up when the module loads and its shutdown when it unloads; defined
// right after the application object so that it is constructed after it and destroyed before it.
class CModuleLifetime {
public:
    explicit CModuleLifetime(CWinApp& app) : app_(app) { app_.InitInstance(); }
    ~CModuleLifetime() { app_.ExitInstance(); }
    CModuleLifetime(const CModuleLifetime&) = delete;
    CModuleLifetime& operator=(const CModuleLifetime&) = delete;

private:
    CWinApp& app_;
};

// The module instance handle of the library (given to hook installations that need a module).
HINSTANCE AfxGetInstanceHandle();
