// The window operations that read and change its area's text and style: through the TextParam record
// (edit/TextParam.h), and the text alone. Every change ends in the update chain.
#pragma once

#include "QVTXTextCtrl.h"
#include "platform/win/WinTypes.h"

class CTextDlg;

// Fills `out` from the window's area (index 1, the only one). 0 for a bad index, no area or a null
// record.
int GetTextWndTextParam(CTextDlg* dlg, int index, TextParam* out);
// Applies the record to the window's area and runs the update chain. The index is not looked at.
int UpdateTextWndTextParam(CTextDlg* dlg, int index, const TextParam* param);
// Replaces the text of a text area (null means empty) and runs the update chain. 0 for a bad
// index, an area that is not text, a text of 1024 or more units, or a failed step of the chain.
int UpdateText(CTextDlg* dlg, int index, const WCHAR* text);
// Switches vertical writing and lays the box out again; 1, or 0 when the box cannot be laid out
// that way (it then stays as it was).
int SetVertical(CTextDlg* dlg, int vertical);
