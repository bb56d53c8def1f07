// Line layout: fitting a font size to a show box and wrapping text into a width.
#pragma once

#include "template/TextArea.h"

// Finds a font size at which the area's text (cut into equal chunks where need be) fits its show
// box inside an nWidth x nHeight frame; in sample mode the two-character sample line is fitted
// instead. pszText (1024 units, may be null) receives the split text in text mode.
int apiGetTextBound(int nWidth, int nHeight, int bSample, int bCheckWidth, const TextArea* area, int* pnFontSize,
                    WCHAR* pszText);

// Wrap overload: breaks a multi-line text into lines of equal character count that fit nMaxWidth.
int DetectTextWidth(int nWidth, int nHeight, int bKeepHeight, const TextArea* area, int nFontSize, int nMaxWidth,
                    int* pnWidth, int* pnHeight, WCHAR* pszText);
