// The library's dynamic symbol table: the system's exports, the host-side API, nothing else; and
// the JSON library's API reachable through the library's handle.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

std::set<std::string> DefinedDynamicSymbols(const std::string& library)
{
    std::set<std::string> names;
    std::string command = "nm -D --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return names;
    std::array<char, 512> line{};
    while (fgets(line.data(), line.size(), pipe)) {
        std::string text(line.data());
        auto space = text.find_last_of(' ');
        std::string name = text.substr(space + 1);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        names.insert(name);
    }
    pclose(pipe);
    return names;
}

const std::set<std::string> kSystemExports = {
    "CreateTextWnd", "DestoryTextWnd", "TextWndGetWindowCount", "TextWndGetWindowHwnd", "TextWndGetTextParam",
    "TextWndUpdateTextParam", "TextWndUpdateText", "TextWndSetVertical", "TextWndUpdateCurSel", "TextWndSetScale",
    "TextWndGetScale", "TextWndUpdateAngle", "TextWndGetAngle", "TextWndGetShowRect", "TextWndGetShowRect2",
    "TextWndSetShowRect", "TextWndShow", "TextWndSetFocusStatus", "TextWndSetAllFocusStatus", "TextWndKeepAspect",
    "TextWndSaveImage", "TextWndSaveImage2", "TextWndSetMouseEventFun", "TextWndSetFocusEventFun",
    "TextWndKillFocusEventFun", "TextWndSetTextChangeEventFun", "TextWndSetChangeEventFun",
};

} // namespace

TEST(Exports, LibraryExportsTheSystemFunctionsAndTheHostApiOnly)
{
    std::set<std::string> names = DefinedDynamicSymbols(QVTX_LIBRARY_PATH);
    ASSERT_FALSE(names.empty()) << "nm found no symbols in " << QVTX_LIBRARY_PATH;
    for (const std::string& name : kSystemExports)
        EXPECT_TRUE(names.count(name)) << name << " is not exported";
    for (const std::string& name : names) {
        bool expected = kSystemExports.count(name) || name.rfind("qvtxHost", 0) == 0;
        EXPECT_TRUE(expected) << "unexpected exported symbol " << name;
    }
}

// Every function the public header declares is exported, and every host-side export is declared:
// a call added to one and not the other is found here.
TEST(Exports, EveryDeclarationOfThePublicHeaderIsExported)
{
    std::ifstream in(std::string(QVTX_SOURCE_DIR) + "/include/QVTXTextCtrl.h");
    std::set<std::string> declared;
    const std::regex declaration(R"(^QVTX_API\s+[^(]*?\b(\w+)\s*\()");
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, declaration))
            declared.insert(m[1]);
    ASSERT_GT(declared.size(), kSystemExports.size());
    const std::set<std::string> names = DefinedDynamicSymbols(QVTX_LIBRARY_PATH);
    for (const std::string& name : declared)
        EXPECT_TRUE(names.count(name)) << name << " is declared but not exported";
    for (const std::string& name : names) {
        if (name.rfind("qvtxHost", 0) == 0) {
            EXPECT_TRUE(declared.count(name)) << name << " is exported but not declared in the public header";
        }
    }
}

TEST(Exports, JsonApiIsReachableThroughTheLibrary)
{
    void* library = dlopen(QVTX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"cJSON_Parse", "cJSON_ParseWithOpts", "cJSON_GetObjectItem", "cJSON_GetArrayItem",
                             "cJSON_Delete", "cJSON_Print", "cJSON_CreateObject"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    EXPECT_NE(dlsym(library, "CreateTextWnd"), nullptr);
    dlclose(library);
}
