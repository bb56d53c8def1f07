#include "platform/gfx/Image.h"

#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/PngCodec.h"
#include "platform/gfx/PngWriter.h"
#include "platform/win/AllocationFaults.h"
#include "platform/win/Limits.h"
#include "platform/win/Utf.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace Gdiplus {

namespace {

enum class FileFormat { Unknown, Png, Jpeg };

FileFormat sniff(std::FILE* file)
{
    unsigned char head[8] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    // The decoder must start at the first byte again.
    std::rewind(file);
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got == 8 && std::memcmp(head, pngSignature, 8) == 0)
        return FileFormat::Png;
    // Three bytes are enough here, so a file shorter than the PNG signature can still be taken for
    // JPEG.
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return FileFormat::Jpeg;
    return FileFormat::Unknown;
}

} // namespace

Image::Image(const char16_t* filename, int) : Image(filename, qvtx::win::OpenRules{})
{
}

Image::Image(const char16_t* filename, const qvtx::win::OpenRules& rules)
{
    if (!filename) {
        record(InvalidParameter);
        return;
    }
    const std::string path = qvtx::win::utf16ToUtf8(filename);
    std::FILE* file = qvtx::win::openRegularFile(path, rules, &openFailure_);
    if (!file) {
        record(FileNotFound);
        return;
    }
    qvtx::gfx::DecodedImage decoded;
    Status status = UnknownImageFormat;
    switch (sniff(file)) {
    case FileFormat::Png:
        status = qvtx::gfx::decodePng(file, &decoded);
        break;
    case FileFormat::Jpeg:
        status = qvtx::gfx::decodeJpeg(file, &decoded);
        break;
    case FileFormat::Unknown:
        break;
    }
    std::fclose(file);
    if (record(status) != Ok || record(adopt(decoded.pixels)) != Ok)
        return;
    width_ = decoded.width;
    height_ = decoded.height;
}

Image* Image::FromFile(const char16_t* filename, int useEmbeddedColorManagement)
{
    // The caller owns the result, which is non-null even when loading failed, so the status has to
    // be checked.
    return new Image(filename, useEmbeddedColorManagement);
}

Image::~Image() = default;

Status Image::allocate(int width, int height, NewPixels pixels)
{
    if (width <= 0 || height <= 0)
        return record(InvalidParameter);
    // Sizes come from outside (export widths, scales, font sizes): a surface beyond the limits is
    // refused rather than allocated and then touched by drawing.
    if (!qvtx::surfaceFits(width, height))
        return record(OutOfMemory);
    const auto count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    auto* memory = qvtx::win::allocationFails()
                       ? nullptr
                       : static_cast<std::uint32_t*>(pixels == NewPixels::Transparent
                                                         ? std::calloc(static_cast<std::size_t>(count), 4)
                                                         : std::malloc(static_cast<std::size_t>(count) * 4));
    if (!memory || adopt(memory) != Ok)
        return record(OutOfMemory);
    width_ = width;
    height_ = height;
    return Ok;
}

Status Image::adopt(std::uint32_t* memory)
{
    try {
        pixels_.reset(memory, FreeDeleter{});
    } catch (const std::bad_alloc&) {
        pixels_.reset();
        return OutOfMemory;
    }
    return Ok;
}

Status Image::record(Status status)
{
    // The first failure is kept, while the caller still gets the status of this call.
    if (status != Ok && status_ == Ok)
        status_ = status;
    return status;
}

Status Image::Save(const char16_t* filename, const CLSID* clsidEncoder, const EncoderParameters*)
{
    if (!filename || !clsidEncoder)
        return InvalidParameter;
    // An image that failed earlier reports that failure instead of a generic one. Save's own
    // failures are returned but not recorded.
    if (!pixels_)
        return status_ != Ok ? status_ : InvalidParameter;
    const std::string path = qvtx::win::utf16ToUtf8(filename);
    switch (qvtx::gfx::encoderFor(clsidEncoder)) {
    case qvtx::gfx::EncoderKind::Png:
        return qvtx::gfx::writePng(path, width_, height_, pixels_.get(), stride());
    case qvtx::gfx::EncoderKind::Jpeg:
        return qvtx::gfx::writeJpeg(path, width_, height_, pixels_.get(), stride());
    case qvtx::gfx::EncoderKind::None:
        break;
    }
    return InvalidParameter;
}

} // namespace Gdiplus
