// The host guide documents every declaration of the public header: each function, type, macro and
// field of the host's record. A call declared without its entry in the guide fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code outside comments.
std::string withoutComments(const std::string& text)
{
    return std::regex_replace(std::regex_replace(text, std::regex(R"(/\*[\s\S]*?\*/)"), " "),
                              std::regex(R"(//[^\n]*)"), " ");
}

void collect(const std::string& text, const std::string& pattern, std::set<std::string>& names)
{
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
}

// Every name the header declares for hosts: functions, callback and record types, plain typedefs,
// macros (but its include guard) and the fields of TextParam.
std::set<std::string> declaredNames(const std::string& header)
{
    const std::string code = withoutComments(header);
    std::set<std::string> names;
    collect(code, R"((?:^|\n)QVTX_API\s+[\w\s\*]*?\b(\w+)\s*\()", names);
    collect(code, R"(typedef\s+[\w\s\*]+\(\s*\*\s*(\w+)\s*\))", names);
    collect(code, R"(typedef\s+struct\s+(\w+)\s*\{)", names);
    collect(code, R"(typedef\s+[\w\s\*]+?\b(\w+)\s*;)", names);
    collect(code, R"(#define\s+(\w+))", names);
    names.erase("QVTX_TEXT_CTRL_H");
    std::smatch record;
    if (std::regex_search(code, record, std::regex(R"(typedef struct TextParam \{([\s\S]*?)\} TextParam;)"))) {
        const std::string fields = record[1].str();
        collect(fields, R"((\w+)\s*(?:\[\d+\])?\s*;)", names);
    }
    return names;
}

} // namespace

TEST(HostGuide, DocumentsEveryDeclarationOfThePublicHeader)
{
    const std::string header = readFile(std::string(QVTX_SOURCE_DIR) + "/include/QVTXTextCtrl.h");
    const std::string guide = readFile(std::string(QVTX_SOURCE_DIR) + "/docs/host-guide.md");
    ASSERT_FALSE(header.empty());
    ASSERT_FALSE(guide.empty());
    const std::set<std::string> names = declaredNames(header);
    // The parse finds what it must: a sample of each kind.
    for (const char* known : {"CreateTextWnd", "qvtxHostPump", "ChangeEventProc", "TextParam", "QvtxDebugSink",
                              "QVTX_WCHAR", "QVTX_MAX_EXPORT_SIDE", "QVTX_INPUT_SWALLOWED", "dBackColorAlpha",
                              "szText", "QvtxState"})
        EXPECT_TRUE(names.count(known)) << "the header's parse missed " << known;
    for (const std::string& name : names) {
        // Named as code: `Name`, `Name(...)`, `Name[...]`.
        const std::regex documented("`" + name + "(?![A-Za-z0-9_])");
        EXPECT_TRUE(std::regex_search(guide, documented)) << name << " is declared in the header but not in docs/host-guide.md";
    }
}
