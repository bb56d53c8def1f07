// Window sizing: the video frame inside the host window and each window's text box.
#pragma once

class CTextDlg;

// The areas the window over a stretched background holds: its one area. The background sizing's
// per-area arrays have this many entries, and the background renderer walks them.
constexpr int kBgAreaCount = 1;

// Places the video frame of the window's host (m_nVideo*, m_rtVideo).
void PlaceVideoFrame(CTextDlg* dlg);

int CalcTextWndSizeMulti(CTextDlg* dlg, int nInit);
int CalcTextWndSizeBg(CTextDlg* dlg, int nInit);

// The factor by which the background sizing scales the box for its next pass at creation, from the
// last pass's text box in a vw x vh frame; 0 when the passes end.
double BgRetryFactor(double aspectRatio, int textWidth, int textHeight, int vw, int vh);

// Whether a window can hold the pictures of a text box of width x height pixels (within the surface
// limits): upright, the window is the box plus the handle band; rotated (angle above 0), a square
// of the box's diagonal plus the band.
bool TextBoxFits(int width, int height, int angle, int handleSize);
