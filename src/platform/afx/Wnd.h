// CWnd: the framework's window object over a window handle.
//
// Windows created through the framework are attached to their CWnd from their first message on
// and detached after WM_NCDESTROY; the map from handle to object answers FromHandlePermanent.
// Messages reach the object through the framework's window procedure, which searches the message
// maps and gives everything unhandled default processing.
#pragma once

#include "platform/afx/Geometry.h"
#include "platform/afx/MessageMap.h"
#include "platform/afx/Object.h"
#include "platform/win/WinTypes.h"

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The attached object of a handle, or null.
    static CWnd* FromHandlePermanent(HWND hwnd);
    // The attached object, or a temporary object standing for a window the framework did not
    // create (kept until that window is gone); null for a null handle.
    static CWnd* FromHandle(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();

    HWND GetSafeHwnd() const { return m_hWnd; }
    virtual BOOL DestroyWindow();
    virtual BOOL PreTranslateMessage(MSG* msg);

    // The framework's window procedure for every window it creates.
    static LRESULT AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    BOOL ShowWindow(int command);
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc);
    BOOL KillTimer(UINT_PTR id);
    CWnd* SetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    HWND m_hWnd = nullptr;

protected:
    // Routes a message through the message maps; unhandled messages get DefWindowProc.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled now.
    LRESULT Default();
    // Called after the window is gone and the object detached.
    virtual void PostNcDestroy() {}

    // Handlers of the base: each gives its message default processing.
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseLeave();
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnSetFocus(CWnd* previous);
    void OnKillFocus(CWnd* next);
    void OnHotKey(UINT id, UINT modifiers, UINT key);
    void OnPaint();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);

    // The object that the next window created on this thread is attached to.
    static void HookWindowCreate(CWnd* wnd);
    static void UnhookWindowCreate();

    DECLARE_MESSAGE_MAP()
};
