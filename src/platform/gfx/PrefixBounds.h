// The bounds of every beginning of one line of text, read from one shaping of the whole line: what
// GraphicsPath::AddString of the first n units at the origin (zero layout rectangle, default format)
// followed by GetBounds gives, without building a path per beginning. The caret search asks for
// them along a line of up to a thousand characters, click after click.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <memory>
#include <vector>

namespace Gdiplus {

class FontFamily;

class PrefixBounds {
public:
    // `text` is read again by bounds(): it must outlive the object. What a shaping of the line gives
    // its beginnings is kept for the last few lines asked about, at their size and style.
    PrefixBounds(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize);

    Status GetLastStatus() const { return status_; }
    // The bounds of the first `units` units (1 to the length); empty at the origin when they have no
    // ink, and for a length out of range.
    //
    // A beginning that ends between characters is read from the glyphs of the whole line, so it
    // has the shapes drawn on the screen: a last letter keeps its joined form, and an underline
    // ends where the line's pen stands after that letter (kerning with the next one included).
    // A beginning that ends inside a cluster (a ligature, a letter and its marks) is laid out anew,
    // once.
    RectF bounds(int units) const;

    // Whether the line is one shaped line, whose beginnings firstReaching() searches.
    bool searchable() const { return shaped_ != nullptr; }
    // The first beginning that ends where a character (an extended grapheme cluster) ends and whose
    // bounds reach x (X + Width >= x), and the beginning that ends at the character before it (0 for
    // the first): the same as walking the characters one by one, found by halving the beginnings
    // read from the shaping, whose right edges never fall. False when no beginning reaches x.
    bool firstReaching(REAL x, int* end, int* before) const;

private:
    struct Shaped;
    RectF laidOut(int units) const;
    RectF shapedBounds(int units) const;
    static void releaseKept();

    // The shapings of the lines searched last, the latest first.
    static std::vector<std::shared_ptr<Shaped>>* kept_;

    const char16_t* text_;
    int length_;
    const FontFamily* family_;
    int style_;
    REAL emSize_;
    Status status_ = Ok;
    // One line, shaped: its beginnings are read from it. Otherwise every beginning is laid out.
    std::shared_ptr<Shaped> shaped_;
};

} // namespace Gdiplus
