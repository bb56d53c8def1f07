// The picture an export scaled for a video width makes of a box, shared by SaveImage2 and the
// composition of a whole frame.
#pragma once

#include "platform/afx/Geometry.h"

#include <memory>

class CTextDlg;

namespace Gdiplus {
class Bitmap;
} // namespace Gdiplus

// No caret may end up in an exported picture: editing ends and the bitmap is drawn again.
void EndEditing(CTextDlg* dlg);

// Whether the export's largest box side (QVTX_MAX_EXPORT_SIDE) applies: SaveImage2 writes a larger
// box at screen size instead; a frame composition keeps the scale and cuts what leaves the frame.
enum class ExportLimit { Applies, None };

enum class ScaledExport {
    Made,     // `canvas` holds the picture
    Unscaled, // nothing to scale by (no frame, an empty box) or above the limit: no picture made
    Failed,   // the canvas or the render at that scale could not be made; a line says why
};

// The box rendered at nWidth / the video frame's width and drawn onto a transparent canvas of the
// scaled box plus the handle band, as SaveImage2 draws it (turned boxes as the square of their
// diagonal). The window renders again at its own scale when the render at the export's fails;
// otherwise it keeps the export's picture until its next render, as SaveImage2 leaves it.
// `operation` names the caller in the log lines.
ScaledExport DrawScaledCanvas(CTextDlg* dlg, int nWidth, int nHeight, ExportLimit limit, const char* operation,
                              std::unique_ptr<Gdiplus::Bitmap>& canvas);

// Where the canvas of DrawScaledCanvas stands on a frame nWidth wide (the video frame on screen
// scaled by nWidth / its width): its top-left corner, and the box inside it (the text box, or a
// turned box's square), in frame pixels.
struct FramePlacement {
    POINT canvas{};
    RECT box{};
};
FramePlacement PlaceOnFrame(CTextDlg& dlg, int nWidth);
