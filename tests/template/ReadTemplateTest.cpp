#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"
#include "template/ReadTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using qvtx::test::TempDir;
using qvtx::test::toUtf8;
using qvtx::test::toWide;

namespace {

// A control read from `json`, written as "t.json" in a fresh folder; released when it goes away.
struct Read {
    // The members are initialised before this body runs, so the control is zeroed when
    // ReadTemplate gets it. That is what lets a test look for null pointers after a failed read.
    explicit Read(const std::string& json, const std::string& fileName = "t.json")
    {
        path = dir.write(fileName, json);
        ok = ReadTemplate(&ctrl, toWide(path).c_str());
    }
    // Runs after failed reads too, so FreeTemplateData must also accept a control that was never
    // filled.
    ~Read() { FreeTemplateData(&ctrl); }
    // The index is not checked and pAreas is null after a failed read, so a test asserts `ok`
    // first; ASSERT leaves the test before the access.
    const TextArea& area(int i) const { return ctrl.pAreas[i]; }

    TempDir dir;
    std::string path;
    SubtitleCtrl ctrl{};
    int ok = 0;
};

std::string wide(const WCHAR* text)
{
    return toUtf8(std::u16string(text));
}

// Puts the members into the only text item of a template without other lists, so the result is
// always area(0).
std::string withText(const std::string& members)
{
    return R"({"name":"T","text":[{)" + members + "}]}";
}

using Log = qvtx::test::HostLog;

} // namespace

TEST(ReadTemplate, FailsOnUnreadableOrMalformedTemplatesWithALineSayingWhy)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "the file is empty"},
        {"{", "not valid JSON (line 1, column 2)"},
        {"{\n  \"name\": \"T\",\n  oops\n}", "not valid JSON (line 3, column 4)"},
        {"[1, 2]", "the root is not an object with members"},
        {"{}", "the root is not an object with members"},
        {"\"name\"", "the root is not an object with members"},
        {R"({"name": 5})", "it has no \"name\" string"},
        {R"({"width": 0.5})", "it has no \"name\" string"},
    };
    for (const auto& [json, why] : cases) {
        Log log;
        Read r(json);
        EXPECT_EQ(r.ok, 0) << json;
        EXPECT_EQ(r.ctrl.pAreas, nullptr) << json;
        EXPECT_EQ(r.ctrl.pBackground, nullptr) << json;
        EXPECT_TRUE(log.has("ReadTemplate cannot read " + r.path + ": " + why)) << json;
    }
    SubtitleCtrl ctrl{};
    EXPECT_EQ(ReadTemplate(&ctrl, u"/nonexistent/folder/t.json"), 0);
    TempDir dir;
    EXPECT_EQ(ReadTemplate(&ctrl, toWide(dir.path()).c_str()), 0) << "a folder is not a template";
}

TEST(ReadTemplate, ReadsNameOnlyTemplateWithByteOrderMarkAndTrailingText)
{
    // The three leading bytes are the UTF-8 byte order mark. A hex escape takes every hex digit
    // that follows it, so the brace is what ends \xBF; a letter from a to f there would change the
    // byte.
    Read r("\xEF\xBB\xBF{\"name\":\"Plain\"} trailing text is ignored");
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.ctrl.nCount, 0);
    EXPECT_EQ(r.ctrl.nBgCount, 0);
}

TEST(ReadTemplate, FillsAreasInTypeOrderWithTheirIndexes)
{
    // The lists stand in a different order here than the areas they produce, so the test fails if
    // areas simply follow the file. The count is 1 video + 1 image + 1 background + 1 colour
    // rectangle + 2 texts = 6. None of the named media files is created, so the paths are formed
    // without needing them.
    Read r(R"({"name":"T","text":[{},{}],"colorRect":[{"color":[1,2,3]}],
               "image":[{"name":"a.png"}],"video":[{"name":"v.mp4","thumb":"v.jpg"}],
               "background":{"count":1}})");
    ASSERT_EQ(r.ok, 1);
    ASSERT_EQ(r.ctrl.nCount, 6);
    const int types[] = {kAreaVideo, kAreaImage, kAreaImage, kAreaColorRect, kAreaText, kAreaText};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.area(i).nType, types[i]) << i;
        EXPECT_EQ(r.area(i).nIndex, i);
        EXPECT_EQ(r.area(i).pTextDlg, nullptr);
    }
    std::string folder = r.dir.path() + "/";
    EXPECT_EQ(wide(r.area(0).szVideoPath), folder + "v.mp4");
    EXPECT_EQ(wide(r.area(0).szThumbPath), folder + "v.jpg");
    EXPECT_EQ(wide(r.area(1).szImagePath), folder + "a.png");
    // The background picture's name is made from the template's name and "0.png", here "T" +
    // "0.png".
    EXPECT_EQ(wide(r.area(2).szImagePath), folder + "T0.png") << "the background area";
    // Red goes into the low byte: 1 + (2 << 8) + (3 << 16) = 0x030201.
    EXPECT_EQ(r.area(3).clrRect, 0x030201u);
}

TEST(ReadTemplate, ValueKinds)
{
    // The check is a function, not an expected value, so one case can look at several fields of
    // different types at once.
    struct Case {
        std::string members;
        std::function<bool(const TextArea&)> check;
        const char* what;
    };
    const Case cases[] = {
        {R"("FONTSIZE": 30)", [](const TextArea& a) { return a.nFontSize == 30; }, "keys ignore case"},
        {R"("fontSize": 30, "FontSize": 40)", [](const TextArea& a) { return a.nFontSize == 30; }, "first duplicate wins"},
        {R"("bold": true, "italic": false)", [](const TextArea& a) { return a.bBold == 1 && a.bItalic == 0; }, "true and false"},
        {R"("angle": 30.9)", [](const TextArea& a) { return a.nAngle == 30; }, "truncated"},
        {R"("angle": -30.9)", [](const TextArea& a) { return a.nAngle == -30; }, "truncated toward zero"},
        {R"("angle": 1e12)", [](const TextArea& a) { return a.nAngle == 2147483647; }, "clamped"},
        {R"("angle": -1e12)", [](const TextArea& a) { return a.nAngle == -2147483647 - 1; }, "clamped below"},
        {R"("angle": "30")", [](const TextArea& a) { return a.nAngle == 0; }, "a string is no integer"},
        {R"("fontColor": [255, 0, 0])", [](const TextArea& a) { return a.clrFont == 255u; }, "red in the low byte"},
        {R"("fontColor": [256, 1, 0])", [](const TextArea& a) { return a.clrFont == 256u; }, "low 8 bits each"},
        {R"("fontColor": [255, 0])", [](const TextArea& a) { return a.clrFont == 0u; }, "wrong length"},
        {R"("fontColor": [1, 2, 3, 4])", [](const TextArea& a) { return a.clrFont == 0u; }, "wrong length"},
        {R"("alpha": 0.5)", [](const TextArea& a) { return a.dAlpha == 0.5; }, "real"},
        {R"("alpha": "0.5")", [](const TextArea& a) { return a.dAlpha == 0.0; }, "a string is no real"},
        {R"("useBackClr": 1, "backColor": [0, 0, 255])",
         [](const TextArea& a) { return a.dBackColorAlpha == 1.0 && a.clrBack == 0xFF0000u; }, "alpha defaults to 1"},
        {R"("useBackClr": 0, "backColor": [0, 0, 255], "backColorAlpha": 0.5)",
         [](const TextArea& a) { return a.dBackColorAlpha == 0.0 && a.clrBack == 0u; }, "background colour off"},
        {R"("shadow": 0, "shadowColor": [9, 9, 9])", [](const TextArea& a) { return a.clrShadow == 0u; }, "shadow off"},
        {R"("shadow": 2, "shadowColor": [9, 9, 9])", [](const TextArea& a) { return a.clrShadow == 0x090909u; }, "shadow on"},
        {R"("maxNum": 12)", [](const TextArea& a) { return a.nMaxNum == 12 && a.nFontSize == 0; }, "maxNum alone"},
        {R"("fontName": "Arial", "alignment": "Center", "fontFile": "a.ttf")",
         [](const TextArea& a) {
             return wide(a.szFontName) == "Arial" && wide(a.szAlignment) == "Center" && wide(a.szFontFile) == "a.ttf";
         }, "strings"},
        {R"("fontName": 7)", [](const TextArea& a) { return a.szFontName[0] == 0; }, "a number is no string"},
        {R"("textContent": "\u6587\u5b57\r\nab")", [](const TextArea& a) { return wide(a.szText) == "文字\r\nab"; }, "unicode and CR LF"},
        {R"("motion": 3, "motionTime": 1.5, "delay": 2, "duration": 4, "fadeInTime": 0.25, "fadeOutTime": 0.75)",
         [](const TextArea& a) {
             // These fractions are exact in binary, so comparing with == is sound.
             return a.nMotion == 3 && a.dMotionTime == 1.5 && a.dDelay == 2 && a.dDuration == 4 &&
                    a.dFadeInTime == 0.25 && a.dFadeOutTime == 0.75;
         }, "timing"},
    };
    // Every case gets its own file and control, so no value carries over. A case that cannot be
    // read ends the table, while a wrong value is reported and the rest still run.
    for (const Case& c : cases) {
        Read r(withText(c.members));
        ASSERT_EQ(r.ok, 1) << c.members;
        ASSERT_EQ(r.ctrl.nCount, 1);
        EXPECT_TRUE(c.check(r.area(0))) << c.what << ": " << c.members;
    }
}

TEST(ReadTemplate, FlexRealsAcceptNumbersInStrings)
{
    // Unlike alpha and angle, which refuse strings, the template's width takes the number a string
    // begins with. In "  -1.25e1xyz" the blanks are skipped, -1.25e1 gives -12.5 and the rest is
    // dropped; "1e" has no exponent digits and stays 1. Strings without a number, booleans and
    // arrays give 0.
    const std::pair<const char*, float> cases[] = {
        {"0.5", 0.5f}, {"\"0.5\"", 0.5f}, {"\"  -1.25e1xyz\"", -12.5f}, {"\"+.5\"", 0.5f},
        {"\"abc\"", 0.0f}, {"\"\"", 0.0f}, {"\"1e\"", 1.0f}, {"true", 0.0f}, {"[1]", 0.0f},
    };
    for (const auto& [value, expected] : cases) {
        Read r(std::string(R"({"name":"T","width":)") + value + "}");
        ASSERT_EQ(r.ok, 1) << value;
        EXPECT_FLOAT_EQ(r.ctrl.fWidth, expected) << value;
    }
}

TEST(ReadTemplate, OverlongStringsAreCutAtTheirCapacity)
{
    std::string longText(1500, 'x');
    std::string longFont(100, 'f');
    // U+1F600 needs a surrogate pair; 511 of them fill 1022 units and the next cannot be split.
    std::string emoji;
    for (int i = 0; i < 600; ++i)
        emoji += "\xF0\x9F\x98\x80";
    Read r(withText("\"textContent\":\"" + longText + "\",\"fontName\":\"" + longFont + "\""));
    ASSERT_EQ(r.ok, 1);
    // The u16string constructor stops at the first zero unit, so the sizes count what precedes the
    // terminator: a cut string must still be terminated within its field.
    EXPECT_EQ(std::u16string(r.area(0).szText).size(), 1023u);
    EXPECT_EQ(std::u16string(r.area(0).szFontName).size(), 63u);
    Read e(withText("\"textContent\":\"" + emoji + "\""));
    ASSERT_EQ(e.ok, 1);
    // One unit fewer than the plain text above: the last free unit stays empty, since half a
    // surrogate pair would be invalid UTF-16.
    EXPECT_EQ(std::u16string(e.area(0).szText).size(), 1022u);
}

TEST(ReadTemplate, InvalidUtf8BecomesReplacementCharacters)
{
    // \xC3 opens a two-byte sequence but the closing quote follows it. The quote must still end
    // the string, or fontName would be lost. \xFF and \xFE never occur in UTF-8, and each becomes
    // its own U+FFFD.
    Read r(withText("\"textContent\":\"a\xC3\" , \"fontName\":\"\xFF\xFE\""));
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(std::u16string(r.area(0).szText), u"a\uFFFD");
    EXPECT_EQ(std::u16string(r.area(0).szFontName), u"\uFFFD\uFFFD");
}

TEST(ReadTemplate, TextRectangleIsMappedOntoTheReferenceGrid)
{
    Read r(R"({"name":"T","width":0.5,"height":0.2,"centerX":0.5,"centerY":0.8,
               "text":[{"showRect":[0.1,0.1,0.1,0.1]}],"colorRect":[{"showRect":[0.1,0.2,0.3,0.4]}]})");
    ASSERT_EQ(r.ok, 1);
    const TextArea& text = r.area(1);
    // The template box runs from 0.25 to 0.75 across and from 0.7 to 0.9 down. The text's insets
    // are fractions of that box: left 0.25 + 0.1 * 0.5 = 0.3, times 640 is 192; top 0.7 + 0.1 *
    // 0.2 = 0.72, times 360 is 259.2, cut to 259. The right edge 0.7 gives 448 and the bottom edge
    // 0.88 gives 316.8, cut to 316; both are stored as insets from the far side.
    EXPECT_EQ(text.rtShow[0], static_cast<float>(192 / 640.0));
    EXPECT_EQ(text.rtShow[1], static_cast<float>(259 / 360.0));
    EXPECT_EQ(text.rtShow[2], static_cast<float>(1.0 - 448 / 640.0));
    EXPECT_EQ(text.rtShow[3], static_cast<float>(1.0 - 316 / 360.0));
    EXPECT_NEAR(text.rtShow[0], 0.3, 1e-6);
    // 259 / 360, not the exact 0.72: the cut to whole grid units shows in the result.
    EXPECT_NEAR(text.rtShow[1], 0.719444, 1e-6);
    EXPECT_NEAR(text.rtShow[3], 0.122222, 1e-6);
    const TextArea& rect = r.area(0);
    EXPECT_EQ(rect.rtShow[1], 0.2f) << "colour rectangles are frame fractions";
    EXPECT_EQ(rect.rtShow[3], 0.4f);
}

TEST(ReadTemplate, TextRectangleIsKeptWithoutATemplateBox)
{
    // Width and height are absent and read as 0, so there is no box to map into and the text keeps
    // its fractions.
    Read r(R"({"name":"T","text":[{"showRect":[0.1,0.2,0.3,0.4]}],"image":[{"showRect":[1,2,3]}]})");
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.area(1).rtShow[1], 0.2f);
    EXPECT_EQ(r.area(0).rtShow[0], 0.0f) << "a rectangle of 3 items is not read";
}

TEST(ReadTemplate, BackgroundWithoutStretchAddsAreasOverTheTemplateBox)
{
    Read r(R"({"name":"Lower","width":0.5,"height":0.2,"centerX":0.5,"centerY":0.8,
               "background":{"count":2},"image":[{}],"colorRect":[{}],"text":[{"fontSize":30}]})");
    ASSERT_EQ(r.ok, 1);
    // One image, two background areas, one colour rectangle and one text.
    ASSERT_EQ(r.ctrl.nCount, 5);
    ASSERT_NE(r.ctrl.pBackground, nullptr);
    EXPECT_EQ(r.ctrl.nBgCount, 2);
    EXPECT_EQ(r.ctrl.pBackground->nStretch, 0);
    EXPECT_EQ(wide(r.ctrl.pBackground->szImagePath), r.dir.path() + "/Lower0.png");
    // Index 0 is the listed image; the background areas come after it. Both use the picture
    // numbered 0. Their rectangle is the template box as insets: left 0.5 - 0.25 = 0.25, top 0.8 -
    // 0.1 = 0.7, right 1 - 0.75 = 0.25, bottom 1 - 0.9 = 0.1.
    for (int i : {1, 2}) {
        EXPECT_EQ(r.area(i).nType, kAreaImage);
        EXPECT_EQ(wide(r.area(i).szImagePath), r.dir.path() + "/Lower0.png");
        EXPECT_FLOAT_EQ(r.area(i).rtShow[0], 0.25f);
        EXPECT_FLOAT_EQ(r.area(i).rtShow[1], 0.7f);
        EXPECT_FLOAT_EQ(r.area(i).rtShow[2], 0.25f);
        EXPECT_FLOAT_EQ(r.area(i).rtShow[3], 0.1f);
    }
    EXPECT_EQ(r.area(3).nType, kAreaColorRect);
    EXPECT_EQ(r.area(4).nFontSize, 30);
}

TEST(ReadTemplate, StretchedBackgroundZeroesFontSizesAndKeepsTextRectangles)
{
    Read r(R"({"name":"S","width":0.5,"height":0.2,"centerX":0.5,"centerY":0.8,
               "background":{"count":1,"stretchability":1,"stretchRect":[0.1,0.2,0.3,0.4]},
               "text":[{"fontSize":30,"showRect":[0.1,0.1,0.1,0.1]}]})");
    ASSERT_EQ(r.ok, 1);
    ASSERT_EQ(r.ctrl.nCount, 1) << "no background area";
    ASSERT_NE(r.ctrl.pBackground, nullptr);
    EXPECT_EQ(r.ctrl.pBackground->nStretch, 1);
    EXPECT_EQ(r.ctrl.pBackground->rtStretch[3], 0.4f);
    EXPECT_EQ(r.area(0).nFontSize, 0);
    // The same box and rectangle would give 0.3 if the text were mapped, as it is without a
    // stretched background.
    EXPECT_EQ(r.area(0).rtShow[0], 0.1f);

    Read partial(R"({"name":"S","background":{"count":1,"stretchability":1,"stretchRect":[0.1,0.2,"x",0.4]}})");
    ASSERT_EQ(partial.ok, 1);
    // The third item is a string, so the whole rectangle is refused and the background falls back
    // to the unstretched kind, which brings its area back.
    EXPECT_EQ(partial.ctrl.pBackground->nStretch, 0) << "the stretch rectangle needs 4 numbers";
    EXPECT_EQ(partial.ctrl.nCount, 1);
}

TEST(ReadTemplate, NoBackgroundRecordForCountZeroOrAbsurdCounts)
{
    Read none(R"({"name":"T","background":{"count":0}})");
    ASSERT_EQ(none.ok, 1);
    EXPECT_EQ(none.ctrl.pBackground, nullptr);
    Read huge(R"({"name":"T","background":{"count":2000000000}})");
    EXPECT_EQ(huge.ok, 0) << "an area block that large cannot be allocated";
    // A hundred bytes may not ask for more than 4096 areas, each 7 KB of records before any picture.
    Read most(R"({"name":"T","background":{"count":4095},"text":[{}]})");
    // 4095 background areas and the one text make exactly 4096. The limit holds for the sum, which
    // is why 4096 with the same text fails below.
    EXPECT_EQ(most.ok, 1);
    Read tooMany(R"({"name":"T","background":{"count":4096},"text":[{}]})");
    EXPECT_EQ(tooMany.ok, 0);
}

TEST(ReadTemplate, MediaNamesStayInsideTheTemplateFolder)
{
    // In a raw string the doubled backslash is a JSON escape for a single one, so the third name
    // is sub\pic.png and comes out with a slash. A refused name leaves an empty path but does not
    // fail the read. "ok..png" is kept because its dots are part of a file name, not a step to the
    // parent folder.
    Read r(R"({"name":"T","image":[{"name":"../secret.png"},{"name":"/etc/passwd"},{"name":"sub\\pic.png"},
               {"name":"a/../../b.png"},{"name":"C:\\x.png"},{"name":"ok..png"}]})");
    ASSERT_EQ(r.ok, 1);
    std::string folder = r.dir.path() + "/";
    EXPECT_EQ(wide(r.area(0).szImagePath), "");
    EXPECT_EQ(wide(r.area(1).szImagePath), "");
    EXPECT_EQ(wide(r.area(2).szImagePath), folder + "sub/pic.png");
    EXPECT_EQ(wide(r.area(3).szImagePath), "");
    EXPECT_EQ(wide(r.area(4).szImagePath), "");
    EXPECT_EQ(wide(r.area(5).szImagePath), folder + "ok..png");

    // The template's name becomes part of a path as well: "../up" would lead to "../up0.png",
    // outside the folder.
    Read escaping(R"({"name":"../up","background":{"count":1}})");
    ASSERT_EQ(escaping.ok, 1);
    EXPECT_EQ(wide(escaping.ctrl.pBackground->szImagePath), "") << "the background picture stays inside too";
}

// A link inside the template's folder may lead elsewhere: to a file outside it, or through a folder
// on the way. What lies outside once every link is resolved is refused like an absolute name, with
// a line; a link that stays inside is followed.
TEST(ReadTemplate, MediaLinksThatLeadOutsideTheFolderAreRefused)
{
    TempDir outside, dir;
    const std::string secret = outside.write("secret.png", "a picture the template may not show");
    outside.write("secret0.png", "the same as a background");
    const std::string inside = dir.write("inside.png", "a picture of the template's");
    ASSERT_EQ(symlink(secret.c_str(), (dir.path() + "/file-link.png").c_str()), 0);
    ASSERT_EQ(symlink(outside.path().c_str(), (dir.path() + "/folder-link").c_str()), 0);
    ASSERT_EQ(symlink("inside.png", (dir.path() + "/inside-link.png").c_str()), 0);
    const std::string path = dir.write("t.json", R"({"name":"folder-link/secret","background":{"count":1},
        "video":[{"name":"clip.mp4","thumb":"file-link.png"}],
        "image":[{"name":"folder-link/secret.png"},{"name":"inside-link.png"},{"name":"missing.png"}]})");
    Log log;
    SubtitleCtrl ctrl{};
    ASSERT_EQ(ReadTemplate(&ctrl, toWide(path).c_str()), 1);
    EXPECT_EQ(wide(ctrl.pAreas[0].szThumbPath), "");
    EXPECT_EQ(wide(ctrl.pAreas[1].szImagePath), "");
    EXPECT_EQ(wide(ctrl.pAreas[2].szImagePath), dir.path() + "/inside-link.png");
    EXPECT_EQ(wide(ctrl.pAreas[3].szImagePath), dir.path() + "/missing.png") << "missing is not outside";
    EXPECT_EQ(wide(ctrl.pBackground->szImagePath), "");
    EXPECT_TRUE(log.has("ReadTemplate thumb \"" + dir.path() + "/file-link.png\" leads outside the template folder, to " +
                        secret + ": the media is missing"));
    EXPECT_TRUE(log.has("ReadTemplate background \"" + dir.path() + "/folder-link/secret0.png\" leads outside"));
    FreeTemplateData(&ctrl);
}

TEST(ReadTemplate, ListsThatAreNotArraysAddNothing)
{
    // An object or a number in place of a list adds no area. "video" is a real array, so each of
    // its items counts, whatever its kind.
    Read r(R"({"name":"T","text":{"textContent":"x"},"image":5,"video":[1, "x"]})");
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.ctrl.nCount, 2) << "two video items that are not objects read as empty videos";
    EXPECT_EQ(r.area(0).szVideoPath[0], 0);
}

TEST(ReadTemplate, AbsurdNumbersReadAsDefinedValues)
{
    // Each maps a text rectangle with values far outside any frame; the result must be a rectangle
    // of finite fractions, reached without an undefined conversion (the sanitizer build checks).
    const char* cases[] = {
        R"({"name":"","width":9,"height":5,"text":[{"showRect":[0,0,3,1e8]}]})",
        R"({"name":"","width":1e30,"height":1e30,"text":[{"showRect":[0.1,0.1,0.1,0.1]}]})",
        R"({"name":"","width":0.5,"height":0.5,"text":[{"showRect":[1e30,-1e30,-1e30,1e30]}]})",
        R"({"name":"","width":3e38,"height":3e38,"centerX":-3e38,"centerY":3e38,"text":[{"showRect":[3e38,3e38,-3e38,-3e38]}]})",
        R"({"name":"","width":0.5,"height":0.5,"background":{"count":1},"centerX":3e38,"centerY":-3e38})",
    };
    // In the first case the bottom inset alone is 1e8 * 5 * 360 = 1.8e11 grid units, far beyond a
    // 32-bit int. The last case has no text and puts the background area's rectangle to the same
    // test.
    for (const char* json : cases) {
        Read r(json);
        ASSERT_EQ(r.ok, 1) << json;
        for (int i = 0; i < r.ctrl.nCount; ++i)
            for (float v : r.area(i).rtShow)
                EXPECT_TRUE(std::isfinite(v)) << json;
    }
    // Numbers a float or a double cannot hold are refused like values of the wrong kind.
    Read big(R"({"name":"","width":1e39,"height":"1e39","centerX":1e400,"text":[{"alpha":1e400,"showRect":[1e39,0,0,0]}]})");
    ASSERT_EQ(big.ok, 1);
    // A float ends near 3.4e38, so 1e39 is refused both as a number and inside a string; 1e400 is
    // too large even for a double.
    EXPECT_EQ(big.ctrl.fWidth, 0.0f);
    EXPECT_EQ(big.ctrl.fHeight, 0.0f);
    EXPECT_EQ(big.ctrl.fCenterX, 0.0f);
    EXPECT_EQ(big.area(0).dAlpha, 0.0);
    EXPECT_EQ(big.area(0).rtShow[0], 0.0f);
}

TEST(ReadTemplate, OverlongMediaNamesMakeTheMediaMissing)
{
    // The variable names count the extension: 255 + 4 for ".png" is 259, the longest name
    // accepted, and 256 + 4 is 260.
    const std::string name259(255, 'n'), name260(256, 'n');
    Log log;
    Read r(R"({"name":"T","image":[{"name":")" + name259 + R"(.png"},{"name":")" + name260 + R"(.png"}],
               "video":[{"name":")" + name260 + R"(.mp4","thumb":"t.png"}]})");
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(wide(r.area(0).szVideoPath), "") << "never a cut path naming another file";
    // Only the overlong name is dropped; the thumbnail of the same video keeps its path.
    EXPECT_EQ(wide(r.area(0).szThumbPath), r.dir.path() + "/t.png");
    EXPECT_EQ(wide(r.area(1).szImagePath), r.dir.path() + "/" + name259 + ".png");
    EXPECT_EQ(wide(r.area(2).szImagePath), "");
    EXPECT_TRUE(log.has("ReadTemplate media name is 260 units, longer than 259: the media is missing"));

    // The background picture's path (folder, name, "0.png") has a field of 260 units.
    Read bg(R"({"name":")" + std::string(250, 'b') + R"(","background":{"count":1}})");
    // With a folder of 21 characters, such as /tmp/qvtx-test-XXXXXX, the path has 21 + 1 + 250 + 5
    // = 277 units. The template still reads, and both the record and its area are left without a
    // picture.
    ASSERT_EQ(bg.ok, 1);
    EXPECT_EQ(wide(bg.ctrl.pBackground->szImagePath), "");
    EXPECT_EQ(wide(bg.area(0).szImagePath), "");
    EXPECT_TRUE(log.has("ReadTemplate background path is"));
}

TEST(ReadTemplate, EscapedNulInAStringBecomesAReplacementCharacter)
{
    Log log;
    Read r(withText(R"("textContent":"ab\u0000cd","fontName":"x\\u0000")"));
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(std::u16string(r.area(0).szText), u"ab\uFFFDcd") << "the rest of the text is kept";
    EXPECT_EQ(std::u16string(r.area(0).szFontName), u"x\\u0000") << "an escaped backslash is no escape";
    EXPECT_TRUE(log.has("ReadTemplate \\u0000 in a string is read as U+FFFD"));
}

// Whether reading `path` fails with the log line "ReadTemplate cannot read PATH: REASON".
bool FailsWithReason(const std::string& path, const std::string& reason)
{
    Log log;
    SubtitleCtrl ctrl{};
    // The left side of && runs first, so the log is searched only after the read has failed.
    return ReadTemplate(&ctrl, toWide(path).c_str()) == 0 && log.has("ReadTemplate cannot read " + path + ": " + reason);
}

TEST(ReadTemplate, UnreadableTemplatesLogTheSystemsReason)
{
    TempDir dir;
    EXPECT_TRUE(FailsWithReason(dir.path() + "/missing.json", "No such file or directory"));
    EXPECT_TRUE(FailsWithReason(dir.path(), "not a file"));

    // A file the reader may not open; root may open anything, so a child process gives up root first.
    const std::string locked = dir.write("locked.json", R"({"name":"T"})");
    // Deleting a file depends on the folder's permissions, not the file's, so the TempDir can
    // still remove it.
    chmod(locked.c_str(), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because a process that has given up root's user id may no longer
        // change its group. Exit code 2 tells a failed switch apart from a failed check, which is
        // 1.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        // The child's verdict can reach the parent only through its exit status. _exit also skips
        // destructors and exit handlers, so the child neither removes the folder the parent still
        // owns nor runs the test program's shutdown.
        _exit(FailsWithReason(locked, "Permission denied") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The message prints the raw wait status, where the exit code sits one byte up: 256 means the
    // check failed and 512 that root could not be given up.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// What is no regular file is refused without being opened for reading in earnest: a FIFO would
// block the host until a writer came, a device would never end. A file beyond the size limit is
// refused before it is read.
TEST(ReadTemplate, OnlyRegularFilesWithinTheSizeLimitAreRead)
{
    TempDir dir;
    const std::string fifo = dir.path() + "/fifo.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // In a child that an alarm ends, so that a reader that blocks fails the test instead of hanging it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(5);
        _exit(FailsWithReason(fifo, "not a file") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(FailsWithReason("/dev/zero", "not a file"));

    const std::string large = dir.write("large.json", R"({"name":"T"})");
    ASSERT_EQ(truncate(large.c_str(), QVTX_MAX_TEMPLATE_BYTES + 1), 0);
    EXPECT_TRUE(FailsWithReason(large, "larger than 4194304 bytes"));
    ASSERT_EQ(truncate(large.c_str(), 1 << 20), 0);
    SubtitleCtrl ctrl{};
    EXPECT_EQ(ReadTemplate(&ctrl, toWide(large).c_str()), 1) << "a megabyte of trailing zeros is read";
    FreeTemplateData(&ctrl);
}
