// A font: a family at an em size, with style and unit.
#pragma once

#include "platform/gfx/FontFamily.h"

namespace Gdiplus {

class Font {
public:
    // No DPI conversion is made for any unit: the size read back is the size given, and text paths
    // are built at an em height of that many pixels.
    Font(const FontFamily* family, REAL emSize, int style = FontStyleRegular, Unit unit = UnitPoint);

    Status GetLastStatus() const { return status_; }
    Status GetFamily(FontFamily* family) const;
    REAL GetSize() const { return size_; }
    int GetStyle() const { return style_; }
    Unit GetUnit() const { return unit_; }

private:
    FontFamily family_;
    REAL size_;
    int style_;
    Unit unit_;
    Status status_;
};

} // namespace Gdiplus
