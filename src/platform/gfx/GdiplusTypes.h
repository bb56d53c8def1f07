// Basic types of the drawing layer: status codes, geometry and colours, with the platform's values.
#pragma once

#include <cstdint>

namespace Gdiplus {

using REAL = float;
using ARGB = std::uint32_t;

// Zero is success, so a status can be tested against Ok alone. The values are written out because
// they are the platform's numbers.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

struct PointF {
    REAL X = 0;
    REAL Y = 0;
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
};

struct RectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
};

// The right and bottom edges are exclusive where coverage is clipped: X 2 with Width 3 covers
// pixels 2, 3 and 4.
struct Rect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    Rect() = default;
    Rect(int x, int y, int w, int h) : X(x), Y(y), Width(w), Height(h) {}
};

// Font style bits, or-ed together.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    // Equals FontStyleBold | FontStyleItalic (1 | 2), so the low two bits select among four faces.
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
};

enum FillMode {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

// A colour packed as 0xAARRGGBB: alpha 0x80 with red 0x10, green 0x20 and blue 0x30 is 0x80102030.
// The getters shift a channel down and let the narrowing cast drop the bits above it.
class Color {
public:
    Color() = default;
    explicit Color(ARGB argb) : argb_(argb) {}
    Color(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
        : argb_((ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b))
    {
    }
    ARGB GetValue() const { return argb_; }
    std::uint8_t GetA() const { return std::uint8_t(argb_ >> 24); }
    std::uint8_t GetR() const { return std::uint8_t(argb_ >> 16); }
    std::uint8_t GetG() const { return std::uint8_t(argb_ >> 8); }
    std::uint8_t GetB() const { return std::uint8_t(argb_); }

private:
    // Opaque black, so a default colour is visible, unlike an all-zero value.
    ARGB argb_ = 0xFF000000u;
};

} // namespace Gdiplus
