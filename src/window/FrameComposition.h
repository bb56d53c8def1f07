// A whole video frame of titles: every shown area of a control drawn as its scaled export and
// placed where the preview shows it, on one transparent picture.
#pragma once

#include "template/TextArea.h"

namespace Gdiplus {
class Bitmap;
} // namespace Gdiplus

// Composes the control's shown areas onto `frame` (transparent, the frame's size), for a video
// frame `frame`'s width wide: each area's picture as SaveImage2 makes it for that width, bottom to
// top as the screen stacks the windows. Video areas, whose picture is the host's to play, and
// boxes without a size are left out. Editing ends, as an export ends it. Returns 1, or 0 with a log
// line when the frame has no video frame to scale, an image area's picture cannot be read or an
// area cannot be drawn at that scale.
int ComposeFrame(SubtitleCtrl* ctrl, Gdiplus::Bitmap& frame);

// The box of area `index` on such a frame `width` pixels wide, as left, top, right, bottom in frame
// pixels (a turned box: the square of its diagonal); 0 for an area without a window.
int FrameBoxOf(SubtitleCtrl* ctrl, int index, int width, RECT* box);
