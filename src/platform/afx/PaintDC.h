// CPaintDC: the paint bracket of a window for the life of the object.
#pragma once

#include "platform/afx/Wnd.h"
#include "platform/win/Paint.h"

class CPaintDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC m_hDC;
    PAINTSTRUCT m_ps;

private:
    HWND hwnd_;
};
