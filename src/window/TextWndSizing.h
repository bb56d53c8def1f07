// The window's sizing: the layout's results (layout/WindowSizing.h) for the window's area, stored
// in the window.
#pragma once

class CTextDlg;

// Places the video frame of the window's host (m_nVideo*, m_rtVideo).
void PlaceVideoFrame(CTextDlg* dlg);

// The two sizings, of a text box and of a box over a stretched background: 1, or 0 when the box
// cannot be had (nothing of it is stored then).
int CalcTextWndSizeMulti(CTextDlg* dlg, int nInit);
int CalcTextWndSizeBg(CTextDlg* dlg, int nInit);

// Sizes the window again (not the first sizing): the background window with its own sizing, every
// other window with the single-area one. 1, or 0 on failure.
int ResizeTextWindow(CTextDlg* dlg);
