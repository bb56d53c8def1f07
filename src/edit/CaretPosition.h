// Caret positioning: the caret index under a point in a box that is being edited.
#pragma once

#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"
#include "template/TextArea.h"

// What the caret search reads of an upright box. Read only.
struct CaretView {
    const TextArea* layout = nullptr;    // the working copy: the text and style as drawn
    const CStringArray* lines = nullptr; // the text split at CR LF
    int textWidth = 0;                   // the text box
    int textHeight = 0;
    int windowWidth = 0;                 // the window now, which a resize may stretch
    int windowHeight = 0;
    int handleSize = 8;
};

// The caret index in the text (UTF-16 units, 0 to its length) for `point` in window pixels from
// the window's top-left corner: the character drawn under the point, at the size it is drawn at.
int CaretIndexAt(const CaretView& view, POINT point);
