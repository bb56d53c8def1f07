/*
 * Answers questions about the available encoders from one constant table: the size-then-fill
 * enumeration in the platform's style, and the lookup from a class id to an encoder kind. The
 * enumeration packs the records and their strings into a single buffer supplied by the caller. For
 * that reason the size reported by the first call must equal, byte for byte, what the second call
 * writes, and both take it from the same computation over the table.
 */
#include "platform/gfx/ImageEncoders.h"

#include <cstring>
#include <string>

namespace Gdiplus {

namespace {

struct EncoderEntry {
    qvtx::gfx::EncoderKind kind;
    CLSID clsid;
    GUID format;
    const char16_t* codecName;
    const char16_t* description;
    const char16_t* extensions;
    const char16_t* mimeType;
};

// Class ids of our own making; nothing outside this library knows them.
const EncoderEntry kEncoders[] = {
    {qvtx::gfx::EncoderKind::Png,
     {0x51A7E0C1, 0x2F6B, 0x4D1A, {0x9E, 0x31, 0x6A, 0x0C, 0x55, 0x72, 0x10, 0x01}},
     {0x51A7E0C1, 0x2F6B, 0x4D1A, {0x9E, 0x31, 0x6A, 0x0C, 0x55, 0x72, 0x20, 0x01}},
     u"PNG Codec", u"PNG", u"*.PNG", u"image/png"},
    {qvtx::gfx::EncoderKind::Jpeg,
     {0x51A7E0C1, 0x2F6B, 0x4D1A, {0x9E, 0x31, 0x6A, 0x0C, 0x55, 0x72, 0x10, 0x02}},
     {0x51A7E0C1, 0x2F6B, 0x4D1A, {0x9E, 0x31, 0x6A, 0x0C, 0x55, 0x72, 0x20, 0x02}},
     u"JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"},
};
constexpr std::uint32_t kEncoderCount = sizeof(kEncoders) / sizeof(kEncoders[0]);

std::size_t unitsWithTerminator(const char16_t* text)
{
    return std::char_traits<char16_t>::length(text) + 1;
}

// The four strings counted here must be the same four that GetImageEncoders places, or the fill
// would no longer end where the buffer does.
std::uint32_t stringBytes(const EncoderEntry& e)
{
    const std::size_t units = unitsWithTerminator(e.codecName) + unitsWithTerminator(e.description) +
                              unitsWithTerminator(e.extensions) + unitsWithTerminator(e.mimeType);
    return static_cast<std::uint32_t>(units * sizeof(char16_t));
}

std::uint32_t totalBytes()
{
    // PNG needs 10 + 4 + 6 + 10 = 30 units and JPEG 11 + 5 + 26 + 11 = 53, so 166 bytes of text
    // follow the two records.
    std::uint32_t bytes = kEncoderCount * sizeof(ImageCodecInfo);
    for (const EncoderEntry& e : kEncoders)
        bytes += stringBytes(e);
    return bytes;
}

// Advances the caller's cursor past the copied terminator and returns where the copy begins, so
// the record points into its own buffer, not into the table.
const char16_t* place(char16_t*& cursor, const char16_t* text)
{
    const std::size_t units = unitsWithTerminator(text);
    std::memcpy(cursor, text, units * sizeof(char16_t));
    const char16_t* placed = cursor;
    cursor += units;
    return placed;
}

} // namespace

bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

Status GetImageEncodersSize(std::uint32_t* numEncoders, std::uint32_t* size)
{
    if (!numEncoders || !size)
        return InvalidParameter;
    *numEncoders = kEncoderCount;
    *size = totalBytes();
    return Ok;
}

Status GetImageEncoders(std::uint32_t numEncoders, std::uint32_t size, ImageCodecInfo* encoders)
{
    // The size must match exactly; a larger buffer is refused as well.
    if (!encoders || numEncoders != kEncoderCount || size != totalBytes())
        return InvalidParameter;
    auto* cursor = reinterpret_cast<char16_t*>(encoders + kEncoderCount);
    for (std::uint32_t i = 0; i < kEncoderCount; ++i) {
        const EncoderEntry& e = kEncoders[i];
        ImageCodecInfo& info = encoders[i];
        // Clears the signature fields, which nothing below sets and which would otherwise keep
        // whatever the buffer held.
        info = ImageCodecInfo{};
        info.Clsid = e.clsid;
        info.FormatID = e.format;
        info.CodecName = place(cursor, e.codecName);
        info.DllName = nullptr;
        info.FormatDescription = place(cursor, e.description);
        info.FilenameExtension = place(cursor, e.extensions);
        info.MimeType = place(cursor, e.mimeType);
        info.Flags = ImageCodecFlagsEncoder | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;
        info.Version = 1;
    }
    return Ok;
}

} // namespace Gdiplus

namespace qvtx::gfx {

EncoderKind encoderFor(const Gdiplus::CLSID* clsid)
{
    if (!clsid)
        return EncoderKind::None;
    for (const auto& e : Gdiplus::kEncoders)
        if (e.clsid == *clsid)
            return e.kind;
    return EncoderKind::None;
}

} // namespace qvtx::gfx
