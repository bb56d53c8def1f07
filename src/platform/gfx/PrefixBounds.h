// The bounds of every beginning of one line of text, read from one shaping of the whole line: what
// GraphicsPath::AddString of the first n units at the origin (zero layout rectangle, default format)
// followed by GetBounds gives, without building a path per beginning. The caret search asks for
// them one after another along a line of up to a thousand characters.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <vector>

namespace Gdiplus {

class FontFamily;

class PrefixBounds {
public:
    // `text` is read again by bounds(): it must outlive the object.
    PrefixBounds(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize);

    Status GetLastStatus() const { return status_; }
    // The bounds of the first `units` units (1 to the length); empty at the origin when they have no
    // ink, and for a length out of range.
    //
    // A beginning that ends between characters is read from the glyphs of the whole line, so it
    // has the shapes drawn on the screen: a last letter keeps its joined form, and an underline
    // ends where the line's pen stands after that letter (kerning with the next one included).
    // A beginning that ends inside a cluster (a ligature, a letter and its marks) is laid out anew.
    RectF bounds(int units) const;

private:
    RectF laidOut(int units) const;

    const char16_t* text_;
    int length_;
    const FontFamily* family_;
    int style_;
    REAL emSize_;
    Status status_ = Ok;
    // One line, shaped: the per-beginning results below hold. Otherwise every beginning is laid out.
    bool shaped_ = false;
    // The union of ink boxes (minX, minY, maxX, maxY) in em units from the line's origin, y down,
    // and whether there are any.
    struct Ink {
        REAL box[4] = {0, 0, 0, 0};
        bool any = false;
    };
    // Per beginning of n units, at index n: the ink of its glyphs and the length an underline
    // under it takes.
    std::vector<Ink> ink_;
    std::vector<REAL> underlineLength_;
    std::vector<char> cut_; // the beginning ends where a cluster starts, or at the end
    REAL baseline_ = 0;
    REAL underlineTop_ = 0;
    REAL underlineThickness_ = 0;
    bool underline_ = false;
};

} // namespace Gdiplus
