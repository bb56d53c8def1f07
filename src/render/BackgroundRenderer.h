// The background renderer: the window over a stretched background draws the background picture as a
// nine-part grid whose corners keep their size, then its area's text in the rectangle the
// background sizing laid out, with stroke, shadow and fill.
#pragma once

#include "render/RenderSurface.h"
#include "template/TextArea.h"

#include <string>

// What the background renderer draws from: the background sizing's results. Read only.
struct BgRenderView {
    const TextArea* areas = nullptr;   // the window's areas: their styles
    const TextArea* layouts = nullptr; // their working copies: texts, font names and sizes
    const float (*areaRects)[4] = nullptr; // each area's rectangle in box pixels
    const BgRecord* background = nullptr;
    int stretchPx[4] = {0, 0, 0, 0};
    int boxWidth = 0; // the template box at the settled scale
    int boxHeight = 0;
    int maxAreaWidth = 0;
    int textWidth = 0; // the whole picture before the render scale
    int textHeight = 0;
    float imageScale = 1.0f;
    PictureGate allowPicture;
    const std::string* mediaFolder = nullptr; // the resolved folder the picture must lie in; null: anywhere
};

// The background and the areas' texts, each area's text drawn in the family its working copy names
// ("Times New Roman" when it names none). 1, or 0 when anything is missing or an outline cannot be
// built; without a box at this scale the window's picture stays as it was.
int DrawBackgroundPicture(const BgRenderView& view, BoxPicture picture);
