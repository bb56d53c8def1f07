// Where one character, as a reader sees it, ends and the next begins: the extended grapheme
// clusters of the Unicode text segmentation rules (UAX #29), from ICU's character break iterator.
#pragma once

#include <cstddef>
#include <vector>

namespace Gdiplus {

// Sets (*starts)[i], for i in 0 ... length, to whether a cluster starts before unit i (the end of
// the text counts as one): a letter with its combining marks, CR LF, a surrogate pair, a flag, an
// emoji sequence joined by ZWJ or with its skin tone, a Hangul syllable written in jamo are each
// one cluster. When ICU cannot be had, every code point is a cluster.
void graphemeStarts(const char16_t* text, std::size_t length, std::vector<bool>* starts);

} // namespace Gdiplus
