/*
 * Keeps one current module state per thread; each guard saves the state it replaces and restores
 * it when destroyed, so nested guards have to end in reverse order.
 */
#include "platform/afx/ModuleState.h"

namespace {
AFX_MODULE_STATE libraryState{"QVTXTextCtrl"};
thread_local AFX_MODULE_STATE* currentState = nullptr;
} // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    return &libraryState;
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    return currentState;
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(currentState)
{
    currentState = state;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2()
{
    currentState = previous_;
}
