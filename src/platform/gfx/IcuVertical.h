// How a character stands in vertical text: ICU's Vertical_Orientation property (UAX #50).
#pragma once

namespace Gdiplus {

// Whether the character stands upright in a vertical line (orientation U, Tu or Tr): the CJK scripts,
// their symbols and punctuation, full-width forms, and the symbols Unicode sets upright. Those of
// orientation Tu and Tr are shaped down the column, where the font's vertical forms replace them;
// every other character lies rotated, as in a horizontal line.
bool standsUpright(char32_t c);

} // namespace Gdiplus
