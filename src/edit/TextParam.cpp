#include "edit/TextParam.h"

#include "layout/TextMeasure.h"
#include "platform/win/Utf.h"
#include "template/AreaFields.h"
#include "template/RecordLayout.h"

#include <cstddef>

using qvtx::win::wideCopy;
using qvtx::win::wideLength;

static_assert(sizeof(TextParam) == 2300, "TextParam is 2300 bytes");
static_assert(offsetof(TextParam, szText) == 52 && offsetof(TextParam, clrRect) == 2296);

#define QVTX_RECORD_STEP(member, kind, record, ...) QVTX_IN_RECORD_##record(QVTX_CHAIN_FIELD(chain, TextParam, member))
static_assert(HoldsFields<TextParam>(4, [](FieldChain& chain) { QVTX_AREA_FIELDS(QVTX_RECORD_STEP) }),
              "TextParam declares the record fields of AreaFields.h in their order, packed to 4 bytes");
#undef QVTX_RECORD_STEP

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

// A field of the record set from an area's or an area's from the record: strings as CopyFixed
// copies them, numbers by assignment (the record's doubles are not aligned for a reference).
#define QVTX_SET_Text(to, from) CopyFixed(to, from);
#define QVTX_SET_Int(to, from) to = from;
#define QVTX_SET_Flag(to, from) to = from;
#define QVTX_SET_Real(to, from) to = from;
#define QVTX_SET_Colour(to, from) to = from;
#define QVTX_SET_Rect(to, from) to = from;
// Which areas a field is copied for, by the field's record column; Id and ReadOnly fields go only
// from the area to the record.
#define QVTX_FOR_None(set)
#define QVTX_FOR_Id(set) set
#define QVTX_FOR_ReadOnly(set) set
#define QVTX_FOR_Every(set) set
#define QVTX_FOR_Text(set) \
    if (area.nType == kAreaText) { \
        set \
    }
#define QVTX_FOR_ColourRect(set) \
    if (area.nType == kAreaColorRect) { \
        set \
    }
#define QVTX_TAKEN_Id(set)
#define QVTX_TAKEN_ReadOnly(set)
#define QVTX_TAKEN_None(set)
#define QVTX_TAKEN_Every(set) QVTX_FOR_Every(set)
#define QVTX_TAKEN_Text(set) QVTX_FOR_Text(set)
#define QVTX_TAKEN_ColourRect(set) QVTX_FOR_ColourRect(set)

void FillTextParam(const TextArea& area, TextParam* out)
{
#define QVTX_FILL_FIELD(member, kind, record, ...) QVTX_IN_AREA_##kind(QVTX_FOR_##record(QVTX_SET_##kind(out->member, area.member)))
    QVTX_AREA_FIELDS(QVTX_FILL_FIELD)
#undef QVTX_FILL_FIELD
    if (area.nType == kAreaVideo)
        out->nType = kAreaImage;
    if (area.nType == kAreaText) {
        if (!area.szFontName[0])
            wideCopy(out->szFontName, kNameCapacity, u"Times New Roman");
        out->nAlignment = AlignmentCode(AlignmentOf(&area));
    }
}

TextArea AreaWithTextParam(const TextArea& from, const TextParam& param)
{
    TextArea area = from;
#define QVTX_TAKE_FIELD(member, kind, record, ...) QVTX_IN_AREA_##kind(QVTX_TAKEN_##record(QVTX_SET_##kind(area.member, param.member)))
    QVTX_AREA_FIELDS(QVTX_TAKE_FIELD)
#undef QVTX_TAKE_FIELD
    if (area.nType == kAreaText)
        wideCopy(area.szAlignment, kNameCapacity, AlignmentName(AlignmentOfCode(param.nAlignment)));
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
