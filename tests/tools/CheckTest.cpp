// qvtx check: broken templates give each finding once with its JSON path; every example is clean;
// the documented format has exactly the keys the checker knows.
#include "QVTXTextCtrl.h"
#include "TemplateKeys.h"
#include "support/TestSupport.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using qvtx::test::runQvtxApart;
using qvtx::test::TempDir;
using qvtx::test::ToolRun;

namespace {

// One finding, used both for the table of expected results and for what the tool printed, so the
// two can be compared member by member. An empty suggestion stands for a finding without one.
struct Expected {
    std::string path, kind, suggestion;
};

// Only for failure messages: one indented line per finding, and an empty string for an empty list.
std::string describe(const std::vector<Expected>& findings)
{
    std::string out;
    for (const Expected& f : findings)
        out += "  " + f.path + " " + f.kind + (f.suggestion.empty() ? "" : " -> " + f.suggestion) + "\n";
    return out;
}

// Runs qvtx check --json and returns its findings.
std::vector<Expected> findings(const std::string& templatePath, int& status)
{
    ToolRun run = runQvtxApart("check " + templatePath + " --json");
    status = run.status;
    std::vector<Expected> out;
    cJSON* root = cJSON_Parse(run.out.c_str());
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed parse the loop below sees a null array, runs zero times, and the caller gets
    // an empty list.
    EXPECT_TRUE(root) << run.out << run.err;
    const cJSON* f = nullptr;
    cJSON_ArrayForEach(f, cJSON_GetObjectItemCaseSensitive(root, "findings")) {
        // The member may be absent, and then the lookup gives null, which is stored as an empty
        // suggestion. Path and kind are read without such a check, so the tool must print both as
        // strings for each finding.
        const cJSON* s = cJSON_GetObjectItemCaseSensitive(f, "suggestion");
        out.push_back({cJSON_GetObjectItemCaseSensitive(f, "path")->valuestring,
                       cJSON_GetObjectItemCaseSensitive(f, "kind")->valuestring, s ? s->valuestring : ""});
    }
    // This frees the strings that valuestring pointed to. The findings stay valid because their
    // std::string members hold copies.
    cJSON_Delete(root);
    return out;
}

// A clean text entry with some members replaced, added, or (value "") removed.
std::string text(const std::vector<std::pair<std::string, std::string>>& edits)
{
    // The values are raw JSON, so a string brings its own quotes and the edits must do the same. A
    // vector keeps the members in written order and lets two keys that differ only in case stand
    // side by side.
    std::vector<std::pair<std::string, std::string>> members = {
        {"textContent", "\"Harbour\""}, {"fontName", "\"DejaVu Sans\""}, {"fontSize", "20"},
        {"fontColor", "[255, 255, 255]"}, {"alpha", "1"}, {"showRect", "[0.1, 0.1, 0.1, 0.1]"}};
    for (const auto& [key, value] : edits) {
        // Keys are compared with their case. An edit of "fontSize" changes the member in place,
        // while "FONTSIZE" finds no match and is appended next to it, which is how the
        // duplicate-key case comes about.
        bool found = false;
        for (auto it = members.begin(); it != members.end(); ++it) {
            if (it->first == key) {
                found = true;
                if (value.empty())
                    members.erase(it);
                else
                    it->second = value;
                // The loop has to end here: erase has invalidated the iterator, and the next ++it
                // would use it.
                break;
            }
        }
        // An empty value is meant for a key that is in the list above. For another key it would be
        // appended as a name without a value, which is not JSON.
        if (!found)
            members.push_back({key, value});
    }
    std::string out = "{";
    // At the first member out holds just the brace, size 1, so no comma is written before it.
    for (const auto& [key, value] : members)
        out += (out.size() > 1 ? ", " : "") + ("\"" + key + "\": " + value);
    return out + "}";
}

// The members are pasted right after the value of centerY, so a non-empty argument must begin with
// a comma.
std::string templateWith(const std::string& members)
{
    return R"({"name": "t", "width": 0.8, "height": 0.3, "centerX": 0.5, "centerY": 0.5)" + members + "}";
}

// A template whose one text entry is the clean one with `edits`.
std::string withText(const std::vector<std::pair<std::string, std::string>>& edits)
{
    return templateWith(", \"text\": [" + text(edits) + "]");
}

// The faces the cases and the examples name; without them the font findings would differ.
std::string missingFace()
{
    for (const char* face : {"DejaVu Sans", "Liberation Sans", "Liberation Serif", "WenQuanYi Micro Hei", "Noto Color Emoji"}) {
        char family[256] = {};
        if (qvtxHostFontFamily(face, family, sizeof family) != 1 || std::string(family) != face)
            return face;
    }
    return "";
}

} // namespace

TEST(QvtxCheck, BrokenTemplatesGiveEachFindingOnceWithItsPath)
{
    if (std::string face = missingFace(); !face.empty())
        GTEST_SKIP() << "the font face " << face << " is not installed (scripts/setup installs it)";
    TempDir dir;
    std::filesystem::copy_file(std::string(QVTX_SOURCE_DIR) + "/examples/media/logo.png", dir.path() + "/logo.png");
    dir.write("notes.png", "not a picture");
    TempDir elsewhere;
    std::filesystem::copy_file(dir.path() + "/logo.png", elsewhere.path() + "/secret.png");
    std::filesystem::copy_file(dir.path() + "/logo.png", elsewhere.path() + "/b0.png");
    std::filesystem::create_symlink(elsewhere.path() + "/secret.png", dir.path() + "/out-link.png");
    std::filesystem::create_directory_symlink(elsewhere.path(), dir.path() + "/linked");
    const struct {
        std::string name, json;
        std::vector<Expected> expected;
    } cases[] = {
        {"clean", withText({}), {}},
        {"misspelt key", withText({{"fontSise", "20"}}), {{"$.text[0].fontSise", "unknown-key", "fontSize"}}},
        {"key in another case", withText({{"FONTSIZE", "30"}}), {{"$.text[0].FONTSIZE", "duplicate-key", ""}}},
        {"underline", withText({{"underline", "1"}}), {{"$.text[0].underline", "unknown-key", ""}}},
        {"member of another list", withText({{"thumb", "\"x.png\""}}), {{"$.text[0].thumb", "unknown-key", ""}}},
        {"size as a word", withText({{"fontSize", "\"big\""}}), {{"$.text[0].fontSize", "wrong-type", ""}}},
        {"alpha as a string", withText({{"alpha", "\"1\""}}), {{"$.text[0].alpha", "wrong-type", ""}}},
        {"colour component", withText({{"fontColor", "[300, 0, 0]"}}),
         {{"$.text[0].fontColor[0]", "out-of-range", ""}}},
        {"colour of two", withText({{"fontColor", "[255, 0]"}}), {{"$.text[0].fontColor", "wrong-type", ""}}},
        {"alpha above 1", withText({{"alpha", "2"}}), {{"$.text[0].alpha", "out-of-range", ""}}},
        {"flag of 2", withText({{"bold", "2"}}), {{"$.text[0].bold", "out-of-range", ""}}},
        {"box without width", withText({{"showRect", "[0.6, 0.1, 0.5, 0.1]"}}),
         {{"$.text[0].showRect", "out-of-range", ""}}},
        {"no alpha", withText({{"alpha", ""}}), {{"$.text[0]", "surprise", ""}}},
        {"no font size", withText({{"fontSize", ""}}), {{"$.text[0]", "surprise", ""}}},
        {"no show rectangle", withText({{"showRect", ""}}), {{"$.text[0]", "surprise", ""}}},
        {"lone line feed", withText({{"textContent", "\"a\\nb\""}}), {{"$.text[0].textContent", "surprise", ""}}},
        {"unknown alignment", withText({{"alignment", "\"middle\""}}), {{"$.text[0].alignment", "out-of-range", ""}}},
        {"ignored colour", withText({{"backColor", "[0, 0, 0]"}}), {{"$.text[0].backColor", "ignored", ""}}},
        {"angle", withText({{"angle", "30"}}), {{"$.text[0].angle", "ignored", ""}}},
        {"font not installed", withText({{"fontName", "\"No Such Family 7\""}}), {{"$.text[0].fontName", "font", ""}}},
        {"font substitute", withText({{"fontName", "\"Arial\""}}), {{"$.text[0].fontName", "font", ""}}},
        {"characters no font has", withText({{"textContent", "\"Harbour \\uE000\\uE001\""}}),
         {{"$.text[0].textContent", "characters", ""}}},
        {"emoji from the emoji font", withText({{"textContent", "\"Harbour \\ud83c\\udf89\""}}), {}},
        {"a font that draws none of the text", withText({{"fontName", "\"Noto Color Emoji\""}}),
         {{"$.text[0].fontName", "font", ""}}},
        {"a picture", templateWith(R"(, "image": [{"name": "logo.png", "showRect": [0.1, 0.1, 0.6, 0.6]}])"), {}},
        {"picture missing", templateWith(R"(, "image": [{"name": "gone.png", "showRect": [0.1, 0.1, 0.6, 0.6]}])"),
         {{"$.image[0].name", "media", ""}}},
        {"not a picture", templateWith(R"(, "image": [{"name": "notes.png", "showRect": [0.1, 0.1, 0.6, 0.6]}])"),
         {{"$.image[0].name", "media", ""}}},
        {"leaves the folder",
         templateWith(R"(, "image": [{"name": "../logo.png", "showRect": [0.1, 0.1, 0.6, 0.6]}])"),
         {{"$.image[0].name", "media", ""}}},
        {"link out of the folder",
         templateWith(R"(, "image": [{"name": "out-link.png", "showRect": [0.1, 0.1, 0.6, 0.6]}])"),
         {{"$.image[0].name", "media", ""}}},
        {"picture in a linked folder",
         templateWith(R"(, "image": [{"name": "linked/secret.png", "showRect": [0.1, 0.1, 0.6, 0.6]}])"),
         {{"$.image[0].name", "media", ""}}},
        {"background picture missing", templateWith(R"(, "background": {"count": 1})"), {{"$.background", "media", ""}}},
        {"background through a linked folder",
         R"({"name": "linked/b", "width": 0.8, "height": 0.3, "centerX": 0.5, "centerY": 0.5, "background": {"count": 1}})",
         {{"$.background", "media", ""}}},
        {"misspelt top-level key", templateWith(R"(, "colourRect": [])"), {{"$.colourRect", "unknown-key", "colorRect"}}},
        {"list that is not a list", templateWith(R"(, "text": {})"), {{"$.text", "wrong-type", ""}}},
        {"no name", R"({"width": 1, "height": 1})", {{"$", "required", ""}}},
        {"flex real with a unit", R"({"name": "t", "width": "0.5px"})", {{"$.width", "wrong-type", ""}}},
    };
    for (const auto& c : cases) {
        std::string file = dir.write("t.json", c.json);
        int status = -1;
        std::vector<Expected> got = findings(file, status);
        EXPECT_EQ(status, c.expected.empty() ? 0 : 1) << c.name;
        bool same = got.size() == c.expected.size();
        for (std::size_t i = 0; same && i < got.size(); ++i)
            same = got[i].path == c.expected[i].path && got[i].kind == c.expected[i].kind &&
                   got[i].suggestion == c.expected[i].suggestion;
        EXPECT_TRUE(same) << c.name << ": " << c.json << "\nexpected:\n"
                          << describe(c.expected) << "got:\n"
                          << describe(got);
    }
    const std::string linked = dir.write("t.json", templateWith(R"(, "image": [{"name": "out-link.png",
        "showRect": [0.1, 0.1, 0.6, 0.6]}])"));
    const qvtx::test::ToolRun run = qvtx::test::runQvtx("check " + linked);
    EXPECT_NE(run.out.find("\"out-link.png\" leads outside the template's folder through a link, to " +
                           qvtx::test::Resolved(elsewhere.path()) + "/secret.png: the library refuses it"),
              std::string::npos)
        << run.out;
}

TEST(QvtxCheck, TextOutputNamesThePathAndAStatusPerOutcome)
{
    TempDir dir;
    std::string broken = dir.write("broken.json", withText({{"fontSise", "20"}}));
    ToolRun run = runQvtxApart("check " + broken);
    EXPECT_EQ(run.status, 1);
    // The whole output is compared: a line for the finding, then a line with the count, each led
    // by the template's path as it was given.
    EXPECT_EQ(run.out, broken + ": $.text[0].fontSise: unknown key \"fontSise\" in text entries: the library ignores it; "
                                "did you mean \"fontSize\"?\n" +
                           broken + ": 1 finding\n");

    // Three ways to fail before any check can run: no file, cut-off JSON, and valid JSON whose
    // root is an array. In cut.json the second line has 9 characters, two blanks, "name" in quotes
    // and the colon, so column 10 is the place just past the end.
    const std::pair<std::string, std::string> unreadable[] = {
        {dir.path() + "/none.json", "qvtx: cannot read template " + dir.path() + "/none.json: No such file or directory\n"},
        {dir.write("cut.json", "{\n  \"name\":"), "qvtx: cannot read template " + dir.path() + "/cut.json: not valid JSON (line 2, column 10)\n"},
        {dir.write("list.json", "[1]"), "qvtx: cannot read template " + dir.path() + "/list.json: the root is not an object with members\n"},
    };
    for (const auto& [file, line] : unreadable) {
        ToolRun r = runQvtxApart("check " + file);
        // Status 2 keeps an unreadable template apart from one with findings, which gives 1. The
        // message goes to the error stream and standard output stays empty.
        EXPECT_EQ(r.status, 2) << file;
        EXPECT_EQ(r.err, line);
        EXPECT_EQ(r.out, "");
    }
}

TEST(QvtxCheck, EveryExampleIsClean)
{
    if (std::string face = missingFace(); !face.empty())
        GTEST_SKIP() << "the font face " << face << " is not installed (scripts/setup installs it)";
    // Counted so that an empty or moved examples folder fails the test instead of passing with
    // nothing checked.
    int examples = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(QVTX_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() != ".json")
            continue;
        ++examples;
        ToolRun run = runQvtxApart("check " + entry.path().string());
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out, entry.path().string() + ": no findings\n");
    }
    EXPECT_GE(examples, 5);
}

TEST(QvtxCheck, TheDocumentedFormatHasExactlyTheKeysTheCheckerKnows)
{
    // A file that cannot be opened reads as an empty string. The documented sets are then empty
    // and differ from those of any scope that has keys.
    std::ifstream in(std::string(QVTX_SOURCE_DIR) + "/docs/template-format.md");
    std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The keys in the first column of the tables under each heading.
    std::map<std::string, std::set<std::string>> documented;
    std::string heading;
    std::size_t at = 0;
    while (at < doc.size()) {
        // A last line without a line feed gives npos: the rest of the text is taken and the
        // position is set to the end, which finishes the loop.
        std::size_t end = doc.find('\n', at);
        std::string line = doc.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? doc.size() : end + 1;
        // rfind with position 0 tests for a prefix. A "### " line does not match "## ", so tables
        // below a sub-heading count for the section above it. In a row such as | "alpha" | the key
        // starts at 3 and the next quote is at 8, which gives 5 characters. Rows whose first cell
        // does not open with a quote are passed over.
        if (line.rfind("## ", 0) == 0)
            heading = line.substr(3);
        else if (line.rfind("| \"", 0) == 0)
            documented[heading].insert(line.substr(3, line.find('"', 3) - 3));
    }
    using qvtxtool::Scope;
    const std::pair<Scope, std::string> sections[] = {
        {Scope::Root, "Top level"},          {Scope::Background, "The background object"},
        {Scope::Text, "Text elements"},      {Scope::ColorRect, "Colour rectangles"},
        {Scope::Image, "Images"},            {Scope::Video, "Videos"},
    };
    for (const auto& [scope, title] : sections) {
        std::set<std::string> known;
        for (const qvtxtool::TemplateKey& k : qvtxtool::keysOf(scope))
            known.insert(k.key);
        // A copy, so the shared members added below do not get into the map. A heading the
        // document lacks gives an empty set and so shows up as a difference.
        std::set<std::string> listed = documented[title];
        // The root and the background are single objects and not entries of a list, so the shared
        // members do not belong to them.
        if (scope != Scope::Root && scope != Scope::Background)
            listed.insert(documented["Members of every element"].begin(), documented["Members of every element"].end());
        // Equal sets catch both directions: a key the checker knows but the document omits, and a
        // documented key the checker does not know.
        EXPECT_EQ(listed, known) << "the section \"" << title << "\" of docs/template-format.md";
    }
}
