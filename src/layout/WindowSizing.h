// Window sizing: the video frame inside the host window and each window's text box.
#pragma once

class CTextDlg;

// Places the video frame of the window's host (m_nVideo*, m_rtVideo).
void PlaceVideoFrame(CTextDlg* dlg);

int CalcTextWndSizeMulti(CTextDlg* dlg, int nInit);
int CalcTextWndSizeBg(CTextDlg* dlg, int nInit);
