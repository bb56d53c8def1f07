// ICU's break iterators: Unicode's rules for where characters and words (UAX #29) and wrapped
// lines (UAX #14) may end. Opening an iterator loads its rules (and dictionaries), so one of each
// kind is kept open and given each text; they are closed at shutdown.
#pragma once

#include <unicode/ubrk.h>

#include <cstddef>

namespace Gdiplus {

// A text given to the kept iterator of its kind for as long as this lives; the iterator lets go of
// the text at the end, so that it never points to text it does not own. One at a time per kind.
class BreakText {
public:
    BreakText(UBreakIteratorType kind, const char16_t* text, std::size_t length);
    ~BreakText();
    BreakText(const BreakText&) = delete;
    BreakText& operator=(const BreakText&) = delete;

    // The iterator over the text, or null when ICU cannot be had.
    UBreakIterator* iterator() const { return iterator_; }

private:
    UBreakIterator* iterator_ = nullptr;
};

} // namespace Gdiplus
