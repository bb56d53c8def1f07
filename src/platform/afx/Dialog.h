// CDialog: a window built from a dialog resource.
#pragma once

#include "platform/afx/Wnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

    // Builds the window of dialog resource `templateId` (hidden unless the template says visible),
    // attached to this object, and runs OnInitDialog through WM_INITDIALOG before returning.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL OnInitDialog();

    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The window class of every dialog: double clicks, the arrow cursor, the framework's procedure.
extern const WCHAR* const kDialogClassName;
