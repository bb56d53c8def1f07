// Image export of a box to a PNG file: the canvas a box's picture is drawn onto, the export's size
// at a video width, and the encoder look-up. The window's SaveImage and SaveImage2 use them.
#pragma once

#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/ImageEncoders.h"
#include "platform/win/WinTypes.h"
#include "template/TextArea.h"

#include <string>

namespace Gdiplus {
class Bitmap;
class Image;
} // namespace Gdiplus

// The class id of the image encoder whose MIME type is exactly `mimeType`, and its index; -1 when
// there is none or the encoder list cannot be had.
int GetEncoderClsid(const WCHAR* mimeType, Gdiplus::CLSID* clsid);

// Saves the image as PNG; false when there is no PNG encoder or the file cannot be written.
bool SavePng(Gdiplus::Image& image, const WCHAR* path);

// Whether the area can be exported: an image area whose picture cannot be read (from inside
// `mediaFolder`, when not null) would export as an empty box, so it fails, with a log line naming
// `operation`. Every other kind can.
bool PictureReadable(const TextArea& area, const std::string* mediaFolder, const char* operation);

// Where a box's picture goes on an export canvas: stretched into `box`, turned by `angle` degrees
// about (cx, cy) when the angle is not 0.
struct CanvasPlacement {
    Gdiplus::RectF box;
    int angle = 0;
    int cx = 0;
    int cy = 0;
};
// Draws `picture` (null: nothing) onto the transparent `canvas` as placed, anti-aliased and with
// high-quality bicubic scaling.
void DrawOnCanvas(Gdiplus::Bitmap& canvas, const Gdiplus::Bitmap* picture, const CanvasPlacement& placement);

// The box an export for a frame `scale` times the video frame draws (the canvas adds the handle
// band): the text box of textWidth x textHeight scaled, stretched as the window stretches it
// (window of clientWidth x clientHeight, handle band m), or for a turned box the square of its
// scaled diagonal, from the turned window's text box `inner`.
struct ExportSize {
    int width = 0;
    int height = 0;
};
ExportSize ScaledExportSize(int textWidth, int textHeight, int clientWidth, int clientHeight, int m, bool turned,
                            const RECT& inner, float scale);
