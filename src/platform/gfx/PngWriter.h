// PNG writing: our own chunk writer over libdeflate, straight alpha on disk, premultiplied ARGB in
// memory.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace qvtx::gfx {

// The libdeflate level every PNG is compressed at; rows are written unfiltered.
extern const int kPngDeflateLevel;

// A picture's rows as a PNG's image data holds them before compression: each row its filter byte
// (0, none) and then straight RGBA.
class PngRows {
public:
    // Converts premultiplied ARGB pixels (rows top to bottom, `strideBytes` apart); empty, with
    // status() InvalidParameter or OutOfMemory, when they cannot be.
    PngRows(int width, int height, const std::uint32_t* premultipliedArgb, int strideBytes);

    Gdiplus::Status status() const { return status_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* bytes() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    void release() { bytes_.reset(); }

private:
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };
    Gdiplus::Status status_ = Gdiplus::Ok;
    int width_ = 0;
    int height_ = 0;
    std::size_t size_ = 0;
    std::unique_ptr<std::uint8_t, FreeDeleter> bytes_;
};

// Compresses the rows, lets them go, and writes the PNG file; the file at `pathUtf8` appears whole
// or not at all.
Gdiplus::Status writePngRows(const std::string& pathUtf8, PngRows&& rows);

// Writes premultiplied ARGB pixels (rows top to bottom, `strideBytes` apart) as an 8-bit RGBA PNG
// with straight alpha, fast compression: PngRows and writePngRows.
Gdiplus::Status writePng(const std::string& pathUtf8, int width, int height, const std::uint32_t* premultipliedArgb,
                         int strideBytes);

} // namespace qvtx::gfx
