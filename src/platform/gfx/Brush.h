// Brushes for filling; only solid colours are needed.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

namespace Gdiplus {

enum BrushType {
    BrushTypeSolidColor = 0,
};

class Brush {
public:
    virtual ~Brush() = default;
    Status GetLastStatus() const { return Ok; }

protected:
    explicit Brush(BrushType type) : type_(type) {}

private:
    BrushType type_;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), color_(color) {}
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);
    // The colour as straight ARGB.
    const Color& color() const { return color_; }

private:
    Color color_;
};

} // namespace Gdiplus
