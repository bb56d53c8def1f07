// The platform's Unicode rules against Unicode's own test files (package unicode-data): line-break
// opportunities (UAX #14, LineBreakTest.txt), the bidirectional algorithm's levels and visual
// order (UAX #9, BidiCharacterTest.txt) and the vertical orientation of every character (UAX #50,
// VerticalOrientation.txt), as the text layout uses them.
#include "platform/gfx/IcuBidi.h"
#include "platform/gfx/IcuLineBreak.h"
#include "platform/gfx/IcuVertical.h"

#include "support/UnicodeTestData.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Gdiplus;
using qvtx::test::ReadBreakTest;
using qvtx::test::UnicodeDataFile;

namespace {

// The lines of LineBreakTest.txt (Unicode 15.0) where ICU's default line rules, which the layout
// uses, break otherwise than the file: ICU keeps a hyphen-minus, comma or full stop together with
// the number or letter after it ("-#", ",0", "a.2"), where the file's rules let the line break.
const std::set<int> kKnownLineBreakDifferences = {2265, 2267, 2421, 2423, 2425, 2427, 2429, 2431, 2873, 2875, 7477,
                                                  7576, 7577, 7578, 7579, 7580, 7581, 7583, 7584, 7585, 7586, 7587};

TEST(UnicodeRules, LineBreakOpportunitiesMatchUnicodesTests)
{
    const std::string path = UnicodeDataFile("auxiliary/LineBreakTest.txt");
    if (path.empty())
        GTEST_SKIP() << "LineBreakTest.txt of the package unicode-data is not installed";
    const auto cases = ReadBreakTest(path);
    ASSERT_GT(cases.size(), 7000u);
    int passed = 0;
    std::vector<int> differing;
    for (const auto& c : cases) {
        std::vector<bool> breaks;
        lineBreakOpportunities(c.text.data(), c.text.size(), &breaks);
        std::vector<std::size_t> found;
        for (std::size_t i = 1; i <= c.text.size(); ++i)
            if (breaks[i])
                found.push_back(i);
        if (found == c.breaks)
            ++passed;
        else
            differing.push_back(c.lineNumber);
    }
    std::ostringstream lines;
    for (int n : differing)
        lines << n << ", ";
    EXPECT_EQ(std::set<int>(differing.begin(), differing.end()), kKnownLineBreakDifferences)
        << passed << " of " << cases.size() << " pass; differing lines: " << lines.str();
}

// One line of BidiCharacterTest.txt: code points; paragraph direction (0 left to right, 1 right to
// left, 2 from the text); the resolved paragraph level; each character's level, x for those the
// algorithm removes; the characters in visual order, left to right, without those.
struct BidiCase {
    int lineNumber = 0;
    std::u16string text;
    std::vector<std::size_t> unitOf; // the first unit of each character
    ParagraphDirection direction = ParagraphDirection::Auto;
    int paragraphLevel = 0;
    std::vector<int> levels; // -1: removed
    std::vector<std::size_t> order;
};

std::vector<BidiCase> ReadBidiCharacterTest(const std::string& path)
{
    std::vector<BidiCase> cases;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string f; std::getline(parts, f, ';');)
            fields.push_back(f);
        if (fields.size() < 5)
            continue;
        BidiCase c;
        c.lineNumber = number;
        std::istringstream points(fields[0]);
        for (std::string p; points >> p;) {
            c.unitOf.push_back(c.text.size());
            qvtx::test::AppendCodePoint(c.text, std::uint32_t(std::stoul(p, nullptr, 16)));
        }
        const int direction = std::stoi(fields[1]);
        c.direction = direction == 0   ? ParagraphDirection::LeftToRight
                      : direction == 1 ? ParagraphDirection::RightToLeft
                                       : ParagraphDirection::Auto;
        c.paragraphLevel = std::stoi(fields[2]);
        std::istringstream levels(fields[3]);
        for (std::string l; levels >> l;)
            c.levels.push_back(l == "x" ? -1 : std::stoi(l));
        std::istringstream order(fields[4]);
        for (std::string o; order >> o;)
            c.order.push_back(std::stoul(o));
        cases.push_back(c);
    }
    return cases;
}

// The characters of a paragraph in the order they are drawn: its runs of one level, in the order
// the algorithm gives, each read forwards or (odd levels) backwards.
std::vector<std::size_t> VisualOrder(const BidiCase& c, const std::vector<std::uint8_t>& levels)
{
    std::vector<std::size_t> characterOf(c.text.size());
    for (std::size_t k = 0; k < c.unitOf.size(); ++k)
        for (std::size_t u = c.unitOf[k]; u < (k + 1 < c.unitOf.size() ? c.unitOf[k + 1] : c.text.size()); ++u)
            characterOf[u] = k;
    struct Run {
        std::size_t start, end;
    };
    std::vector<Run> runs;
    std::vector<std::uint8_t> runLevels;
    for (std::size_t u = 0; u < c.text.size(); ++u) {
        if (!runs.empty() && runLevels.back() == levels[u]) {
            runs.back().end = u + 1;
        } else {
            runs.push_back({u, u + 1});
            runLevels.push_back(levels[u]);
        }
    }
    std::vector<std::size_t> order;
    for (int r : visualRunOrder(runLevels.data(), runLevels.size())) {
        const Run& run = runs[std::size_t(r)];
        std::vector<std::size_t> characters;
        for (std::size_t u = run.start; u < run.end; ++u)
            if (characters.empty() || characters.back() != characterOf[u])
                characters.push_back(characterOf[u]);
        if (runLevels[std::size_t(r)] & 1)
            std::reverse(characters.begin(), characters.end());
        for (std::size_t k : characters)
            if (c.levels[k] >= 0)
                order.push_back(k);
    }
    return order;
}

// The lines of BidiCharacterTest.txt (Unicode 15.0) that ICU 72, which the layout uses, orders
// otherwise: directional overrides applied to isolates flanked by embeddings (59-62) and to
// paired brackets (65-80), nonspacing marks after a paired bracket (rule N0: 83-88, 102-113), and
// brackets nested deeper than the algorithm's bracket stack (120).
const std::set<int> kKnownBidiDifferences = {59, 60, 61, 62, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75,
                                             76, 77, 78, 79, 80, 83, 84, 85, 86, 87, 88, 102, 108, 113, 120};

TEST(UnicodeRules, BidiParagraphsAreDrawnInUnicodesVisualOrder)
{
    const std::string path = UnicodeDataFile("BidiCharacterTest.txt");
    if (path.empty())
        GTEST_SKIP() << "BidiCharacterTest.txt of the package unicode-data is not installed";
    const auto cases = ReadBidiCharacterTest(path);
    ASSERT_GT(cases.size(), 90000u);
    std::set<int> differing;
    for (const BidiCase& c : cases) {
        std::vector<std::uint8_t> levels;
        std::uint8_t paragraphLevel = 0;
        if (!resolveBidiLevels(c.text.data(), c.text.size(), c.direction, &levels, &paragraphLevel))
            levels.assign(c.text.size(), 0);
        if (paragraphLevel != c.paragraphLevel || VisualOrder(c, levels) != c.order)
            differing.insert(c.lineNumber);
    }
    std::ostringstream lines;
    for (int n : differing)
        lines << n << ", ";
    EXPECT_EQ(differing, kKnownBidiDifferences) << differing.size() << " of " << cases.size()
                                                << " paragraphs differ; lines: " << lines.str();
}

// The quick test that lets left-to-right text skip the algorithm misses no character that turns
// the direction, by ICU's own classes of every code point.
TEST(UnicodeRules, TheQuickLeftToRightTestKnowsEveryCharacterThatTurnsTheDirection)
{
    int missed = 0;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::u16string one;
        qvtx::test::AppendCodePoint(one, std::uint32_t(c));
        bool turns = false;
        switch (u_charDirection(c)) {
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_ARABIC_NUMBER:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT:
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
        case U_POP_DIRECTIONAL_ISOLATE:
            turns = true;
            break;
        default:
            break;
        }
        if (turns == runsLeftToRight(one.data(), one.size()) && ++missed <= 5)
            ADD_FAILURE() << "U+" << std::hex << c;
    }
    EXPECT_EQ(missed, 0);
}

// Every code point stands upright in vertical text exactly when VerticalOrientation.txt gives it U,
// Tu or Tr; the ones the file leaves out are R.
TEST(UnicodeRules, VerticalTextSetsUprightWhatUnicodesOrientationSetsUpright)
{
    const std::string path = UnicodeDataFile("VerticalOrientation.txt");
    if (path.empty())
        GTEST_SKIP() << "VerticalOrientation.txt of the package unicode-data is not installed";
    std::vector<bool> upright(0x110000, false);
    std::ifstream in(path);
    std::string line;
    int ranges = 0;
    while (std::getline(in, line)) {
        const std::string data = line.substr(0, line.find('#'));
        const std::size_t semicolon = data.find(';');
        if (semicolon == std::string::npos)
            continue;
        std::istringstream range(data.substr(0, semicolon)), value(data.substr(semicolon + 1));
        std::string first, orientation;
        range >> first;
        value >> orientation;
        const std::size_t dots = first.find("..");
        const unsigned long from = std::stoul(first.substr(0, dots), nullptr, 16);
        const unsigned long to = dots == std::string::npos ? from : std::stoul(first.substr(dots + 2), nullptr, 16);
        for (unsigned long c = from; c <= to && c < upright.size(); ++c)
            upright[c] = orientation == "U" || orientation == "Tu" || orientation == "Tr";
        ++ranges;
    }
    ASSERT_GT(ranges, 100) << "no ranges read from " << path;
    int missed = 0;
    for (char32_t c = 0; c < upright.size(); ++c)
        if (standsUpright(c) != upright[c] && ++missed <= 5)
            ADD_FAILURE() << "U+" << std::hex << std::uint32_t(c) << (upright[c] ? " is upright" : " lies rotated");
    EXPECT_EQ(missed, 0);
}

} // namespace
