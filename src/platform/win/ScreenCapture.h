// Screen capture: the virtual desktop as a user would see it.
#pragma once

#include "platform/win/Desktop.h"

namespace qvtx::win {

// Composes the visible windows bottom to top over a black screen: a host window shows the picture
// its host gave it from its top-left corner (black where the picture does not reach), a layered
// window blends the picture of its last UpdateLayeredWindow with per-pixel alpha (source over,
// premultiplied), other windows show nothing. Pixels of `area` outside the screen are black. The
// result is opaque ARGB of the area's size.
Picture captureScreen(const RECT& area);
Picture captureScreen();

} // namespace qvtx::win
