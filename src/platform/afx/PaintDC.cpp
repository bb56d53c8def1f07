/*
 * Pairs BeginPaint and EndPaint on a handle saved at construction, so detaching the window object
 * in between does not unbalance them.
 */
#include "platform/afx/PaintDC.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_hDC(nullptr), m_ps{}, hwnd_(wnd ? wnd->m_hWnd : nullptr)
{
    m_hDC = BeginPaint(hwnd_, &m_ps);
}

CPaintDC::~CPaintDC()
{
    EndPaint(hwnd_, &m_ps);
}
