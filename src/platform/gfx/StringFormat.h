// Text layout options of a path string: alignment along and across the lines, and flags.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

namespace Gdiplus {

enum StringAlignment {
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2,
};

enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

class StringFormat {
public:
    explicit StringFormat(int flags = 0, int language = 0);

    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const { return alignment_; }
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const { return lineAlignment_; }
    Status SetFormatFlags(int flags);
    int GetFormatFlags() const { return flags_; }
    bool isVertical() const { return (flags_ & StringFormatFlagsDirectionVertical) != 0; }
    bool isTypographic() const { return typographic_; }

    // The shared generic typographic format (no extra spacing around glyphs); never null.
    static const StringFormat* GenericTypographic();
    Status GetLastStatus() const { return Ok; }

private:
    int flags_;
    StringAlignment alignment_ = StringAlignmentNear;
    StringAlignment lineAlignment_ = StringAlignmentNear;
    bool typographic_ = false;
};

} // namespace Gdiplus
