// Whole previews as a user sees them, compared with reference pictures within a stated tolerance.
// On a mismatch the actual picture is written beside the reference as <name>.actual.png.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using qvtx::test::LoadPicture;
using qvtx::test::Picture;

namespace {

// maxDifference is the largest step a colour channel may be off, from 0 to 255, before its pixel
// counts as differing; differingPercent is the share of such pixels a picture may have.
struct GoldenCase {
    std::string name, templatePath, args;
    int maxDifference;
    double differingPercent;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* out)
{
    *out << c.name << " (" << c.templatePath << (c.args.empty() ? "" : " ") << c.args << ")";
}

// A row is name;template;arguments;difference;percent. A number left out reads as 0, which demands
// an exact match. A file that cannot be opened gives an empty list.
std::vector<GoldenCase> ReadCases()
{
    std::vector<GoldenCase> cases;
    std::ifstream in(std::string(QVTX_SOURCE_DIR) + "/tests/golden/cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream row(line);
        GoldenCase c;
        std::string diff, share;
        std::getline(row, c.name, ';');
        std::getline(row, c.templatePath, ';');
        std::getline(row, c.args, ';');
        std::getline(row, diff, ';');
        std::getline(row, share, ';');
        c.maxDifference = std::atoi(diff.c_str());
        c.differingPercent = std::atof(share.c_str());
        cases.push_back(c);
    }
    return cases;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

} // namespace

TEST_P(Golden, PreviewMatchesItsReference)
{
    const GoldenCase& c = GetParam();
    std::string source = QVTX_SOURCE_DIR;
    std::string reference = source + "/tests/golden/" + c.name + ".ref.png";
    std::string actual = source + "/tests/golden/" + c.name + ".actual.png";
    // The command runs in the source directory so that relative template paths resolve there. The
    // arguments stay unquoted, which lets the shell split them into separate options.
    std::string command = "cd '" + source + "' && '" + QVTX_BINARY_DIR + "/qvtx' render " + c.templatePath +
                          " -o '" + actual + "' " + c.args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    Picture want, got;
    ASSERT_TRUE(LoadPicture(reference, want)) << "no reference " << reference << "; make it with scripts/golden-update";
    ASSERT_TRUE(LoadPicture(actual, got));
    // Both sizes must match before the loop, which uses one index for both pictures.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    long differing = 0;
    int worst = 0;
    for (std::size_t i = 0; i < want.pixels.size(); ++i) {
        int d = 0;
        // A pixel's difference is that of its worst byte, not a sum. 0xFF102030 against 0xFF10202A
        // gives 6, which a maxDifference of 6 still allows.
        for (int shift = 0; shift < 32; shift += 8) {
            int a = (want.pixels[i] >> shift) & 0xFF, b = (got.pixels[i] >> shift) & 0xFF;
            d = std::max(d, std::abs(a - b));
        }
        worst = std::max(worst, d);
        if (d > c.maxDifference)
            ++differing;
    }
    double percent = 100.0 * differing / static_cast<double>(want.pixels.size());
    EXPECT_LE(percent, c.differingPercent)
        << c.name << ": " << differing << " pixels differ by more than " << c.maxDifference << " (worst " << worst
        << "); the actual picture is " << actual;
    // The picture is removed only on a match, so a failed case leaves it for inspection.
    if (percent <= c.differingPercent)
        std::remove(actual.c_str());
}

INSTANTIATE_TEST_SUITE_P(Examples, Golden, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name once. Case names must therefore differ in more than
                             // punctuation: "a-b" and "a.b" would both become "a_b".
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });
