#include "window/TextDlg.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"

#include <cstdlib>

CTextDlg::CTextDlg() : CDialog(IDD_TEXTDLG) {}

CTextDlg::~CTextDlg()
{
    std::free(m_pTextListResult);
    std::free(m_pAreaRects);
    std::free(m_pAreaSizes);
    std::free(m_pTextArea);
    std::free(m_pBackground);
    // The surface goes before the bitmap it draws into.
    delete m_pGraphics;
    m_pGraphics = nullptr;
    delete m_pBitmap;
    m_pBitmap = nullptr;
}

BOOL CTextDlg::OnInitDialog()
{
    return CDialog::OnInitDialog();
}

BOOL CTextDlg::DestroyWindow()
{
    return CDialog::DestroyWindow();
}
