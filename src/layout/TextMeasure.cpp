/*
 * Turns an area's font fields into a resolved font and measures text as the bounds of its outline
 * path. The measuring functions pass through ResolveTextFont and MeasureTextPath, so a missing
 * font shows up there as a failed add status. The block measure then corrects the raw bounds for
 * what outlines cannot show: margins, trailing blanks and trailing empty lines. No state is kept
 * between calls; each measurement builds its own path.
 */
#include "layout/TextMeasure.h"

#include "platform/win/DebugFormat.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/win/Utf.h"
#include "platform/win/Numeric.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

using namespace Gdiplus;

int TextStyleBits(const TextArea* area)
{
    int style = FontStyleRegular;
    if (area->bBold)
        style |= FontStyleBold;
    if (area->bItalic)
        style |= FontStyleItalic;
    if (area->bUnderline)
        style |= FontStyleUnderline;
    return style;
}

std::size_t AreaTextLength(const TextArea* area)
{
    return qvtx::win::wideLength(area->szText, kTextCapacity - 1);
}

int DrawnFontSize(const TextArea* area, float renderScale)
{
    // Truncated before the render scale is applied, so the order matters: size 15 at fScale 1.5
    // gives 22, and a render scale of 2 then gives 22 * 2 - 1 = 43, not 44.
    const int size = qvtx::truncToInt(static_cast<double>(area->nFontSize) * area->fScale);
    if (renderScale > 0 && renderScale != 1.0f)
        return qvtx::truncToInt(static_cast<float>(size) * renderScale - 1.0f);
    return size;
}

std::u16string TextFamilyName(const TextArea* area)
{
    std::size_t length = qvtx::win::wideLength(area->szFontName, kNameCapacity);
    if (length == 0)
        return u"Times New Roman";
    return std::u16string(area->szFontName, length);
}

TextPathFont ResolveTextFont(const std::u16string& familyName, int fontSize, int style)
{
    return ResolveTextFontEm(familyName, static_cast<REAL>(fontSize), style);
}

TextPathFont ResolveTextFontEm(const std::u16string& familyName, REAL size, int style)
{
    const REAL emSize = std::fabs(size);
    FontFamily named(familyName.c_str());
    const FontFamily* family = named.GetLastStatus() == Ok ? &named : FontFamily::GenericSansSerif();

    std::optional<Font> font;
    // The font is made in the regular style whatever was asked for; the requested bits travel only
    // in out.style and take effect when the path is built.
    if (family->GetLastStatus() == Ok)
        font.emplace(family, emSize, FontStyleRegular, UnitPoint);
    if (!font || font->GetLastStatus() != Ok) {
        const FontFamily* generic = FontFamily::GenericSansSerif();
        // Drops the failed font first, so that font stays empty when the generic family is
        // unavailable too.
        font.reset();
        if (generic->GetLastStatus() == Ok)
            font.emplace(generic, emSize, FontStyleRegular, UnitPoint);
    }

    TextPathFont out;
    out.style = style;
    if (font && font->GetLastStatus() == Ok) {
        // Read from the font and not from the name, so after a fallback the result carries the
        // generic family. GetSize answers in the font's own unit: 24 points come back as 24, which
        // the path takes as 24 of its own units. With no usable font, the family stays unavailable
        // and emSize 0.
        font->GetFamily(&out.family);
        out.emSize = font->GetSize();
    }
    return out;
}

TextPathFont ResolveTextFont(const TextArea* area, int fontSize)
{
    return ResolveTextFont(TextFamilyName(area), fontSize, TextStyleBits(area));
}

StringFormat DefaultTextFormat(bool vertical)
{
    StringFormat format(0, 0);
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentNear);
    if (vertical)
        format.SetFormatFlags(StringFormatFlagsDirectionVertical);
    return format;
}

TextPathBounds MeasureTextPath(const WCHAR* text, int length, const TextPathFont& font, const StringFormat* format)
{
    TextPathBounds out;
    GraphicsPath path(FillModeAlternate);
    const FontFamily* family = font.family.IsAvailable() ? &font.family : nullptr;
    // A layout rectangle without width or height sets no limit, so the text is not wrapped and
    // lines end only at the breaks it contains.
    out.addStatus = path.AddString(text, length, family, font.style, font.emSize, RectF(0, 0, 0, 0), format);
    if (out.addStatus != Ok)
        return out;
    RectF bounds;
    // Without a pen the bounds are those of the bare outlines, with no stroke width added.
    out.boundsStatus = path.GetBounds(&bounds, nullptr, nullptr);
    if (out.boundsStatus == Ok)
        out.bounds = bounds;
    return out;
}

int GetSpaceWidth(const TextArea* area, int fontSize)
{
    const TextPathFont font = ResolveTextFont(area, fontSize);
    const StringFormat* format = StringFormat::GenericTypographic();
    // Blanks have no outlines, so they are measured between two letters whose own widths are then
    // taken off. With w1 = 20 and w2 = 150, d is 110 and the result 11. The statuses are not
    // checked; if both measures fail, the zero bounds give 0.
    const REAL w1 = MeasureTextPath(u"A", font, format).bounds.Width;
    const REAL w2 = MeasureTextPath(u"A           A", font, format).bounds.Width;
    // Eleven blanks between the two letters, divided by ten, not eleven: the renderer's offsets and
    // the box sizes are built on this width.
    const int d = qvtx::truncToInt(w2 - 2.0f * w1);
    return d / 10;
}

namespace {

// Only CR LF pairs count; a lone CR or LF does not. Empty text is one line.
int CountLines(const WCHAR* text, int length)
{
    int lines = 1;
    for (int i = 0; i + 1 < length; ++i) {
        if (text[i] == u'\r' && text[i + 1] == u'\n') {
            ++lines;
            ++i;
        }
    }
    return lines;
}

int CountTrailingBlanks(const WCHAR* text, int length)
{
    int blanks = 0;
    while (blanks < length && text[length - 1 - blanks] == u' ')
        ++blanks;
    return blanks;
}

// Line breaks at the end of the text, blanks around them ignored.
int CountTrailingBreaks(const WCHAR* text, int length)
{
    int pos = length;
    auto skipBlanks = [&] {
        while (pos > 0 && text[pos - 1] == u' ')
            --pos;
    };
    int breaks = 0;
    // Without this first skip, blanks after the last break would hide it. "ab", CR LF, blank, CR
    // LF, blank gives 2.
    skipBlanks();
    while (pos >= 2 && text[pos - 2] == u'\r' && text[pos - 1] == u'\n') {
        ++breaks;
        pos -= 2;
        skipBlanks();
    }
    return breaks;
}

} // namespace

TextAlignment AlignmentOf(const TextArea* area)
{
    const WCHAR* name = area->szAlignment;
    if (qvtx::win::wideCompareNoCase(name, u"left") == 0)
        return TextAlignment::Left;
    if (qvtx::win::wideCompareNoCase(name, u"center") == 0)
        return TextAlignment::Center;
    if (qvtx::win::wideCompareNoCase(name, u"right") == 0)
        return TextAlignment::Right;
    return TextAlignment::Other;
}

int DetectTextWidth(const TextArea* area, int fontSize, int* width, int* height)
{
    // The box does not depend on the alignment, but only the three known values are measured.
    if (AlignmentOf(area) == TextAlignment::Other)
        return 1;
    return MeasureTextBlock(area, fontSize, width, height);
}

int MeasureTextBlock(const TextArea* area, int fontSize, int* width, int* height)
{
    const StringFormat format = DefaultTextFormat(area->bVertical != 0);
    const WCHAR* text = area->szText;
    const int length = static_cast<int>(AreaTextLength(area));
    const int lines = CountLines(text, length);

    const TextPathFont font = ResolveTextFont(area, fontSize);
    const TextPathBounds measured = MeasureTextPath(text, length, font, &format);
    if (measured.addStatus != Ok) {
        qvtx::win::debugPrintf("DetectTextWidth AddString Error: %d", measured.addStatus);
        return 0;
    }
    if (measured.boundsStatus != Ok) {
        qvtx::win::debugPrintf("DetectTextWidth GetBounds Error: %d", measured.boundsStatus);
        return 0;
    }

    // The far sides get the same margin that the outlines keep from the origin.
    const RectF& b = measured.bounds;
    // With X 2 and width 50, w is 54. With Y 3 and height 20, h is 6 + 23 = 29; a negative Y is
    // left out, since doubling it would take height off the box.
    const REAL h3 = b.Height + 3.0f;
    int w = qvtx::truncToInt(2.0f * b.X + b.Width);
    int h = b.Y < 0 ? qvtx::truncToInt(h3) : qvtx::truncToInt(2.0f * b.Y + h3);

    // Path bounds leave out trailing blanks; the box makes room for them. The sums are taken in 64
    // bits and saturate: absurd font sizes give absurd boxes, never an overflow.
    if (width) {
        // A width of 54 with two trailing blanks of 6 becomes 54 + 12 + 4 = 70.
        const int blanks = CountTrailingBlanks(text, length);
        if (blanks > 0)
            w = qvtx::clampToInt(w + static_cast<long long>(GetSpaceWidth(area, fontSize)) * blanks + 4);
    }

    // Trailing empty lines have no outlines: scale the box by n / (n - k) to hold them.
    if (height && length >= 2) {
        const int breaks = CountTrailingBreaks(text, length);
        // Every trailing break is also one of the pairs CountLines counted on top of its initial
        // 1, so lines - breaks is at least 1 and the division is defined. One letter followed by
        // two breaks has 3 lines: a height of 23 becomes 23 + 23 * 2 / 1 = 69.
        if (breaks > 0) {
            // Vertical text stacks its lines across, so there the empty lines widen the box.
            if (area->bVertical)
                w = qvtx::clampToInt(w + static_cast<long long>(w) * breaks / (lines - breaks));
            else
                h = qvtx::clampToInt(h + static_cast<long long>(h) * breaks / (lines - breaks));
        }
    }

    if (width)
        *width = w;
    if (height)
        *height = h;
    return 1;
}
