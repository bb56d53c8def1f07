// What a text render keeps between calls so that a caret blink, which changes nothing but the caret
// phase, copies the text picture instead of drawing it again.
#pragma once

#include <cstdint>
#include <vector>

namespace Gdiplus {
class Bitmap;
class Graphics;
} // namespace Gdiplus

struct TextRenderView;

// Everything the caret-free picture of a text area and its caret rectangle depend on: what the
// window counts as changes of its area copies and lines, and the rest as values.
struct RenderInputs {
    int width = 0;
    int height = 0;
    float imageScale = 0;
    int caretPos = 0;
    int editing = 0;
    int caretActive = 0; // editing or caret phase on: the caret line and blanks before it are counted
    // The highlighted selection and the underlined composition and segment.
    int ranges[6]{};
    std::uint64_t areaChanges = 0;

    // Takes the inputs from what the renderer draws; false without the area copies.
    bool capture(const TextRenderView& view);
    bool operator==(const RenderInputs& other) const;
};

// The picture of the last text render stays in the window's bitmap, which only the renderer draws
// into; a blink only draws the caret over it or puts back the pixels the caret covered. Those
// pixels are checked first, and a picture that is not as it was left is drawn again.
struct RenderCache {
    bool valid = false;
    RenderInputs inputs;
    // The objects the picture was drawn into; a blink needs the very same ones.
    Gdiplus::Bitmap* bitmap = nullptr;
    Gdiplus::Graphics* graphics = nullptr;
    // The caret rectangle; x below 0 means no caret.
    float caretX = -1;
    float caretY = 0;
    float caretHeight = 0;
    // Whether the bitmap shows the caret, and its pixels without it (the caret's rectangle cut to
    // the bitmap, row by row).
    bool caretDrawn = false;
    std::vector<std::uint32_t> underCaret;
};
