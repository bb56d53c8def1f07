// Where the caret stands in one line of text as it is drawn, and which character a point falls
// on, for lines with right-to-left text: the line shaped once, its characters (extended grapheme
// clusters) with the extents they are drawn over.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstddef>
#include <vector>

namespace Gdiplus {

class FontFamily;

class LineCarets {
public:
    // `text` is one line (no CR LF), laid out from the origin with the default format.
    LineCarets(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize);

    Status GetLastStatus() const { return status_; }
    // Some of the line runs right to left, so that its characters are not drawn in their order.
    bool bidirectional() const { return bidirectional_; }
    // The length alignment gives the line (its characters up to its last non-blank), in pixels.
    REAL lineLength() const { return lineLength_; }

    // Pixels from the line's origin where the caret before unit `index` is drawn: after the
    // character before it, at that character's far side in its own direction (at a change of
    // direction, at the edge of the run of that character); at the line's start, at the near side
    // of its first character. An index inside a character stands after it.
    REAL caretX(int index) const;
    // The caret index for a point `x` pixels from the line's origin: the character drawn under it
    // (the nearest at either end of the line), before it when the point lies in the first three
    // fifths of the character's extent in its own direction, after it otherwise.
    int indexAt(REAL x) const;
    // The selection of units [from, to) of a line with right-to-left text as it is drawn: the
    // spans, left to right, in pixels from the line's origin, that its characters cover, one for
    // each run of selected characters drawn side by side. Characters partly inside count whole.
    struct Span {
        REAL left;
        REAL right;
    };
    std::vector<Span> selectionSpans(int from, int to) const;

private:
    struct Character {
        std::size_t start;
        std::size_t end;
        REAL left;  // em units from the origin
        REAL right;
        bool rightToLeft;
    };
    std::vector<Character> characters_; // in logical order
    REAL emSize_;
    REAL lineLength_ = 0;
    bool bidirectional_ = false;
    Status status_ = Ok;
};

} // namespace Gdiplus
