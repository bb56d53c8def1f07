// What the fuzz targets share: a private work folder for the files they write, the drawing layer
// started, a host window on the virtual desktop, and a reader of the input bytes.
#pragma once

#include "QVTXTextCtrl.h"
#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/PngWriter.h"
#include "platform/gfx/Startup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzzing {

// A folder below the current one (never the system's temporary folder) holding every file a run
// writes, with the pictures a template may name: "p.png", "p.jpg", and "t0.png", the background
// of a template named "t". It goes away when the process ends normally.
class Workplace {
public:
    static Workplace& get()
    {
        static Workplace* place = new Workplace;
        return *place;
    }

    const std::string& folder() const { return folder_; }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }
    std::u16string wide(const std::string& name) const
    {
        const std::string path = file(name);
        return std::u16string(path.begin(), path.end());
    }
    // Writes the bytes to `name` in the folder and returns its path.
    std::string write(const std::string& name, const std::uint8_t* data, std::size_t size) const
    {
        const std::string path = file(name);
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data, 1, size, out);
            std::fclose(out);
        }
        return path;
    }
    HWND host() const { return host_; }

private:
    Workplace()
    {
        folder_ = std::filesystem::absolute("fuzz-work-" + std::to_string(getpid())).string();
        std::filesystem::create_directories(folder_);
        std::atexit([] { std::filesystem::remove_all(get().folder_); });
        if (!Gdiplus::isStarted()) {
            std::uintptr_t token = 0;
            Gdiplus::GdiplusStartupInput input;
            Gdiplus::GdiplusStartup(&token, &input, nullptr);
        }
        // Small pictures in three colours with a transparent quarter.
        std::vector<std::uint32_t> pixels(24 * 16);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (i % 24) < 12 ? 0xFF2060C0u : (i / 24) < 8 ? 0x80804000u : 0;
        qvtx::gfx::writePng(file("p.png"), 24, 16, pixels.data(), 24 * 4);
        qvtx::gfx::writePng(file("t0.png"), 24, 16, pixels.data(), 24 * 4);
        qvtx::gfx::writeJpeg(file("p.jpg"), 24, 16, pixels.data(), 24 * 4);
        qvtxHostUseVirtualClock(1);
        // A host several times smaller than a real preview keeps each run fast; the budget keeps a
        // template of many areas from taking the fuzzer's memory.
        host_ = qvtxHostCreateWindow(0, 0, 320, 180);
        qvtxHostSetPictureBudget(64LL << 20);
    }

    std::string folder_;
    HWND host_ = nullptr;
};

// Reads numbers and texts off the front of the input; past its end every read gives 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(byte()) << (8 * i);
        return v;
    }
    int i32() { return static_cast<int>(u32()); }
    // Any float, NaN and infinities included.
    float f32()
    {
        const std::uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double f64()
    {
        const std::uint64_t bits = std::uint64_t(u32()) | (std::uint64_t(u32()) << 32);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A value in [lo, hi] from two bytes.
    int range(int lo, int hi) { return lo + static_cast<int>((byte() | (byte() << 8)) % (hi - lo + 1)); }
    // Up to `most` UTF-16 units.
    std::u16string text(std::size_t most)
    {
        std::size_t n = byte() % (most + 1);
        std::u16string t;
        for (std::size_t i = 0; i < n && !empty(); ++i)
            t += static_cast<char16_t>(byte() | (byte() << 8));
        return t;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace fuzzing
