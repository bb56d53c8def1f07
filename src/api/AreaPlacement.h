// Mapping of the areas' show rectangles from the template's 16:9 design space onto the video frame.
#pragma once

#include "template/TextArea.h"

// The video frame's size, as VideoFrameIn (layout/WindowSizing.h) finds it in the host's client area.
struct FrameSize {
    int W;
    int H;
};

// An area is placed when at least one of its four rectangle values is above 0.
bool IsPlaced(const TextArea& area);

// True when some video area has a rectangle value of 0 or less: then the areas are placed in the
// 16:9 box, otherwise aspect-adapted.
bool UsesBoxPlacement(const SubtitleCtrl* ctrl);

void PlaceAreasInBox(SubtitleCtrl* ctrl, FrameSize frame);
void PlaceAreasAspectAdapted(SubtitleCtrl* ctrl, FrameSize frame, double aspectRatio);
