#include "layout/WindowSizing.h"

#include "layout/LineLayout.h"
#include "layout/TextMeasure.h"
#include "platform/win/Limits.h"
#include "platform/win/Numeric.h"
#include "platform/win/Utf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Texts longer than this are not fitted; they get the fixed size.
constexpr std::size_t kMaxFittedLength = 50;
constexpr int kUnfittedFontSize = 24;

// The short side of an empty text's box. The window adds 4 pixels on each side and its body lies
// inside an 8-pixel band along the window's edges, so this leaves a 10-pixel body around the caret
// (2 pixels wide) that a user can double-click to start typing.
constexpr int kEmptyBoxSide = 18;

void SplitLines(const WCHAR* text, std::size_t length, CStringArray* lines)
{
    lines->RemoveAll();
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (text[i] == u'\r' && text[i + 1] == u'\n') {
            lines->Add(CString(text + start, static_cast<int>(i - start)));
            start = i + 2;
            ++i;
        }
    }
    lines->Add(CString(text + start, static_cast<int>(length - start)));
}

// The first box of an empty text: one line of the area's font at fontSize across (the block measure
// of a one-letter line, or the size plus 3 when that measures nothing), kEmptyBoxSide along.
void MeasureEmptyBox(const TextArea* area, int fontSize, int* width, int* height)
{
    auto sample = std::make_unique<TextArea>(*area);
    qvtx::win::wideCopy(sample->szText, kTextCapacity, u"A");
    const int fallback = qvtx::clampToInt(static_cast<long long>(qvtx::absInt(fontSize)) + 3);
    int lineWidth = fallback;
    int lineHeight = fallback;
    if (!DetectTextWidth(sample.get(), fontSize, &lineWidth, &lineHeight))
        lineWidth = lineHeight = fallback;
    if (area->bVertical) {
        *width = std::max(lineWidth, 0);
        *height = kEmptyBoxSide;
    } else {
        *width = kEmptyBoxSide;
        *height = std::max(lineHeight, 0);
    }
}

} // namespace

TurnedSquare TurnedSquareOf(int width, int height, int handleSize)
{
    TurnedSquare square;
    const int d = qvtx::truncToInt(std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height));
    square.side = qvtx::clampToInt(static_cast<long long>(d) + handleSize);
    if (d > 0) {
        square.insetX = (d - width) / (2.0 * d);
        square.insetY = (d - height) / (2.0 * d);
    }
    return square;
}

bool TextBoxFits(int width, int height, int angle, int handleSize)
{
    if (width < 0 || height < 0)
        return false;
    if (IsRotated(angle)) {
        const double side = std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height);
        return side + handleSize <= qvtx::kMaxSurfaceSide &&
               qvtx::surfaceFits(static_cast<long long>(side) + handleSize, static_cast<long long>(side) + handleSize);
    }
    return qvtx::surfaceFits(static_cast<long long>(width) + handleSize, static_cast<long long>(height) + handleSize);
}

VideoFrame VideoFrameIn(int cw, int ch, POINT hostOrigin, double aspect)
{
    VideoFrame f;
    if (aspect > 0.0 && double(cw) / double(ch) > aspect) {
        f.height = ch;
        f.width = qvtx::truncToInt(ch * aspect);
        f.left = (cw - f.width) / 2;
        f.top = 0;
    } else if (aspect > 0.0) {
        f.width = cw;
        f.height = qvtx::truncToInt(cw / aspect);
        f.left = 0;
        f.top = (ch - f.height) / 2;
    } else {
        f.width = cw;
        f.height = ch;
    }
    f.hostOrigin = hostOrigin;
    return f;
}

TextBoxLayout LayOutTextBox(const TextArea& source, int videoWidth, int videoHeight, int presentWidth)
{
    TextBoxLayout out;
    out.fixed = source.rtShow[0] == 0.0f && source.rtShow[1] == 0.0f;
    out.fontSize = source.nFontSize;
    if (source.nType == kAreaColorRect || source.nType == kAreaImage || source.nType == kAreaVideo) {
        out.width = qvtx::truncToInt((1.0 - source.rtShow[0] - source.rtShow[2]) * videoWidth);
        out.height = qvtx::truncToInt((1.0 - source.rtShow[1] - source.rtShow[3]) * videoHeight);
        return out;
    }
    if (source.nType != kAreaText)
        return out;

    const std::size_t length = AreaTextLength(&source);
    SplitLines(source.szText, length, &out.lines);
    if (length == 0 && presentWidth > 0) {
        out.keepBox = true;
        return out;
    }

    // The area as it is measured: with its fitted size once it has one.
    const TextArea* area = &source;
    std::unique_ptr<TextArea> fitted;
    if (source.nFontSize == 0) {
        fitted = std::make_unique<TextArea>(source);
        int fs = 0;
        // The fitted size becomes the area's own, so later sizings skip the fitting.
        // The fitted size is drawn fScale times larger, so it is fitted in the frame as the
        // unscaled design sees it; fitting in the real frame would overflow the box by fScale.
        const double scale = source.fScale > 0 ? source.fScale : 1.0;
        if (length <= kMaxFittedLength)
            apiGetTextBound(qvtx::truncToInt(videoWidth / scale), qvtx::truncToInt(videoHeight / scale), 0, 1,
                            &source, &fs, nullptr);
        else
            fs = kUnfittedFontSize;
        fitted->nFontSize = fs;
        out.fontSize = fs;
        area = fitted.get();
    }

    const int drawn = DrawnFontSize(area);
    // The block measure leaves its outputs alone for an alignment other than left, right or
    // center, which would leave such a text without a box. The renderer draws it left-aligned,
    // and the box does not depend on the alignment: it is measured all the same.
    if (length > 0)
        MeasureTextBlock(area, drawn, &out.width, &out.height);
    else
        MeasureEmptyBox(area, drawn, &out.width, &out.height);
    return out;
}
