// Unicode's own test files, read from where the Debian package unicode-data installs them
// (/usr/share/unicode). The files are Unicode, Inc.'s, under the Unicode License
// (https://www.unicode.org/license.txt); they are read in place, never copied into this tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qvtx::test {

// The path of a file of the package (e.g. "auxiliary/GraphemeBreakTest.txt"), or "" when it is
// not installed.
inline std::string UnicodeDataFile(const std::string& name)
{
    const std::string path = "/usr/share/unicode/" + name;
    return std::ifstream(path).good() ? path : std::string();
}

inline void AppendCodePoint(std::u16string& text, std::uint32_t c)
{
    if (c < 0x10000) {
        text += char16_t(c);
    } else {
        c -= 0x10000;
        text += char16_t(0xD800 + (c >> 10));
        text += char16_t(0xDC00 + (c & 0x3FF));
    }
}

// One line of a break test: its characters and the unit offsets where it may break (÷), the end
// of the text included and its start left out.
struct BreakCase {
    int lineNumber = 0;
    std::string source; // the line as written, without its comment
    std::u16string text;
    std::vector<std::size_t> breaks;
};

// The cases of GraphemeBreakTest.txt or LineBreakTest.txt ("÷ 0020 × 0308 ÷").
inline std::vector<BreakCase> ReadBreakTest(const std::string& path)
{
    std::vector<BreakCase> cases;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string data = line.substr(0, line.find('#'));
        std::istringstream words(data);
        BreakCase c;
        c.lineNumber = number;
        c.source = data;
        std::string word;
        bool any = false;
        while (words >> word) {
            if (word == "\xC3\xB7") { // ÷
                if (!c.text.empty())
                    c.breaks.push_back(c.text.size());
            } else if (word != "\xC3\x97") { // ×
                AppendCodePoint(c.text, std::uint32_t(std::stoul(word, nullptr, 16)));
                any = true;
            }
        }
        if (any)
            cases.push_back(c);
    }
    return cases;
}

} // namespace qvtx::test
