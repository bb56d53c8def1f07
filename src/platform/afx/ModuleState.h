// Module state of the application framework: which module's resources and application object are
// current. Every export makes the library's own state current for its duration.
#pragma once

struct AFX_MODULE_STATE {
    const char* name;
};

// The library's own module state.
AFX_MODULE_STATE* AfxGetStaticModuleState();
// The state current on this thread; null when no module's state has been made current.
AFX_MODULE_STATE* AfxGetModuleState();

// Makes a module state current for its lifetime and restores the caller's on every way out.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* previous_;
};

#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE2 afxManageStateGuard_(state)
