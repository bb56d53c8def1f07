// The window's picture: its renders, drawn by the renderers from what the window holds, and the
// composed picture it presents.
#pragma once

#include "render/LayerCompositor.h"

#include <string>

class CTextDlg;

// The folder the window's pictures must lie in, or null when they may come from anywhere.
const std::string* MediaFolderOf(const CTextDlg* dlg);

// Draws the window's bitmap again with the background renderer or the text renderer. 1 or 0.
int RenderTextWindow(CTextDlg* dlg);

// What the compositor draws of the window now.
LayerView LayerViewOf(CTextDlg& dlg);
