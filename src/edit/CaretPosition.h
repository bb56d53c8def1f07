// Caret positioning: the caret index under the mouse in a box that is being edited.
#pragma once

class CTextDlg;

// The caret index in the window's text (UTF-16 units, 0 to its length) for the cursor position
// now. A rotated box gives the length of its text. Reads the window; never writes it.
int GetCaretIndexFromCursor(CTextDlg* dlg);
