// Framework window classes: CWnd wraps a window handle; CDialog is a window built from a dialog
// resource.
#pragma once

#include "platform/afx/Geometry.h"
#include "platform/win/WinTypes.h"

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    virtual BOOL DestroyWindow();

    BOOL ShowWindow(int command);
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);

    HWND m_hWnd = nullptr;
};

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}
    virtual BOOL OnInitDialog() { return TRUE; }

    UINT m_nIDHelp;
    CWnd* m_pParentWnd;
};
