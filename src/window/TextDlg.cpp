#include "window/TextDlg.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CTextDlg, CDialog)

BEGIN_MESSAGE_MAP(CTextDlg, CDialog)
END_MESSAGE_MAP()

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

BOOL CTextDlg::PreTranslateMessage(MSG* msg)
{
    return CDialog::PreTranslateMessage(msg);
}
