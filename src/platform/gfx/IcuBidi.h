// The Unicode bidirectional algorithm (UAX #9) from ICU: the embedding level of every unit of a
// paragraph, and the order in which runs of levels are drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gdiplus {

enum class ParagraphDirection {
    Auto,        // from the paragraph's first strong character; left to right when it has none
    LeftToRight,
    RightToLeft,
};

// Whether every unit of text[0, length) stays at level 0 in a paragraph of its own whose direction
// comes from the text: no character in it runs right to left or turns the direction. Quick: it
// runs no algorithm.
bool runsLeftToRight(const char16_t* text, std::size_t length);

// Resolves text[0, length) as a paragraph (a paragraph separator inside it, such as a lone LF, ends
// one paragraph and starts the next, each with its own direction) and writes the level of each
// unit into `levels`, with whitespace at its end at the paragraph level (rule L1), and the level
// of its first paragraph into `*paragraphLevel`. Units that the algorithm removes (embedding
// controls, zero-width joiners) take the level of the unit before them.
//
// False, with `levels` empty and the paragraph level 0, when every unit stays at level 0: text that
// runs left to right throughout, which is most text and is told apart without running the
// algorithm. Also false when ICU cannot be had.
bool resolveBidiLevels(const char16_t* text, std::size_t length, ParagraphDirection direction,
                       std::vector<std::uint8_t>* levels, std::uint8_t* paragraphLevel);

// Rule L1 for a line cut from a paragraph: the whitespace and isolate controls at the line's end
// go to the paragraph level, as the paragraph's own end does.
void resetTrailingWhitespace(const char16_t* line, std::size_t length, std::uint8_t paragraphLevel,
                             std::uint8_t* levels);

// Rule L2: the order, left to right, in which `count` runs of the given levels are drawn (indexes
// into the runs).
std::vector<int> visualRunOrder(const std::uint8_t* levels, std::size_t count);

} // namespace Gdiplus
