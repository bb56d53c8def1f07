// The W3C test suite's WebVTT file-parsing cases (webvtt/*.case, licence in webvtt/LICENSE.md): each
// file's WebVTT text read by the reader, its cues compared with the rows transcribed from the
// suite's assertions.
#include "captions/CaptionTrack.h"
#include "platform/win/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace qvtx::captions;

namespace {

const std::filesystem::path kCases = std::filesystem::path(QVTX_SOURCE_DIR) / "tests/captions/webvtt";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The suite's escapes: \xHH, \uHHHH, \r, \n, \t, \f, \v, \0 (NUL), \\, \" and a backslash ending a
// line, which joins it to the next.
std::u16string unescape(const std::string& text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 >= text.size()) {
            out += static_cast<char16_t>(static_cast<unsigned char>(c));
            continue;
        }
        const char e = text[++i];
        auto hex = [&](int digits) {
            char16_t v = 0;
            for (int k = 0; k < digits && i + 1 < text.size() && hexValue(text[i + 1]) >= 0; ++k)
                v = static_cast<char16_t>(v * 16 + hexValue(text[++i]));
            return v;
        };
        switch (e) {
        case 'x': out += hex(2); break;
        case 'u': out += hex(4); break;
        case 'r': out += u'\r'; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'f': out += u'\f'; break;
        case 'v': out += u'\v'; break;
        case '0': out += u'\0'; break;
        case '\n': break;
        default: out += static_cast<char16_t>(e); break;
        }
    }
    return out;
}

struct Row {
    std::size_t first = 0, last = 0;
    std::map<std::string, std::string> expected; // key -> value as written (quoted values unescaped later)
};

struct Case {
    std::string name;
    std::size_t cues = 0;
    std::vector<Row> rows;
    std::string input; // UTF-8
};

// "key=value key="quoted value" ..." after the row's index or range.
std::map<std::string, std::string> parseFields(const std::string& text)
{
    std::map<std::string, std::string> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        const std::size_t eq = text.find('=', i);
        if (eq == std::string::npos)
            break;
        const std::string key = text.substr(i, eq - i);
        i = eq + 1;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < text.size())
                    value += text[i++];
                value += text[i++];
            }
            ++i;
        } else {
            while (i < text.size() && text[i] != ' ')
                value += text[i++];
        }
        fields[key] = value;
    }
    return fields;
}

Case loadCase(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream all;
    all << file.rdbuf();
    const std::string text = all.str();
    Case c;
    c.name = path.stem().string();
    const std::size_t split = text.find("\n===\n");
    std::istringstream head(text.substr(0, split));
    for (std::string line; std::getline(head, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("cues ", 0) == 0) {
            c.cues = std::stoul(line.substr(5));
            continue;
        }
        Row row;
        const std::size_t space = line.find(' ');
        const std::string range = line.substr(0, space);
        const std::size_t dash = range.find('-');
        row.first = std::stoul(range.substr(0, dash));
        row.last = dash == std::string::npos ? row.first : std::stoul(range.substr(dash + 1));
        row.expected = parseFields(space == std::string::npos ? "" : line.substr(space + 1));
        c.rows.push_back(row);
    }
    const std::u16string input = unescape(text.substr(split + 5));
    c.input = qvtx::win::utf16ToUtf8(input.data(), input.size());
    return c;
}

std::string utf8(const std::u16string& text)
{
    return qvtx::win::utf16ToUtf8(text);
}

std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string optionalNumber(const std::optional<double>& value)
{
    return value ? number(*value) : "auto";
}

// The cue's value for a row key, in the row's notation.
std::string actual(const Cue& cue, const std::string& key)
{
    const CueSettings& s = cue.settings;
    if (key == "id")
        return utf8(cue.id);
    if (key == "text")
        return utf8(cue.text);
    if (key == "start")
        return std::to_string(cue.startMs);
    if (key == "end")
        return std::to_string(cue.endMs);
    if (key == "line")
        return optionalNumber(s.line);
    if (key == "snap")
        return s.snapToLines ? "1" : "0";
    if (key == "lineAlign")
        return s.lineAlign == LineAlign::Start ? "start" : s.lineAlign == LineAlign::Center ? "center" : "end";
    if (key == "position")
        return optionalNumber(s.position);
    if (key == "positionAlign") {
        switch (s.positionAlign) {
        case PositionAlign::Auto: return "auto";
        case PositionAlign::LineLeft: return "line-left";
        case PositionAlign::Center: return "center";
        case PositionAlign::LineRight: return "line-right";
        }
    }
    if (key == "size")
        return number(s.size);
    if (key == "align") {
        switch (s.align.value_or(CueAlign::Center)) {
        case CueAlign::Start: return "start";
        case CueAlign::Center: return "center";
        case CueAlign::End: return "end";
        case CueAlign::Left: return "left";
        case CueAlign::Right: return "right";
        }
    }
    if (key == "vertical")
        return s.writing == Writing::Horizontal ? "" : s.writing == Writing::VerticalGrowingLeft ? "rl" : "lr";
    if (key == "region")
        return s.region.empty() ? "null" : utf8(s.region);
    return "(no such key " + key + ")";
}

// The expected value in the cue's notation: numbers as the reader's doubles print them.
std::string expectedValue(const std::string& key, const std::string& written)
{
    if ((key == "line" || key == "position" || key == "size") && written != "auto")
        return number(std::strtod(written.c_str(), nullptr));
    return utf8(unescape(written));
}

std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kCases))
        if (entry.path().extension() == ".case")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WebVttFileParsing : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(WebVttFileParsing, CuesAreTheSuitesExpectedCues)
{
    const Case c = loadCase(kCases / (GetParam() + ".case"));
    CaptionTrack track;
    TrackProblem error;
    ASSERT_TRUE(readCaptionTrack(c.input, track, error)) << "line " << error.line << ": " << error.message;
    EXPECT_EQ(track.format, TrackFormat::WebVtt);
    ASSERT_EQ(track.cues.size(), c.cues);
    for (const Row& row : c.rows) {
        for (std::size_t i = row.first; i <= row.last && i < track.cues.size(); ++i)
            for (const auto& [key, value] : row.expected)
                EXPECT_EQ(actual(track.cues[i], key), expectedValue(key, value)) << "cue " << i << ", " << key;
    }
}

TEST(WebVttFileParsingCases, TheCasesAreFound)
{
    EXPECT_FALSE(caseNames().empty()) << "no .case files in " << kCases;
}

INSTANTIATE_TEST_SUITE_P(Suite, WebVttFileParsing, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });
