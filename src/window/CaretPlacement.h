// The caret of a box being edited, under the mouse.
#pragma once

class CTextDlg;

// The caret index in the window's text (UTF-16 units, 0 to its length) for the cursor position
// now. A turned box gives the length of its text. Reads the window; never writes it.
int GetCaretIndexFromCursor(CTextDlg* dlg);
