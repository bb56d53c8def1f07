// The list of image encoders: class ids, format names and MIME types, in the platform's record form.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstdint>

namespace Gdiplus {

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using CLSID = GUID;

bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

enum ImageCodecFlags : std::uint32_t {
    ImageCodecFlagsEncoder = 0x00000001,
    ImageCodecFlagsDecoder = 0x00000002,
    ImageCodecFlagsSupportBitmap = 0x00000004,
    ImageCodecFlagsBuiltin = 0x00010000,
};

struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const char16_t* CodecName;
    const char16_t* DllName;
    const char16_t* FormatDescription;
    const char16_t* FilenameExtension;
    const char16_t* MimeType;
    std::uint32_t Flags;
    std::uint32_t Version;
    std::uint32_t SigCount;
    std::uint32_t SigSize;
    const std::uint8_t* SigPattern;
    const std::uint8_t* SigMask;
};

// Encoder parameters are accepted and not interpreted: every encoder has fixed settings.
struct EncoderParameter {
    GUID Guid;
    std::uint32_t NumberOfValues;
    std::uint32_t Type;
    void* Value;
};

struct EncoderParameters {
    std::uint32_t Count;
    EncoderParameter Parameter[1];
};

// The number of encoders and the byte size of the buffer GetImageEncoders fills.
Status GetImageEncodersSize(std::uint32_t* numEncoders, std::uint32_t* size);
// Fills `encoders` (a buffer of `size` bytes) with `numEncoders` records followed by the strings they
// point at. The two numbers must be those of GetImageEncodersSize.
Status GetImageEncoders(std::uint32_t numEncoders, std::uint32_t size, ImageCodecInfo* encoders);

} // namespace Gdiplus

namespace qvtx::gfx {

enum class EncoderKind { None, Png, Jpeg };

// The encoder a class id names; None when it names no encoder of ours.
EncoderKind encoderFor(const Gdiplus::CLSID* clsid);

} // namespace qvtx::gfx
