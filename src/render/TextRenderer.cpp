// The text renderer: draws a window's area (text with background, stroke, shadow, fill and caret, or
// a colour rectangle, image or video thumbnail) into the window's bitmap.
#include "render/TextRenderer.h"

#include "layout/TextMeasure.h"
#include "layout/TextPlacement.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/IcuBidi.h"
#include "platform/gfx/LineCarets.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/StringFormat.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Numeric.h"
#include "platform/win/Utf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

using namespace Gdiplus;

namespace {

constexpr ARGB kCaretColor = 0xFFFFFFFF;

// Stops at kTextCapacity as well as at the terminator, so a field filled to its last unit is not
// read past its end.
int TextLength(const WCHAR* text)
{
    int n = 0;
    while (n < kTextCapacity && text[n])
        ++n;
    return n;
}

// The caret's line (1-based) and column within it, and the blanks just before the caret.
struct CaretLine {
    int line = 1;
    int column = 0;
    int spaceCount = 0;
};

CaretLine LocateCaret(const CStringArray& lines, const WCHAR* text, int textLength, int caretPos)
{
    CaretLine caret;
    caret.column = caretPos;
    for (int i = 0; i < lines.GetSize(); ++i) {
        const int length = lines[i].GetLength();
        if (caret.column <= length)
            break;
        caret.column -= length + 2;
        caret.line += 1;
    }
    for (int i = std::min(caretPos, textLength) - 1; i >= 0 && text[i] == u' '; --i)
        ++caret.spaceCount;
    return caret;
}

// Texts of an unknown alignment are drawn left-aligned.
DrawnAlignment DrawnAlignmentOf(const TextArea* area)
{
    switch (AlignmentOf(area)) {
    case TextAlignment::Center:
        return DrawnAlignment::Center;
    case TextAlignment::Right:
        return DrawnAlignment::Right;
    case TextAlignment::Left:
    case TextAlignment::Other:
        break;
    }
    return DrawnAlignment::Left;
}

// Adds text to paths with one font and format; "adding at (x, y)" resets the path first.
class TextPlacer {
public:
    TextPlacer(const TextPathFont& font, const StringFormat& format) : font_(font), format_(format) {}

    void add(GraphicsPath& path, const WCHAR* text, REAL x, REAL y) const
    {
        path.Reset();
        // The zero-sized layout rectangle turns wrapping off and makes (x, y) the anchor of the
        // alignment: near text starts at x, centred text spreads to both sides of it, far text
        // ends there. DrawText depends on these signs.
        path.AddString(text, -1, &font_.family, font_.style, font_.emSize, RectF(x, y, 0, 0), &format_);
    }

    RectF bounds(GraphicsPath& path, const WCHAR* text, REAL x, REAL y) const
    {
        add(path, text, x, y);
        RectF b;
        path.GetBounds(&b);
        return b;
    }

private:
    const TextPathFont& font_;
    const StringFormat& format_;
};

// A picture that cannot be read leaves the box transparent, with a log line naming it.
void DrawImageFile(Graphics& graphics, const TextArea& area, const WCHAR* path, const std::string* folder, int width,
                   int height)
{
    qvtx::win::OpenRules rules;
    rules.folder = folder;
    Image image(path, rules);
    if (image.GetLastStatus() != Ok) {
        qvtx::win::debugPrintf("apiDrawText2Graphic index:%d picture \"%s\" cannot be read (status %d%s%s)", area.nIndex,
                               qvtx::win::utf16ToUtf8(path).c_str(), image.GetLastStatus(),
                               image.openFailure().empty() ? "" : ": ", image.openFailure().c_str());
        return;
    }
    graphics.DrawImage(&image, RectF(0, 0, REAL(width), REAL(height)), 0, 0, REAL(image.GetWidth()),
                       REAL(image.GetHeight()), UnitPixel);
}

void FillCaret(Graphics& graphics, float x, float y, float height)
{
    SolidBrush white{Color(kCaretColor)};
    // CaretPixels repeats this minimum of 5 and width of 2; change them together, or the saved
    // pixels no longer match the caret.
    graphics.FillRectangle(&white, std::max(x, 5.0f), y, 2.0f, height);
}

// Draws the text area into the fresh surface and puts the caret rectangle into `out` (x below 0: no
// caret); the caret itself is left to the caller.
void DrawText(const TextRenderView& view, Graphics& graphics, int W, int H, RenderCache& out)
{
    const TextArea* area = view.layout;
    const CStringArray& lines = *view.lines;
    const WCHAR* text = area->szText;
    const int textLength = TextLength(text);
    out.caretX = -1;

    const int S = DrawnFontSize(area, view.imageScale);
    GraphicsPath path(FillModeAlternate);
    StringFormat format(0, 0);
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentNear);

    const bool caretActive = view.editing || view.caretShow;
    CaretLine caret;
    if (caretActive)
        caret = LocateCaret(lines, text, textLength, view.caretPos);

    const TextPathFont font = ResolveTextFont(area, S);

    const bool vertical = view.area->bVertical != 0;
    if (vertical)
        format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsDirectionVertical);

    const DrawnAlignment alignment = DrawnAlignmentOf(area);
    // The placer shares the format, so the alignments set below apply to every later addition.
    const TextPlacer placer(font, format);

    if (alignment != DrawnAlignment::Left) {
        format.SetAlignment(alignment == DrawnAlignment::Center ? StringAlignmentCenter : StringAlignmentFar);
        format.SetLineAlignment(StringAlignmentNear);
    }
    const RectF B = placer.bounds(path, text, 0, 0);
    // A left-aligned text's prefixes are measured where the text lies; the others' at the origin.
    const REAL prefixY = alignment == DrawnAlignment::Left && B.Y < 0 ? REAL(qvtx::truncToInt(-B.Y)) : 0.0f;
    // The width a caret right after a blank moves by for each blank before it.
    auto spaceWidthAt = [&](int index) {
        if (index <= 0 || index > textLength || text[index - 1] != u' ')
            return 0;
        if (alignment == DrawnAlignment::Left) {
            GraphicsPath letter(FillModeAlternate);
            return qvtx::truncToInt(0.5 * placer.bounds(letter, u"A", 0, prefixY).Width);
        }
        return GetSpaceWidth(area, S);
    };
    const int lineCount = lines.GetSize();
    const int caretPos = view.caretPos;
    const int trailingBlanks = caretActive && caret.spaceCount != 0 && caretPos == textLength
                                   ? (spaceWidthAt(caretPos) * caret.spaceCount) / 2
                                   : 0;
    const TextOrigin origin = TextOriginOf(alignment, vertical, B, W, H, trailingBlanks);
    // A left-aligned text stays where its bounds were taken unless it rises above the box.
    if (alignment != DrawnAlignment::Left || B.Y < 0)
        placer.add(path, text, REAL(origin.x), REAL(origin.y));

    // A line with right-to-left text as drawn, or none for a line drawn in the order of its
    // characters.
    auto drawnLine = [&](int lineIndex) -> std::optional<LineCarets> {
        if (vertical || lineIndex >= lineCount)
            return std::nullopt;
        const CString& line = lines[lineIndex];
        if (runsLeftToRight(line, std::size_t(line.GetLength())))
            return std::nullopt;
        LineCarets drawn(line, line.GetLength(), font.family.IsAvailable() ? &font.family : nullptr, font.style,
                         font.emSize);
        if (!drawn.bidirectional())
            return std::nullopt;
        return drawn;
    };
    // The caret's rectangle for a caret before unit `index` of the text.
    int widestLine = -1;
    auto caretAt = [&](int index) {
        const CaretLine at = LocateCaret(lines, text, textLength, index);
        const int lineIndex = std::min(std::max(at.line, 1), std::max(lineCount, 1)) - 1;
        MeasuredCaret measure;
        measure.alignment = alignment;
        measure.caretPos = index;
        measure.caretLine = at.line;
        measure.lineCount = lineCount;
        measure.height = H;
        measure.spaceCount = at.spaceCount;
        measure.spaceWidth = spaceWidthAt(index);
        measure.text = B;
        measure.originX = origin.x;
        if (at.column > 0 && lineIndex < lineCount) {
            GraphicsPath prefixPath(FillModeAlternate);
            measure.prefix = placer.bounds(prefixPath, lines[lineIndex].Left(at.column), 0, prefixY);
        }
        if (alignment == DrawnAlignment::Left && index == 0) {
            RectF laidOut;
            path.GetBounds(&laidOut);
            measure.textLeft = laidOut.X;
        }
        if (alignment != DrawnAlignment::Left && lineCount > 1) {
            GraphicsPath linePath(FillModeAlternate);
            if (widestLine < 0) {
                widestLine = 0;
                for (int i = 0; i < lineCount; ++i)
                    widestLine = std::max(widestLine, qvtx::truncToInt(placer.bounds(linePath, lines[i], 0, 0).Width));
            }
            measure.widestLine = widestLine;
            measure.caretLineWidth = placer.bounds(linePath, lines[lineIndex], 0, 0).Width;
        }
        if (const std::optional<LineCarets> drawn = drawnLine(lineIndex))
            measure.drawn = MeasuredCaret::Drawn{drawn->lineLength(),
                                                drawn->caretX(std::min(at.column, lines[lineIndex].GetLength()))};
        return CaretRectOf(measure);
    };
    // The rectangles units [from, to) of the text cover, one a line (one a drawn run in a line with
    // right-to-left text), each the height of its line's band. A selected line end is as wide as a
    // blank at the end of its line.
    auto rangeRects = [&](int from, int to) {
        std::vector<RectF> rects;
        int lineStart = 0;
        for (int i = 0; i < lineCount && lineStart <= to; ++i) {
            const int length = lines[i].GetLength();
            const int a = std::max(from, lineStart), b = std::min(to, lineStart + length);
            const bool lineEnd = i + 1 < lineCount && to > lineStart + length && from <= lineStart + length;
            if (a < b || lineEnd) {
                const CaretRect band = caretAt(lineStart);
                std::vector<std::pair<REAL, REAL>> spans;
                if (const std::optional<LineCarets> drawn = drawnLine(i)) {
                    const REAL at = DrawnLineOrigin(alignment, origin.x, drawn->lineLength());
                    for (const LineCarets::Span& span : drawn->selectionSpans(a - lineStart, b - lineStart))
                        spans.emplace_back(at + span.left, at + span.right);
                } else if (a < b) {
                    spans.emplace_back(caretAt(a).x, caretAt(b).x);
                }
                if (lineEnd) {
                    const REAL x = caretAt(lineStart + length).x;
                    spans.emplace_back(x, x + REAL(GetSpaceWidth(area, S)));
                }
                for (const auto& [left, right] : spans)
                    if (right > left)
                        rects.emplace_back(left, band.y, right - left, band.height);
            }
            lineStart += length + 2;
        }
        return rects;
    };

    if (caretActive) {
        const CaretRect caretRect = caretAt(caretPos);
        out.caretX = caretRect.x;
        out.caretY = caretRect.y;
        out.caretHeight = caretRect.height;
    }
    const auto inText = [&](int from, int to) { return view.editing && !vertical && 0 <= from && from < to && to <= textLength; };
    const std::vector<RectF> highlight =
        inText(view.selectionStart, view.selectionEnd) ? rangeRects(view.selectionStart, view.selectionEnd)
                                                       : std::vector<RectF>{};

    // The background box under the whole picture, then stroke, shadow and fill, drawn in one pass.
    Color background(ARGB(0));
    if (area->bUseBackClr) {
        double alpha = view.area->dBackColorAlpha;
        if (alpha >= static_cast<double>(0.99f))
            alpha = area->dAlpha;
        background = Color(ArgbOf(AlphaByte(alpha), area->clrBack));
    }
    const BYTE textAlpha = AlphaByte(area->dAlpha);
    Pen pen(Color(ArgbOf(textAlpha, area->clrStroke)), StrokeWidthAt(area->nStrokeWidth, view.imageScale), UnitWorld);
    pen.SetLineJoin(LineJoinRound);
    const SolidBrush shadow{Color(ArgbOf(textAlpha, area->clrShadow))};
    const SolidBrush fill{Color(ArgbOf(textAlpha, area->clrFont))};
    TextLayer layers[3];
    int layerCount = 0;
    if (area->nStrokeWidth > 0)
        layers[layerCount++].pen = &pen;
    if (area->nShadow > 0) {
        // The text moved to the right, so that the shadow and the fill come from one coverage of the
        // glyphs. Emoji cast their pictures' shape in the shadow's colour.
        TextLayer& layer = layers[layerCount++];
        layer.brush = &shadow;
        layer.offset = PointF(ShadowOffsetAt(view.imageScale), 0);
        layer.colorGlyphs = ColorGlyphPaint::FillColor;
    }
    layers[layerCount++].brush = &fill;
    const COLORREF back = area->clrBack;
    const ARGB selection = SelectionColorOf(area->clrFont, area->bUseBackClr ? &back : nullptr);
    graphics.DrawTextLayers(background, &path, layers, layerCount,
                            TextUnderlay{selection, highlight.data(), static_cast<int>(highlight.size())});

    // A composition is underlined at the foot of its lines in the text's colour, its segment being
    // converted thicker.
    const int thin = std::max(1, S / 20);
    auto underline = [&](int from, int to, int thickness) {
        if (!inText(from, to))
            return;
        for (const RectF& r : rangeRects(from, to))
            graphics.FillRectangle(&fill, r.X, r.Y + r.Height - REAL(2 * thickness), r.Width, REAL(thickness));
    };
    underline(view.underlineStart, view.underlineEnd, thin);
    underline(view.segmentStart, view.segmentEnd, 2 * thin);
}

} // namespace

namespace {

// The pixels the caret fill covers: its rectangle lies on whole pixels; cut to the bitmap.
struct PixelRect {
    int left, top, right, bottom;
};

// Follows FillCaret's minimum and width, then cuts to the bitmap. With caretX 0 and W 6 the caret
// begins at 5 and one column is left; with W 4, right is raised to left and the rectangle is
// empty.
PixelRect CaretPixels(const RenderCache& cache, int W, int H)
{
    if (cache.caretX < 0)
        return {0, 0, 0, 0};
    const int x = qvtx::truncToInt(std::max(cache.caretX, 5.0f));
    const int y = qvtx::truncToInt(cache.caretY);
    const int h = qvtx::truncToInt(cache.caretHeight);
    PixelRect r{std::max(x, 0), std::max(y, 0), std::min(x + 2, W), std::min(y + h, H)};
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

// Visits every pixel of the caret's rectangle with its index in the saved copy.
template <typename Visit>
void ForCaretPixels(const RenderCache& cache, Bitmap& bitmap, Visit&& visit)
{
    const int W = int(bitmap.GetWidth());
    const PixelRect r = CaretPixels(cache, W, int(bitmap.GetHeight()));
    // Saving, comparing and restoring all count in this row order, so index i means the same pixel
    // in each.
    std::size_t i = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            visit(bitmap.pixels()[std::size_t(y) * std::size_t(W) + std::size_t(x)], i++);
}

// Whether the caret's pixels are as the last render left them, so the picture can be reused.
bool CaretPixelsAsLeft(const RenderCache& cache, Bitmap& bitmap)
{
    bool same = true;
    ForCaretPixels(cache, bitmap, [&](std::uint32_t p, std::size_t i) {
        same = same && p == (cache.caretDrawn ? kCaretColor : cache.underCaret[i]);
    });
    return same;
}

} // namespace

namespace {

// WCAG's relative luminance of a colour, and the contrast ratio of two.
double Luminance(ARGB c)
{
    auto channel = [](unsigned v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((c >> 16) & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel(c & 0xFF);
}

double Contrast(ARGB a, ARGB b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double Distance(ARGB a, ARGB b)
{
    auto d = [&](int shift) { return double(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)); };
    return std::sqrt(d(16) * d(16) + d(8) * d(8) + d(0) * d(0));
}

} // namespace

ARGB SelectionColorOf(COLORREF text, const COLORREF* background)
{
    static constexpr ARGB kCandidates[] = {0xFF1F5FBF, 0xFF9CC3F5, 0xFF8A4B00, 0xFFF5D08A};
    const ARGB ink = ArgbOf(0xFF, text);
    auto apart = [&](ARGB c) { return !background || Distance(c, ArgbOf(0xFF, *background)) >= 100; };
    for (ARGB c : kCandidates)
        if (apart(c) && Contrast(c, ink) >= 4.5)
            return c;
    ARGB best = 0;
    double most = 0;
    for (bool needApart : {true, false}) {
        for (ARGB c : kCandidates)
            if ((!needApart || apart(c)) && Contrast(c, ink) > most) {
                best = c;
                most = Contrast(c, ink);
            }
        if (best)
            return best;
    }
    return kCandidates[0];
}

int DrawTextPicture(const TextRenderView& view, BoxPicture picture, std::unique_ptr<RenderCache>& cachePtr)
{
    const int W = ScaledSide(view.textWidth, view.imageScale);
    const int H = ScaledSide(view.textHeight, view.imageScale);
    const TextArea* area = view.area;

    // Text is drawn through the blink cache and sets every pixel of its picture.
    const bool drawsText = area && view.layout && area->nType == kAreaText && view.layout->szText[0] != 0;
    RenderInputs inputs;
    if (drawsText) {
        inputs.capture(view);
        // Only the caret phase changed since the last render: the text picture is the same.
        RenderCache* cache = cachePtr.get();
        Bitmap* bitmap = picture.bitmap;
        if (cache && cache->valid && cache->inputs == inputs && bitmap && picture.graphics &&
            bitmap == cache->bitmap && picture.graphics == cache->graphics && bitmap->pixels() &&
            int(bitmap->GetWidth()) == W && int(bitmap->GetHeight()) == H && CaretPixelsAsLeft(*cache, *bitmap)) {
            const bool showCaret = cache->caretX >= 0 && view.caretShow;
            if (showCaret && !cache->caretDrawn)
                FillCaret(*picture.graphics, cache->caretX, cache->caretY, cache->caretHeight);
            if (!showCaret && cache->caretDrawn)
                ForCaretPixels(*cache, *bitmap, [&](std::uint32_t& p, std::size_t i) { p = cache->underCaret[i]; });
            cache->caretDrawn = showCaret;
            return 1;
        }
    }
    if (!SurfaceAllowed(W, H, area ? area->nIndex : -1, "apiDrawText2Graphic", view.allowPicture))
        return 0;
    if (cachePtr)
        cachePtr->valid = false;

    if (!NewSurface(picture, W, H, drawsText ? KeptPixels::AsLeft : KeptPixels::Cleared))
        return 0;
    if (!area)
        return 1;
    Graphics& graphics = *picture.graphics;

    switch (area->nType) {
    case kAreaVideo:
        DrawImageFile(graphics, *area, area->szThumbPath, view.mediaFolder, W, H);
        return 1;
    case kAreaImage:
        DrawImageFile(graphics, *area, area->szImagePath, view.mediaFolder, W, H);
        return 1;
    case kAreaColorRect: {
        SolidBrush brush{Color(ArgbOf(0xFF, area->clrRect))};
        graphics.FillRectangle(&brush, 0.0f, 0.0f, REAL(W), REAL(H));
        return 1;
    }
    case kAreaText:
        break;
    default:
        return 1;
    }
    if (!view.layout)
        return 1;

    if (view.layout->szText[0] == 0) {
        if (view.caretShow) {
            SolidBrush white{Color(kCaretColor)};
            graphics.FillRectangle(&white, REAL(W / 2), 0.0f, 2.0f, REAL(H));
        }
        return 1;
    }

    if (!cachePtr)
        cachePtr = std::make_unique<RenderCache>();
    RenderCache& cache = *cachePtr;
    DrawText(view, graphics, W, H, cache);

    cache.underCaret.clear();
    ForCaretPixels(cache, *picture.bitmap, [&](std::uint32_t p, std::size_t) { cache.underCaret.push_back(p); });
    cache.caretDrawn = cache.caretX >= 0 && view.caretShow;
    if (cache.caretDrawn)
        FillCaret(graphics, cache.caretX, cache.caretY, cache.caretHeight);
    cache.inputs = std::move(inputs);
    cache.bitmap = picture.bitmap;
    cache.graphics = picture.graphics;
    cache.valid = true;
    return 1;
}
