// Window sizing as functions of what a window holds: the video frame inside the host window, the
// text box of a window's one area, and the box over a stretched background. Each returns its result;
// the window stores it (window/TextWndSizing.cpp).
#pragma once

#include "platform/afx/Geometry.h"
#include "platform/afx/String.h"
#include "template/TextArea.h"

#include <vector>

// The video frame: the largest rectangle of the aspect ratio centred in the host's client area of
// clientWidth x clientHeight (the whole area for a ratio of 0 or less), at (left, top) of the client
// area, and the host window's top-left corner it was found for. Screen() is where it lies on the
// screen.
struct VideoFrame {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    POINT hostOrigin{0, 0};

    CRect Screen() const
    {
        const int x = hostOrigin.x + left, y = hostOrigin.y + top;
        return CRect(x, y, x + width, y + height);
    }
};
VideoFrame VideoFrameIn(int clientWidth, int clientHeight, POINT hostOrigin, double aspectRatio);

// The text box of a window's own area in a frame of videoWidth x videoHeight. `presentWidth` is the
// width of the box the window has now: an empty text keeps a box that has been sized.
struct TextBoxLayout {
    bool fixed = false;   // the show rectangle starts at the frame's top-left corner
    bool keepBox = false; // an empty text in a sized box: only the lines are new
    int fontSize = 0;     // the area's font size, fitted when it was 0
    int width = 0;
    int height = 0;
    CStringArray lines; // the text split at CR LF (text areas only)
};
TextBoxLayout LayOutTextBox(const TextArea& area, int videoWidth, int videoHeight, int presentWidth);

// What the background sizing reads of its window.
struct BgBoxView {
    const TextArea* area = nullptr;       // the window's own area
    const BgRecord* background = nullptr; // its one background record, or null
    int videoWidth = 0;
    int videoHeight = 0;
    double aspectRatio = 0;
    float width = 0; // the template box, as fractions of the frame
    float height = 0;
    float centerX = 0;
    double settledScale = 1.0; // the scale the first sizing settled, used by every later one
    int stretchPx[4] = {0, 0, 0, 0}; // the stretch rectangle the window has, kept without one
};

// The layout of the window's one area over the background: its rectangle and size in box pixels,
// the font size it is drawn at, and the text it draws (wrapped by the sizing when the background
// stretches).
struct BgAreaLayout {
    float rect[4] = {0, 0, 0, 0};
    int size[2] = {0, 0};
    int fontSize = 0;
    std::vector<WCHAR> text = std::vector<WCHAR>(kTextCapacity, 0);
};

struct BgBoxLayout {
    bool multiLine = false; // a stretch rectangle lays every area out as multi-line text
    double scale = 1.0;     // the scale of the passes' last box
    int boxWidth = 0;
    int boxHeight = 0;
    int stretch[4] = {0, 0, 0, 0};
    int textWidth = 0;
    int textHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    BgAreaLayout area;
};

// Sizes the box over the background: the first sizing (nInit 1) retries at other scales, every
// later one makes a single pass at the settled scale. False when fitting or measuring fails, when a
// rectangle lies beyond any box's reach, or when the first pass leaves no box.
bool LayOutBackgroundBox(const BgBoxView& view, int nInit, BgBoxLayout* out);

// The factor by which the background sizing scales the box for its next pass at creation, from the
// last pass's text box in a vw x vh frame; 0 when the passes end.
double BgRetryFactor(double aspectRatio, int textWidth, int textHeight, int vw, int vh);

// Whether a box with this angle is turned: only an angle above 0 turns it. A negative angle is kept
// as the host gave it (it is reported back), and the box stays upright. Hit testing, the compositor,
// the sizing, the export and every change of the box's shape decide by this.
constexpr bool IsRotated(int angle)
{
    return angle > 0;
}

// The window of a turned text box of width x height: a square of the box's diagonal D (truncated)
// plus the handle band, the box upright in the middle of its inner D x D square, inset by
// (D - width) / 2D and (D - height) / 2D of it on each side (0 for an empty box).
struct TurnedSquare {
    int side = 0;
    double insetX = 0;
    double insetY = 0;
};
TurnedSquare TurnedSquareOf(int width, int height, int handleSize);

// Whether a window can hold the pictures of a text box of width x height pixels (within the surface
// limits): upright, the window is the box plus the handle band; rotated (angle above 0), a square
// of the box's diagonal plus the band.
bool TextBoxFits(int width, int height, int angle, int handleSize);
