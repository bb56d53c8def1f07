// The rectangle a drag on a box's edge or corner asks for, as a function of the drag alone; the
// mouse handlers (window/MouseManipulation.cpp) lay the box out in it.
#pragma once

#include "platform/win/WinTypes.h"

#include <optional>

struct ResizeDrag {
    int code = 0;       // the zone held: HTLEFT, HTRIGHT, HTTOP, HTBOTTOM or one of the four corners
    RECT start{};       // the window when the drag began, on the screen
    POINT delta{};      // how far the pointer has moved since
    RECT frame{};       // the video frame on the screen: an edge limits only when it lies past the origin
    int handleSize = 8; // the band between the window and its text box
    double aspect = 1;  // the text box's width / height, kept while keepAspect holds
    bool keepAspect = true;
};

// The dragged edges follow the pointer within the frame; with the aspect kept, the edge beside a
// dragged edge (the bottom for a side, the right for the top or bottom) and a dragged corner's
// other coordinate follow the text box's proportions instead. An edge dragged past its opposite one
// swaps with it.
struct ResizedRect {
    RECT rect{}; // left <= right, top <= bottom
    bool swappedX = false;
    bool swappedY = false;
};

// Nothing for a zone that is no edge and no corner.
std::optional<ResizedRect> ResizeRectangle(const ResizeDrag& drag);
