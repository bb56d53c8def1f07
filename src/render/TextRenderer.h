// The text renderer: draws a window's area (text with background, stroke, shadow, fill and caret, or
// a colour rectangle, image or video thumbnail) into the picture the window lends it.
#pragma once

#include "platform/afx/String.h"
#include "render/RenderCache.h"
#include "render/RenderSurface.h"
#include "template/TextArea.h"

#include <string>
#include <cstdint>
#include <memory>

// What the text renderer draws from. Read only.
struct TextRenderView {
    const TextArea* area = nullptr;   // the window's own area: its kind, media, direction and colours
    const TextArea* layout = nullptr; // the working copy the sizing left: text and style as measured
    const CStringArray* lines = nullptr; // the text split at CR LF
    int textWidth = 0;                // the text box; the picture is it times the render scale
    int textHeight = 0;
    float imageScale = 1.0f;          // 1 on the screen, the export's scale otherwise
    int caretPos = -1;
    bool editing = false;
    bool caretShow = false;           // the blink's phase
    // While editing, in units of the drawn text: the selected text [selectionStart, selectionEnd),
    // highlighted behind it, and while composing, the composition and the segment being converted,
    // underlined. An empty range draws nothing.
    int selectionStart = 0;
    int selectionEnd = 0;
    int underlineStart = 0;
    int underlineEnd = 0;
    int segmentStart = 0;
    int segmentEnd = 0;
    // How often the window has changed its area copies or lines: a render that finds the count as
    // the last render left it may keep that picture when only the caret phase differs.
    std::uint64_t areaChanges = 0;
    PictureGate allowPicture;         // asked before a new picture is made
    const std::string* mediaFolder = nullptr; // the resolved folder pictures must lie in; null: anywhere
};

// The colour of a selection's highlight behind text of colour `text` in a box whose own background
// colour is `background` (null: none, the video shows through). Opaque, so that what lies under the
// box cannot weaken it, and one of four: a mid blue, a light blue, a dark amber and a light amber,
// the first of them in that order that gives the text a contrast ratio of at least 4.5:1 and stands
// apart from the background (an RGB distance of 100 or more); failing that, the one of those apart
// from the background, or else of all four, that gives the text the most contrast.
Gdiplus::ARGB SelectionColorOf(COLORREF text, const COLORREF* background);

// The picture of the text box, and where the caret stands: 1, or 0 when the picture cannot be had
// (the window's picture then stays as it was). `cache` keeps what a caret blink reuses between
// renders of the same window; a render that changes only the caret's phase redraws only the caret.
int DrawTextPicture(const TextRenderView& view, BoxPicture picture, std::unique_ptr<RenderCache>& cache);
