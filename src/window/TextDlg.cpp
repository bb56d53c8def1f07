#include "window/TextDlg.h"

#include <cstdlib>

CTextDlg::CTextDlg() : CDialog(IDD_TEXTDLG) {}

CTextDlg::~CTextDlg()
{
    std::free(m_pTextListResult);
    std::free(m_pAreaRects);
    std::free(m_pAreaSizes);
    std::free(m_pTextArea);
    std::free(m_pBackground);
}

BOOL CTextDlg::OnInitDialog()
{
    return CDialog::OnInitDialog();
}

BOOL CTextDlg::DestroyWindow()
{
    return CDialog::DestroyWindow();
}
