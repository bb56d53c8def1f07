// The window's picture: its renders, drawn by the renderers from what the window holds, and the
// composed picture it presents.
#pragma once

#include "render/LayerCompositor.h"

class CTextDlg;

// Draws the window's bitmap again with the background renderer or the text renderer. 1 or 0.
int RenderTextWindow(CTextDlg* dlg);

// What the compositor draws of the window now.
LayerView LayerViewOf(CTextDlg& dlg);
