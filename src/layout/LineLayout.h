// Line layout: fitting a font size to a show box and wrapping text into a width.
#pragma once

#include "template/TextArea.h"

#include <cstddef>
#include <string>

// The show box of an area inside a frame, in frame pixels.
struct ShowBox {
    int x0;
    int y0;
    int x1;
    int y1;
};
ShowBox ShowBoxOf(const float rtShow[4], int frameWidth, int frameHeight);

// Cuts text into chunks of `chunk` units joined with CR LF (none after the last chunk).
std::u16string ChunkText(const std::u16string& text, std::size_t chunk);
// The length ChunkText gives, without building it.
std::size_t ChunkedLength(std::size_t length, std::size_t chunk);

// How the fitting search measures its candidates. Scaled measures each candidate's lines once in em
// units, as pieces of the source shaped once wherever cutting leaves the shaping unchanged (shaping
// the piece otherwise), and scales the candidate's bounds to every size: unhinted outlines scale
// with the em size, and the bounds come out as a path of that text at that size has them. Fresh
// builds a font and a path for every candidate at every size. Both give the same results; Fresh
// is the reference.
enum class FitMeasure { Scaled, Fresh };

// Finds a font size at which the area's text (cut into equal chunks where need be) fits its show
// box inside an nWidth x nHeight frame; in sample mode the two-character sample line is fitted
// instead. pszText (1024 units, may be null) receives the split text in text mode.
int apiGetTextBound(int nWidth, int nHeight, int bSample, int bCheckWidth, const TextArea* area, int* pnFontSize,
                    WCHAR* pszText);
// The same search with the chosen way of measuring.
int GetTextBound(FitMeasure measure, int nWidth, int nHeight, int bSample, int bCheckWidth, const TextArea* area,
                 int* pnFontSize, WCHAR* pszText);

// Wrap overload: breaks a multi-line text into lines of equal character count that fit nMaxWidth.
int DetectTextWidth(int nWidth, int nHeight, int bKeepHeight, const TextArea* area, int nFontSize, int nMaxWidth,
                    int* pnWidth, int* pnHeight, WCHAR* pszText);
