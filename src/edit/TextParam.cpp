/*
 * Carries text settings between an area and the fixed-layout record the host sees. FillTextParam
 * writes an area out into the record, and AreaWithTextParam builds a changed copy of an area from
 * one. Both branch on the area's own kind, so fields that don't apply to that kind are neither
 * written nor read. Small helpers convert alignment between the record's numbers and the area's
 * stored words. TextToStore separately decides whether a new text is kept, emptied or refused.
 */
#include "edit/TextParam.h"

#include "layout/TextMeasure.h"
#include "platform/win/Utf.h"

#include <cstddef>

using qvtx::win::wideCopy;
using qvtx::win::wideLength;

// The layout is a binary contract, so a moved or resized field must fail the build. Eight-byte
// fields start at offsets such as 12 and 2236, which are not multiples of eight, so the checks
// also pin the packing. The text runs from 52 to 2100, which is 2048 bytes or 1024 units.
static_assert(sizeof(TextParam) == 2300, "TextParam is 2300 bytes");
static_assert(offsetof(TextParam, nType) == 0);
static_assert(offsetof(TextParam, nIndex) == 4);
static_assert(offsetof(TextParam, nMotion) == 8);
static_assert(offsetof(TextParam, dMotionTime) == 12);
static_assert(offsetof(TextParam, dDelay) == 20);
static_assert(offsetof(TextParam, dDuration) == 28);
static_assert(offsetof(TextParam, dFadeInTime) == 36);
static_assert(offsetof(TextParam, dFadeOutTime) == 44);
static_assert(offsetof(TextParam, szText) == 52);
static_assert(offsetof(TextParam, szFontName) == 2100);
static_assert(offsetof(TextParam, nFontSize) == 2228);
static_assert(offsetof(TextParam, clrFont) == 2232);
static_assert(offsetof(TextParam, dAlpha) == 2236);
static_assert(offsetof(TextParam, nStrokeWidth) == 2244);
static_assert(offsetof(TextParam, clrStroke) == 2248);
static_assert(offsetof(TextParam, nShadow) == 2252);
static_assert(offsetof(TextParam, clrShadow) == 2256);
static_assert(offsetof(TextParam, bBold) == 2260);
static_assert(offsetof(TextParam, bItalic) == 2264);
static_assert(offsetof(TextParam, bUnderline) == 2268);
static_assert(offsetof(TextParam, nAlignment) == 2272);
static_assert(offsetof(TextParam, bVertical) == 2276);
static_assert(offsetof(TextParam, bUseBackClr) == 2280);
static_assert(offsetof(TextParam, clrBack) == 2284);
static_assert(offsetof(TextParam, dBackColorAlpha) == 2288);
static_assert(offsetof(TextParam, clrRect) == 2296);
static_assert(sizeof(TextParam::szText) / sizeof(WCHAR) == kTextCapacity);
static_assert(sizeof(TextParam::szFontName) / sizeof(WCHAR) == kNameCapacity);

namespace {

// One unit of the capacity is kept for the terminator, which leaves 1023 for text.
constexpr int kMaxTextLength = kTextCapacity - 1;

// Copies a fixed array of the record into the area's buffer of the same capacity. A value without
// a terminator inside its array is taken up to capacity - 1 units.
template <std::size_t N>
void CopyFixed(WCHAR (&to)[N], const WCHAR (&from)[N])
{
    // Bounding the length by N keeps the scan from running on into the fields that follow the
    // array.
    wideCopy(to, N, from, wideLength(from, N));
}

// The record's alignment codes: 0 left, 1 center, 2 right. An area of another alignment reports 0,
// and a record of another code asks for left.
int AlignmentCode(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center:
        return 1;
    case TextAlignment::Right:
        return 2;
    case TextAlignment::Left:
    case TextAlignment::Other:
        break;
    }
    return 0;
}

// Never gives Other. An area whose alignment is Other is therefore reported as 0 and, if that
// record is taken back in, ends up stored as "left".
TextAlignment AlignmentOfCode(int code)
{
    return code == 1 ? TextAlignment::Center : code == 2 ? TextAlignment::Right : TextAlignment::Left;
}

const WCHAR* AlignmentName(TextAlignment alignment)
{
    return alignment == TextAlignment::Center ? u"center" : alignment == TextAlignment::Right ? u"right" : u"left";
}

} // namespace

void FillTextParam(const TextArea& area, TextParam* out)
{
    out->nIndex = area.nIndex;
    // The substitution is one-way: AreaWithTextParam ignores the record's kind, so a video stays a
    // video after a round trip.
    out->nType = area.nType == kAreaVideo ? kAreaImage : area.nType;
    out->nMotion = area.nMotion;
    out->dMotionTime = area.dMotionTime;
    out->dDelay = area.dDelay;
    out->dDuration = area.dDuration;
    out->dFadeInTime = area.dFadeInTime;
    out->dFadeOutTime = area.dFadeOutTime;
    if (area.nType == kAreaText) {
        CopyFixed(out->szText, area.szText);
        // Only the record gets the default name; the area keeps its empty one until a record is
        // taken in, which then stores the name it carries.
        if (area.szFontName[0])
            CopyFixed(out->szFontName, area.szFontName);
        else
            wideCopy(out->szFontName, kNameCapacity, u"Times New Roman");
        out->nFontSize = area.nFontSize;
        out->clrFont = area.clrFont;
        out->dAlpha = area.dAlpha;
        out->nStrokeWidth = area.nStrokeWidth;
        out->clrStroke = area.clrStroke;
        out->nShadow = area.nShadow;
        out->clrShadow = area.clrShadow;
        out->bBold = area.bBold;
        out->bItalic = area.bItalic;
        out->bUnderline = area.bUnderline;
        out->bVertical = area.bVertical;
        out->bUseBackClr = area.bUseBackClr;
        out->clrBack = area.clrBack;
        out->dBackColorAlpha = area.dBackColorAlpha;
        out->nAlignment = AlignmentCode(AlignmentOf(&area));
    } else if (area.nType == kAreaColorRect) {
        out->clrRect = area.clrRect;
    }
}

TextArea AreaWithTextParam(const TextArea& from, const TextParam& param)
{
    // Work happens on a copy, so the caller's area is untouched and can still be compared or kept.
    // The record's index, kind, duration and fades are not consulted.
    TextArea area = from;
    area.nMotion = param.nMotion;
    area.dMotionTime = param.dMotionTime;
    area.dDelay = param.dDelay;
    if (area.nType == kAreaText) {
        // The text is taken as it stands, cut to 1023 units at most; the white space and length
        // rules of TextToStore are not applied here.
        CopyFixed(area.szText, param.szText);
        CopyFixed(area.szFontName, param.szFontName);
        area.nFontSize = param.nFontSize;
        area.clrFont = param.clrFont;
        area.dAlpha = param.dAlpha;
        area.nStrokeWidth = param.nStrokeWidth;
        area.clrStroke = param.clrStroke;
        area.nShadow = param.nShadow;
        area.clrShadow = param.clrShadow;
        area.bBold = param.bBold;
        area.bItalic = param.bItalic;
        area.bUnderline = param.bUnderline;
        area.bVertical = param.bVertical;
        wideCopy(area.szAlignment, kNameCapacity, AlignmentName(AlignmentOfCode(param.nAlignment)));
        area.bUseBackClr = param.bUseBackClr;
        area.clrBack = param.clrBack;
        area.dBackColorAlpha = param.dBackColorAlpha;
    } else if (area.nType == kAreaColorRect) {
        area.clrRect = param.clrRect;
    }
    return area;
}

std::optional<std::u16string> TextToStore(const WCHAR* text)
{
    // The scan stops at 1024 units, just enough to tell a text that fits from one that doesn't:
    // 1023 is accepted, 1024 is refused. A null text counts as length 0, so the loop below never
    // reads through it.
    const std::size_t length = text ? wideLength(text, kMaxTextLength + 1) : 0;
    if (length > static_cast<std::size_t>(kMaxTextLength))
        return std::nullopt;
    // Counts leading white space only to find out whether anything else follows. Three spaces give
    // lead 3, equal to the length, and an empty string; two spaces and a letter stop at 2, and all
    // three units are returned.
    std::size_t lead = 0;
    while (lead < length && qvtx::win::isWideSpace(text[lead]))
        ++lead;
    if (lead == length)
        return std::u16string();
    return std::u16string(text, length);
}
