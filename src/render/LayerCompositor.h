// The layered-window compositor: the rendered bitmap in its text box, the selection frame and
// handles, turned by the box's angle about the window centre and cut to the video area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace Gdiplus {
class Bitmap;
class Graphics;
} // namespace Gdiplus

// What the compositor draws from. Read only.
struct LayerView {
    const Gdiplus::Bitmap* picture = nullptr; // the last render's bitmap; null before the first render
    int handleSize = 8; // the side of a handle, and the band between window and text box
    int angle = 0;      // the box is turned about the window centre while this is above 0
    RECT inner{};       // the text box of a turned window (GetInnerRect)
    bool selected = false;
    int clip[4] = {0, 0, 0, 0}; // x, y, width, height in window pixels; all 0: no clip
    std::uint64_t pictureVersion = 0; // counts the renders into `picture`
};

// Everything a composed picture depends on: the view, the window's and the host's client sizes.
struct LayerInputs {
    LayerView view;
    int width = 0;
    int height = 0;
    int hostWidth = 0;
    int hostHeight = 0;

    bool operator==(const LayerInputs& other) const;
    // Whether a turn of `other` samples the very same pixels: all but the picture and the selection,
    // which change only what the turned box shows, are the same.
    bool turnsLike(const LayerInputs& other) const;
};

// A transparent picture to compose into: premultiplied ARGB, `width` values a row.
struct LayerPixels {
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    bool bottomUp = false; // the first row in memory is the bottom row of the picture

    std::uint32_t* row(int y) const
    {
        return bits + static_cast<std::size_t>(bottomUp ? height - 1 - y : y) * static_cast<std::size_t>(width);
    }
};

// Draws the box's picture, `width` × `height` pixels, onto `screen`, a transparent surface of that
// size, through a scratch bitmap kept from one call to the next while its size stays (and let go
// with the drawing layer's caches). The host's client size limits the clip rectangle. Serves every
// box. False, with `screen` untouched, when the scratch bitmap cannot be had.
bool ComposeTextWndLayer(const LayerView& view, Gdiplus::Graphics& screen, int width, int height, int hostWidth,
                         int hostHeight);

// Whether the box's picture of `width` × `height` pixels needs no resampling: upright, with a bitmap
// that fills the text box one to one (or none yet), frame and handles on whole pixels.
bool ComposesUpright(const LayerView& view, int width, int height, int hostWidth, int hostHeight);
// The same picture written straight into `target` in one pass, every pixel of it set, for a box
// that ComposesUpright; returns false and leaves `target` untouched for any other box.
bool ComposeUprightTextWndLayer(const LayerView& view, const LayerPixels& target, int hostWidth, int hostHeight);

// Where the picture of `width` × `height` pixels of an unselected box that ComposesUpright shows
// its bitmap, as ComposeUprightTextWndLayer writes it: the bitmap's top-left corner in the window
// (`at`) and the part of the window where its pixels show (`shows`); every other pixel is
// transparent. False for any other box, and for one whose bitmap does not show at all.
bool PlaceUprightPicture(const LayerView& view, int width, int height, int hostWidth, int hostHeight, POINT* at,
                         RECT* shows);

// Whether the box's picture of `width` × `height` pixels is turned by the compositor's own sampler:
// turned, with a bitmap that fills its text box one to one (or none yet) inside the window.
bool ComposesTurned(const LayerView& view, int width, int height, int hostWidth, int hostHeight);
// The same picture as ComposeTextWndLayer draws for such a box (bilinear, as the drawing layer
// turns pictures), written into `target` with every pixel set: only the pixels inside the turned
// box and its handles are sampled, the rest is cleared, unless `clearOutside` is Clear::No because
// `target` holds a turn that LayerInputs::turnsLike this one. False, with `target` untouched, for
// any other box or when the scratch picture cannot be had.
enum class Clear { Yes, No };
bool ComposeTurnedTextWndLayer(const LayerView& view, const LayerPixels& target, int hostWidth, int hostHeight,
                               Clear clearOutside = Clear::Yes);
