// Image export of a box to a PNG file (the CTextDlg members SaveImage and SaveImage2) and the
// encoder look-up they use.
#pragma once

#include "platform/gfx/ImageEncoders.h"
#include "platform/win/WinTypes.h"

// The class id of the image encoder whose MIME type is exactly `mimeType`, and its index; -1 when
// there is none or the encoder list cannot be had.
int GetEncoderClsid(const WCHAR* mimeType, Gdiplus::CLSID* clsid);
