// Brushes for filling; only solid colours are needed.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

namespace Gdiplus {

class Brush {
public:
    virtual ~Brush() = default;
    Status GetLastStatus() const { return Ok; }

protected:
    Brush() = default;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : color_(color) {}
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);
    // The colour as straight ARGB.
    const Color& color() const { return color_; }

private:
    Color color_;
};

} // namespace Gdiplus
