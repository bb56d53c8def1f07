#include "platform/win/Utf.h"
#include "platform/win/WinTypes.h"

#include <gtest/gtest.h>

using namespace qvtx::win;

TEST(Utf, FixedBufferNeverSplitsASurrogatePair)
{
    WCHAR out[3];
    // "a" then U+1F600 (a surrogate pair): only "a" fits before the terminator.
    EXPECT_EQ(utf8ToUtf16("a\xF0\x9F\x98\x80", 5, out, 3), 1u);
    EXPECT_EQ(out[0], u'a');
    EXPECT_EQ(out[1], 0);
}

TEST(Utf, IllFormedInputBecomesReplacementCharacters)
{
    // A lone continuation byte, a truncated three-byte sequence at the end of the input.
    EXPECT_EQ(utf8ToUtf16(std::string("x\x80y\xE6\x96")), std::u16string(u"x\uFFFDy\uFFFD"));
    EXPECT_EQ(utf8ToUtf16(std::string("\xED\xA0\x80")), std::u16string(u"\uFFFD\uFFFD\uFFFD"));
}
