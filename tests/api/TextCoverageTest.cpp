// qvtxHostTextCoverage: the characters of a text that no installed font draws, and how many the
// named family draws itself.
#include "QVTXTextCtrl.h"

#include "support/FontFaces.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextCoverage, NamesTheCharactersNoFontHasAndCountsTheFamilysOwn)
{
    if (std::string face = qvtx::test::MissingFace({"DejaVu Sans", "Noto Color Emoji"}); !face.empty())
        GTEST_SKIP() << "the font face " << face << " is not installed (scripts/setup installs it)";
    char missing[64] = {};
    int characters = -1, byFamily = -1;
    // "ab 🎉", two private-use characters and a joiner: the blank and the joiner draw nothing.
    const char* text = "ab \xF0\x9F\x8E\x89\xEE\x80\x80\xE2\x80\x8D\xEE\x80\x81\xEE\x80\x80";
    EXPECT_EQ(qvtxHostTextCoverage("DejaVu Sans", text, missing, sizeof missing, &characters, &byFamily), 2);
    EXPECT_EQ(std::string(missing), "\xEE\x80\x80\xEE\x80\x81");
    EXPECT_EQ(characters, 6);
    EXPECT_EQ(byFamily, 2);

    // Only whole characters fit: four bytes hold one of the two three-byte characters.
    EXPECT_EQ(qvtxHostTextCoverage("DejaVu Sans", text, missing, 4, nullptr, nullptr), 2);
    EXPECT_EQ(std::string(missing), "\xEE\x80\x80");

    // The emoji font draws none of a Latin text; its emoji it draws itself.
    EXPECT_EQ(qvtxHostTextCoverage("Noto Color Emoji", "Hello", nullptr, 0, &characters, &byFamily), 0);
    EXPECT_EQ(characters, 5);
    EXPECT_EQ(byFamily, 0);
    EXPECT_EQ(qvtxHostTextCoverage("Noto Color Emoji", "\xF0\x9F\x8E\x89", nullptr, 0, &characters, &byFamily), 0);
    EXPECT_EQ(byFamily, 1);
    EXPECT_EQ(qvtxHostTextCoverage(nullptr, nullptr, nullptr, 0, &characters, nullptr), 0);
    EXPECT_EQ(characters, 0);
}

} // namespace
