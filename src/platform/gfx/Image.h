// A picture in memory: 32-bit pixels, premultiplied ARGB, rows top to bottom. Loaded from PNG or
// JPEG files, or made blank by Bitmap; saved through the image encoders.
#pragma once

#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/ImageEncoders.h"
#include "platform/win/RegularFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace Gdiplus {

using PixelFormat = int;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// What the pixels of a new blank picture hold: transparent black, or whatever the memory held, for
// a caller that sets every pixel before any is read.
enum class NewPixels { Transparent, Unset };

class Image {
public:
    // Loads a PNG or JPEG file named by a UTF-16 path. Pictures wider or higher than 16384 pixels or
    // of more than 2^26 pixels are refused from their header (OutOfMemory), before any decoding.
    // Only a regular file is opened: any other (a FIFO or a device, never waited on), like a missing
    // one, gives FileNotFound, and openFailure() says why.
    explicit Image(const char16_t* filename, int useEmbeddedColorManagement = 0);
    // The same, opening only what `rules` allow.
    Image(const char16_t* filename, const qvtx::win::OpenRules& rules);
    static Image* FromFile(const char16_t* filename, int useEmbeddedColorManagement = 0);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // 0 for an image that failed.
    unsigned GetWidth() const { return static_cast<unsigned>(width_); }
    unsigned GetHeight() const { return static_cast<unsigned>(height_); }
    PixelFormat GetPixelFormat() const { return PixelFormat32bppARGB; }

    // Writes the image with the encoder `clsidEncoder` to a UTF-16 path. The file appears whole or
    // not at all: a path that cannot be written (missing folder, no permission) gives Win32Error
    // and leaves nothing behind.
    Status Save(const char16_t* filename, const CLSID* clsidEncoder, const EncoderParameters* params = nullptr);

    // Sticky: the first failure is kept.
    Status GetLastStatus() const { return status_; }
    // Why a file could not be opened, for a log line; empty when it was.
    const std::string& openFailure() const { return openFailure_; }

    // Raw pixels, premultiplied ARGB; null for an image that failed.
    std::uint32_t* pixels() { return pixels_.get(); }
    const std::uint32_t* pixels() const { return pixels_.get(); }
    // Bytes from one row to the next.
    int stride() const { return width_ * 4; }
    // The pixels as a shared reference, which keeps them alive after the image is gone or has new
    // ones; null for an image that failed. Whoever draws into the image draws into them as well.
    std::shared_ptr<const std::uint32_t[]> sharedPixels() const { return pixels_; }

protected:
    Image() = default;
    // Allocates `width` × `height` pixels after checking the size arithmetic; on failure the image
    // stays empty and the status says why.
    Status allocate(int width, int height, NewPixels pixels = NewPixels::Transparent);
    Status record(Status status);
    // Takes `memory` from malloc as the pixels; OutOfMemory (the memory freed) when its shared
    // reference cannot be had.
    Status adopt(std::uint32_t* memory);

    struct FreeDeleter {
        void operator()(std::uint32_t* p) const { std::free(p); }
    };
    std::shared_ptr<std::uint32_t[]> pixels_;
    int width_ = 0;
    int height_ = 0;
    Status status_ = Ok;
    std::string openFailure_;
};

} // namespace Gdiplus
