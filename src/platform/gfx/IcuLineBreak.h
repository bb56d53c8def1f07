// Where a line of text may end, by the Unicode line-breaking rules (UAX #14), from ICU.
#pragma once

#include <cstddef>
#include <vector>

namespace Gdiplus {

// Sets (*breaks)[i], for i in 0 ... length, to whether a wrapped line may end before unit i of the
// paragraph: after blanks, between CJK characters, after a hyphen, never before closing
// punctuation or inside a word. Mandatory breaks (a lone LF, say) count as opportunities only:
// the system's one line break is CR LF, which never reaches a paragraph. When ICU cannot be had,
// no unit is an opportunity and lines break between characters.
void lineBreakOpportunities(const char16_t* text, std::size_t length, std::vector<bool>* breaks);

} // namespace Gdiplus
