// Window sizing: the video frame inside the host window and each window's text box.
#pragma once

class CTextDlg;

// Places the video frame of the window's host (m_nVideo*, m_rtVideo).
void PlaceVideoFrame(CTextDlg* dlg);

int CalcTextWndSizeMulti(CTextDlg* dlg, int nInit);
int CalcTextWndSizeBg(CTextDlg* dlg, int nInit);

// Whether a window can hold the pictures of a text box of width x height pixels (within the surface
// limits): upright, the window is the box plus the handle band; rotated (angle above 0), a square
// of the box's diagonal plus the band.
bool TextBoxFits(int width, int height, int angle, int handleSize);
