// Where words begin and end, as the Unicode text segmentation rules (UAX #29) find them, from ICU's
// word break iterator: what moving and deleting by words steps over.
#pragma once

#include <cstddef>
#include <vector>

namespace Gdiplus {

// The units [start, end) of one word: letters, numbers, kana or ideographs (a Chinese or Japanese
// text splits into its words by ICU's dictionary). Blanks, punctuation, symbols and emoji are no
// words.
struct WordSpan {
    std::size_t start;
    std::size_t end;
};

// Sets *words to the words of the text, in order. When ICU cannot be had, a word is a run of
// letters and digits below U+0080.
void wordSpans(const char16_t* text, std::size_t length, std::vector<WordSpan>* words);

} // namespace Gdiplus
