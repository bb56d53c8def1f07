// Output a program can read: JSON Lines from play and inspect --jsonl, the state of every area as
// read and as the window holds it, and failed writes that name the path and the reason.
#include "support/TestSupport.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using qvtx::test::lines;
using qvtx::test::runQvtxApart;
using qvtx::test::TempDir;
using qvtx::test::ToolRun;

namespace {

// The tests below lean on this template's content: four areas, a null background, and at index 3 a
// text area whose text, scale and colours they edit.
const std::string kMedia = std::string(QVTX_SOURCE_DIR) + "/examples/media/media.json";

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// Every line of `text` parsed as one JSON object.
std::vector<Json> parseLines(const std::string& text)
{
    // A line that does not parse is recorded as a failure and left out, so the result can be
    // shorter than the input. Callers assert the size before they index into it.
    std::vector<Json> objects;
    for (const std::string& line : lines(text)) {
        Json object(cJSON_Parse(line.c_str()), cJSON_Delete);
        EXPECT_TRUE(object && cJSON_IsObject(object.get())) << "not a JSON object on one line: " << line;
        if (object)
            objects.push_back(std::move(object));
    }
    return objects;
}

const cJSON* at(const cJSON* object, std::initializer_list<const char*> keys)
{
    // cJSON returns null when asked for a key of a null object, so a missing step anywhere on the
    // path ends in null instead of a crash. Callers that read a number straight from the result
    // need the path to exist.
    for (const char* key : keys)
        object = cJSON_GetObjectItemCaseSensitive(object, key);
    return object;
}

std::string text(const cJSON* item)
{
    // A missing or non-string item becomes a visible marker, so the failed comparison shows what
    // went wrong.
    return cJSON_IsString(item) ? item->valuestring : "<not a string>";
}

} // namespace

TEST(QvtxOutput, PlayPrintsOneJsonObjectPerLine)
{
    TempDir dir;
    // In a raw string \r\n stays as backslashes and letters. The script reader has to turn it into
    // a real line break, which the check on the window's text expects.
    std::string script = dir.write("session.play", R"(call TextWndUpdateText 3 "Edited\r\ntext"
call TextWndSetScale 3 1.5
call TextWndGetTextParam 3
shot after
state
)");
    // Standard output and standard error are kept apart here: the first must hold nothing but
    // JSON, the second must stay empty.
    ToolRun run = runQvtxApart("play " + kMedia + " " + script + " -o " + dir.path() + "/out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<Json> objects = parseLines(run.out);
    ASSERT_GE(objects.size(), 6u) << run.out;

    const cJSON* shot = nullptr;
    const cJSON* state = nullptr;
    // The two objects are found by a key they carry, not by position, so additional lines between
    // them do no harm. If several match, the last one counts.
    for (const Json& o : objects) {
        if (cJSON_GetObjectItemCaseSensitive(o.get(), "shot"))
            shot = o.get();
        if (cJSON_GetObjectItemCaseSensitive(o.get(), "areas"))
            state = o.get();
    }
    ASSERT_TRUE(shot) << run.out;
    EXPECT_EQ(text(at(shot, {"shot"})), "after");
    EXPECT_EQ(text(at(shot, {"file"})), dir.path() + "/out/after.png");
    // Exactly two members, the shot's name and its file, so a new key in this object fails the
    // test.
    EXPECT_EQ(cJSON_GetArraySize(shot), 2);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/out/after.png"));

    // The template entry keeps what was read; the window's copy has the edits and the host's scale.
    ASSERT_TRUE(state) << run.out;
    const cJSON* area = cJSON_GetArrayItem(at(state, {"areas"}), 3);
    EXPECT_EQ(text(at(area, {"szText"})), "BREAKING: river crossing reopens");
    EXPECT_EQ(text(at(area, {"window", "m_pTextArea", "szText"})), "Edited\r\ntext");
    EXPECT_DOUBLE_EQ(at(area, {"window", "m_pTextArea", "fScale"})->valuedouble, 1.5);
    EXPECT_DOUBLE_EQ(at(area, {"fScale"})->valuedouble, 2.0);
}

TEST(QvtxOutput, InspectJsonLinesIsOneLine)
{
    ToolRun run = runQvtxApart("inspect " + kMedia + " --jsonl");
    ASSERT_EQ(run.status, 0) << run.err;
    // Counted before parsing: indented JSON would be valid too, but would spread over many lines.
    ASSERT_EQ(lines(run.out).size(), 1u);
    std::vector<Json> objects = parseLines(run.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(cJSON_GetArraySize(at(objects[0].get(), {"areas"})), 4);
    // cJSON_IsNull is false for a missing key, so the key must be present with the value null.
    EXPECT_TRUE(cJSON_IsNull(at(objects[0].get(), {"background"})));
}

TEST(QvtxOutput, FailedWritesNameThePathAndTheReason)
{
    TempDir dir;
    // Several levels are missing, not just the last. The export case therefore also requires that
    // the output folder is not created together with its parents.
    std::string missing = dir.path() + "/no/such/folder";
    // A folder where the picture should go: the file cannot replace it.
    std::filesystem::create_directories(dir.path() + "/taken/area-1.png");
    std::string script = dir.write("save.play", "call TextWndSaveImage2 1 " + missing + "/a.png 1920 1080\n");
    const struct {
        std::string args, line;
    } cases[] = {
        {"render " + kMedia + " -o " + missing + "/p.png",
         "qvtx: cannot write " + missing + "/p.png: No such file or directory"},
        {"export " + kMedia + " -o " + dir.path() + "/taken --width 1920",
         "qvtx: cannot write " + dir.path() + "/taken/area-1.png: Is a directory"},
        {"export " + kMedia + " -o " + missing, "qvtx: cannot create " + missing + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        ToolRun run = runQvtxApart(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        // The whole of standard error is compared, so an extra line or a different path fails as
        // well as a wrong reason.
        EXPECT_EQ(run.err, c.line + "\n") << c.args;
    }
    // In a script a failed save is a result, with its reason beside it.
    ToolRun play = runQvtxApart("play " + kMedia + " " + script + " -o " + dir.path());
    ASSERT_EQ(play.status, 0) << play.err;
    std::vector<Json> objects = parseLines(play.out);
    ASSERT_EQ(objects.size(), 1u) << play.out;
    EXPECT_EQ(at(objects[0].get(), {"result"})->valueint, 0);
    EXPECT_EQ(text(at(objects[0].get(), {"error"})), "No such file or directory");
}

TEST(QvtxOutput, UpdateTextParamTakesTemplateKeysAndColours)
{
    TempDir dir;
    // The adjacent literals join into two script lines. The colours come in three spellings: a
    // bare bracket list, a quoted list with spaces, and a # followed by six hex digits. FONTSIZE
    // shows that keys match whatever their case.
    std::string script = dir.write("keys.play",
                                   "call TextWndUpdateTextParam 3 fontColor=[255,128,0] useBackClr=true "
                                   "backColor=\"[0, 0, 255]\" backColorAlpha=0.5 textContent=\"Two words\" "
                                   "strokeColor=#102030 FONTSIZE=30\n"
                                   "call TextWndGetTextParam 3\n");
    ToolRun run = runQvtxApart("play " + kMedia + " " + script + " -o " + dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const cJSON* param = nullptr;
    // The parsed objects live in a temporary that ends with the loop, so the matching one is
    // copied, children included (the argument 1).
    for (const Json& o : parseLines(run.out))
        if (text(at(o.get(), {"call"})) == "TextWndGetTextParam")
            param = cJSON_Duplicate(o.get(), 1);
    ASSERT_TRUE(param) << run.out;
    // Takes ownership of the copy, so it is freed even if a later check leaves the test early.
    Json owner(const_cast<cJSON*>(param), cJSON_Delete);
    // Red sits in the lowest byte and green in the next: 255 + 128 * 256 = 33023. Blue takes the
    // third byte, so [0, 0, 255] below becomes 16711680.
    EXPECT_EQ(at(param, {"clrFont"})->valueint, 255 + 128 * 256);
    EXPECT_EQ(at(param, {"bUseBackClr"})->valueint, 1);
    EXPECT_EQ(at(param, {"clrBack"})->valuedouble, 255.0 * 65536);
    EXPECT_DOUBLE_EQ(at(param, {"dBackColorAlpha"})->valuedouble, 0.5);
    EXPECT_EQ(text(at(param, {"szText"})), "Two words");
    // The hex text is read red first, while the number holds red lowest: #102030 gives 16 + 8192 +
    // 3145728 = 3153936.
    EXPECT_EQ(at(param, {"clrStroke"})->valueint, 0x10 + 0x20 * 256 + 0x30 * 65536);
    EXPECT_EQ(at(param, {"nFontSize"})->valueint, 30);

    // One entry per way to be refused: a part out of range, too few parts, too few hex digits, a
    // key that another call handles, and a misspelt key.
    const std::pair<std::string, std::string> bad[] = {
        {"fontColor=[256,0,0]", "colour must be [R, G, B] with each from 0 to 255"},
        {"fontColor=[1,2]", "colour must be [R, G, B]"},
        {"fontColor=#12345", "colour must be a whole number"},
        {"angle=30", "has no field 'angle': turn the box with call TextWndUpdateAngle"},
        {"fontSise=3", "has no field 'fontSise'"},
    };
    for (const auto& [field, message] : bad) {
        std::string line = dir.write("bad.play", "call TextWndUpdateTextParam 3 " + field + "\n");
        ToolRun r = runQvtxApart("play " + kMedia + " " + line + " -o " + dir.path());
        // A field that cannot be understood stops the run with status 2, unlike a failed save,
        // which leaves the status at 0.
        EXPECT_EQ(r.status, 2) << field;
        EXPECT_NE(r.err.find(message), std::string::npos) << field << ": " << r.err;
    }
}

// --log (or -v), on every command, prints the library's own lines on stderr, one a line; without
// it stderr holds none of them.
TEST(QvtxOutput, LogPrintsTheLibrarysLinesOnStderr)
{
    TempDir dir;
    const std::string missing = dir.write("missing.json", R"({"name":"M",
        "image":[{"name":"nothere.png","showRect":[0.1,0.1,0.5,0.5]}],
        "text":[{"textContent":"Hi","alpha":1,"fontSize":30,"showRect":[0.1,0.6,0.1,0.1]}]})");
    const std::string longName = dir.write("long.json", R"({"name":"L","image":[{"name":")" +
                                                            std::string(300, 'x') + R"(.png"}]})");
    const std::string script = dir.write("s.play", "call TextWndUpdateText 1 \"Ho\"\n");
    const std::string out = dir.path() + "/out";
    const struct {
        std::string args;
        int status;
        std::string line; // a line the library writes, or "" for none
    } cases[] = {
        {"render " + missing + " -o " + out + ".png", 0,
         "apiDrawText2Graphic index:0 picture \"" + dir.path() + "/nothere.png\" cannot be read"},
        {"export " + missing + " -o " + out, 2, "SaveImage failed! index:0 picture"},
        {"inspect " + missing, 0, "CreateTextWnd End"},
        {"play " + missing + " " + script + " -o " + out, 0, "TextWnd CalcTextWndSizeMulti index:1 nInit:0"},
        {"check " + longName, 1, "ReadTemplate media name is 304 units, longer than 259: the media is missing"},
        {"render " + dir.path() + "/none.json -o " + out + ".png", 2, "ReadTemplate cannot read"},
        {"help render", 0, ""},
    };
    for (const auto& c : cases) {
        for (const char* flag : {" --log", " -v"}) {
            ToolRun run = runQvtxApart(c.args + flag);
            EXPECT_EQ(run.status, c.status) << c.args << flag << ": " << run.err;
            if (!c.line.empty()) {
                EXPECT_NE(run.err.find(c.line), std::string::npos) << c.args << flag << ": " << run.err;
            }
            for (const std::string& line : lines(run.err))
                EXPECT_FALSE(line.empty()) << c.args << flag << ": a blank line in\n" << run.err;
        }
        ToolRun quiet = runQvtxApart(c.args);
        EXPECT_EQ(quiet.status, c.status) << c.args;
        if (!c.line.empty()) {
            EXPECT_EQ(quiet.err.find(c.line), std::string::npos) << c.args << " without --log: " << quiet.err;
        }
    }
    // The viewer takes it too, and without a display says so.
    ToolRun view = runQvtxApart("view " + missing + " --log");
    EXPECT_EQ(view.err.find("has no option"), std::string::npos) << view.err;
}
