// qvtx export and qvtx play as a person runs them: files written, JSON lines, exit status.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

using qvtx::test::TempDir;

namespace {

using qvtx::test::pngSize;
using qvtx::test::runQvtx;
using qvtx::test::ToolRun;

// The tests below rely on its four areas: area 0 is the video, and areas 1 to 3 are exported as
// pictures.
const std::string kMedia = std::string(QVTX_SOURCE_DIR) + "/examples/media/media.json";

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(QvtxExport, WritesEveryAreaAndNamesTheVideo)
{
    TempDir dir;
    // The same template is exported twice, once at the default size and once for a wider video, so
    // the sizes can be compared without fixed numbers for each area.
    ToolRun screen = runQvtx("export " + kMedia + " -o " + dir.path() + "/screen");
    ASSERT_EQ(screen.status, 0) << screen.out;
    ToolRun scaled = runQvtx("export " + kMedia + " -o " + dir.path() + "/scaled --width 2560");
    ASSERT_EQ(scaled.status, 0) << scaled.out;
    EXPECT_TRUE(Has(scaled.out, "area 0: video ")) << scaled.out;
    EXPECT_TRUE(Has(scaled.out, "clip.mp4")) << scaled.out;
    // The video area is only named in the output. No picture is written for it, so the loop starts
    // at 1.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/scaled/area-0.png"));
    for (int i = 1; i <= 3; ++i) {
        std::string name = "/area-" + std::to_string(i) + ".png";
        auto [sw, sh] = pngSize(dir.path() + "/screen" + name);
        auto [w, h] = pngSize(dir.path() + "/scaled" + name);
        // Eight pixels of each side are the margin for the handles, 4 at either edge. A picture no
        // larger than that would have no box to compare.
        ASSERT_GT(sw, 8) << name;
        // The default 1280-wide frame exported for a 2560-wide one: the box doubles, the handles stay.
        EXPECT_NEAR(w - 8, 2 * (sw - 8), 2) << name;
        // With a side of 108 pixels on screen the box is 100, so the export should be 208 long.
        // Two pixels are allowed for rounding.
        EXPECT_NEAR(h - 8, 2 * (sh - 8), 2) << name;
    }
}

TEST(QvtxExport, BadArgumentsGiveStatusTwo)
{
    TempDir dir;
    // A plain file, passed as the -o folder in one of the cases.
    std::string file = dir.write("file.txt", "x");
    // The second string is only a part of the message, enough to tell which check refused the
    // arguments.
    const std::pair<std::string, std::string> cases[] = {
        {"export " + kMedia, "-o DIR"},
        {"export -o " + dir.path(), "export takes one argument, TEMPLATE"},
        {"export " + kMedia + " -o " + file, "not a folder"},
        {"export /no/such.json -o " + dir.path(), "cannot read template"},
        {"export " + kMedia + " -o " + dir.path() + " --width 0", "--width"},
    };
    for (const auto& [args, message] : cases) {
        ToolRun run = runQvtx(args);
        EXPECT_EQ(run.status, 2) << args;
        // The error text is looked for in out, where runQvtx puts it. Tests that need the two
        // streams separately use runQvtxApart.
        EXPECT_TRUE(Has(run.out, message)) << args << ": " << run.out;
    }
}

TEST(QvtxPlay, PrintsCallsAndCallbacksAsJsonLines)
{
    TempDir dir;
    // In a raw string the \r\n of the text update reaches the tool as four characters, and the
    // tool turns them into a line break. The comment line and the blank line must be passed over
    // without stopping the session.
    std::string script = dir.write("session.txt", R"(# a host session
call TextWndGetWindowCount
call TextWndUpdateText 3 "Two\r\nlines"
call TextWndSetShowRect 1 0.25 0.5 0.75 0.75
call TextWndGetShowRect 1
call TextWndUpdateTextParam 3 fontSize=30 alignment=right bold=1 alpha=0.5 fontColor=#FF8000
call TextWndGetTextParam 3
call TextWndUpdateAngle 3 30
call TextWndGetAngle 3
call TextWndSaveImage2 3 out.png 1920 1080
call TextWndSaveImage 0 video.png
wait 250
shot screen

state
)");
    ToolRun run = runQvtx("play " + kMedia + " " + script + " -o " + dir.path() + "/out");
    ASSERT_EQ(run.status, 0) << run.out;
    // Parts of the output in the order they must appear. The change event of a text update comes
    // before the line with the call's own result. The colour #FF8000 is reported as 33023, which
    // is 0x0080FF, because red sits in the lowest byte: 128 * 256 + 255. Saving the video area
    // answers with the path of the clip.
    const char* expected[] = {
        R"({"call":"TextWndGetWindowCount","result":4})",
        R"({"event":"change","index":3,"kind":0,"left":)",
        R"({"call":"TextWndUpdateText","index":3,"result":1})",
        R"({"call":"TextWndGetShowRect","index":1,"result":1,"left":0.25,"top":0.5,"right":0.75,"bottom":0.75})",
        R"({"call":"TextWndUpdateTextParam","index":3,"result":1})",
        R"("szText":"Two\r\nlines")",
        R"("nFontSize":30,"clrFont":33023,"dAlpha":0.5,)",
        R"("bBold":1,)",
        R"("nAlignment":2,)",
        R"({"call":"TextWndGetAngle","index":3,"result":30})",
        R"({"call":"TextWndSaveImage2","index":3,"result":1,"path":")",
        R"(clip.mp4"})",
        R"({"shot":"screen","file":")",
        R"("nCount":4,)",
    };
    // Each search starts where the last part was found, so a part that is there but too early
    // counts as missing. Several parts may lie on the same line.
    std::size_t at = 0;
    for (const char* part : expected) {
        std::size_t found = run.out.find(part, at);
        // An ASSERT, because going on would start the next search at npos and report the remaining
        // parts as missing too.
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << part << "\n" << run.out;
        at = found;
    }
    // The script gave the bare name out.png, which lands in the -o folder.
    EXPECT_GT(pngSize(dir.path() + "/out/out.png").first, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/out/video.png"));
    // A shot takes the client area and not a single box, and its file is the given name with .png
    // added.
    EXPECT_EQ(pngSize(dir.path() + "/out/screen.png"), std::make_pair(1280, 720)) << "the host's client area";
}

TEST(QvtxPlay, BadLinesStopWithTheirLineNumber)
{
    TempDir dir;
    const std::pair<std::string, std::string> cases[] = {
        {"call TextWndFrobnicate 0", ":1: unknown export 'TextWndFrobnicate'"},
        {"# fine\ncall TextWndSetScale 3", ":2: TextWndSetScale takes an index and a scale"},
        {"call TextWndSetScale x 1.5", ":1: the area index must be a whole number"},
        {"call TextWndUpdateTextParam 3 size=4", ":1: TextWndUpdateTextParam has no field 'size'"},
        {"call TextWndUpdateText 3 \"open", ":1: unterminated quoted text"},
        {"\n\nmove 10", ":3: move takes X Y"},
        {"click 1 2 ctrl", ":1: click takes X Y, and shift to hold Shift"},
        {"key F13", ":1: key takes LEFT, RIGHT, UP, DOWN, ENTER, BACKSPACE, ESCAPE, A to Z"},
        {"key A alt", ":1: key takes ctrl or shift after the key"},
        {"char 0", ":1: char takes a code from 1 to 0x10FFFF"},
        {"drag 1 2 3", ":1: drag takes X1 Y1 X2 Y2"},
        {"veto maybe", ":1: veto takes on or off"},
        {"hostmouse off", ":1: the host's mouse callback stays once registered"},
        {"dance", ":1: unknown command 'dance'"},
        {"wait -5", ":1: wait takes a time of 0 or more"},
        {"wait 2147483647", ":1: wait takes at most 3600000 milliseconds (an hour)"},
        {"shot", ":1: shot takes a name"},
        {"shot ../..", ":1: '../..' is not a file name inside the -o folder"},
        {"shot /tmp/escape", ":1: '/tmp/escape' is not a file name inside the -o folder"},
        {"shot ..", ":1: '..' is not a file name inside the -o folder"},
        {"call TextWndSaveImage 3 ../up.png", ":1: '../up.png' leaves the -o folder"},
        {"call TextWndSaveImage2 3 sub/../../up.png 1920 1080", ":1: 'sub/../../up.png' leaves the -o folder"},
        {"clipboard", ":1: clipboard takes a text"},
        {"compose \"x\" 0 1", ":1: compose takes a text, and its caret, and the start and length of its segment"},
        {"compose \"x\" end", ":1: the caret must be a whole number, not 'end'"},
        {"commit a b", ":1: commit takes nothing, or the text to commit"},
        {"cancel now", ":1: cancel takes nothing"},
    };
    for (const auto& [lines, message] : cases) {
        std::string script = dir.write("bad.txt", lines + "\n");
        ToolRun run = runQvtx("play " + kMedia + " " + script + " -o " + dir.path() + "/out");
        EXPECT_EQ(run.status, 2) << lines;
        EXPECT_TRUE(Has(run.out, message)) << lines << ": " << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/up.png"));
    // What is no script: nothing missing, a folder or a device that never ends runs as an empty one.
    for (const std::string& path : {dir.path() + "/none.txt", dir.path(), std::string("/dev/zero")}) {
        ToolRun run = runQvtx("play " + kMedia + " " + path + " -o " + dir.path());
        EXPECT_EQ(run.status, 2) << path;
        EXPECT_TRUE(Has(run.out, "cannot read script " + path + ": ")) << run.out;
    }
}

// Drags between any two points on the screen, the farthest too: the moves between them are worked
// out without overflowing (the sanitizer build stops at an overflow).
TEST(QvtxPlay, ADragAcrossTheWholeCoordinateRangeRuns)
{
    TempDir dir;
    std::string script = dir.write("far.play", "drag -2147483648 0 2147483647 0 3\ndrag 2147483647 -2147483648 -2147483648 2147483647\n");
    ToolRun run = runQvtx("play " + kMedia + " " + script + " -o " + dir.path());
    EXPECT_EQ(run.status, 0) << run.out;
}

// A scripted session with the mouse and the keyboard on the title example (its box at 178, 272).
TEST(QvtxPlay, InputLinesDriveTheBoxes)
{
    TempDir dir;
    const std::string title = std::string(QVTX_SOURCE_DIR) + "/examples/title/title.json";
    // The order matters: the veto covers the first drag only, and the host's mouse callback is
    // registered before the second one. The typed text goes in after the double click has opened
    // the box for editing, and the state line comes last so that it shows the result of all the
    // others.
    std::string script = dir.write("s.play", R"(veto on
drag 600 350 700 400 4
veto off
wait 400
hostmouse on
drag 600 350 650 360 2
wait 400
dblclick 650 360
type "A\ud83d\ude00"
char 37
key BACKSPACE
key LEFT
hostmove 40 30
wait 10
state
)");
    ToolRun run = runQvtx("play " + title + " " + script + " -o " + dir.path());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "{\"event\":\"cursor\",\"id\":32646}")) << "the size-all cursor over the body";
    EXPECT_TRUE(Has(run.out, "{\"event\":\"change\",\"index\":0,\"kind\":1,")) << "moves are asked for";
    // The hook took the press, so the window reports only the release.
    EXPECT_TRUE(Has(run.out, "{\"event\":\"mouse\",\"index\":0,\"kind\":1,\"x\":650,\"y\":360}"))
        << "the host's mouse callback";
    EXPECT_TRUE(Has(run.out, "\"text\":\"The LonA\xF0\x9F\x98\x80%g Summer\"}"))
        << "a pair typed whole, then the percent sign";
    // The host window keeps its size when it moves: 40 + 1280 = 1320 and 30 + 720 = 750.
    EXPECT_TRUE(Has(run.out, "\"host\":[40,30,1320,750],\"focus\":0")) << run.out;
    // The vetoed drag left the box; the second moved it 10 down, and the host 30 more.
    EXPECT_TRUE(Has(run.out, "\"m_nOffsetY\":282,")) << run.out;
    // Moving the host must not end the editing that the double click began.
    EXPECT_TRUE(Has(run.out, "\"m_bEditing\":1,\"m_bFixed\":0,\"m_nCaretPos\":")) << run.out;
}

// `clipboard` sets the library's clipboard as a host does, and `state` shows what it holds.
TEST(QvtxPlay, TheClipboardIsSetAndShownInState)
{
    TempDir dir;
    const std::string title = std::string(QVTX_SOURCE_DIR) + "/examples/title/title.json";
    std::string script = dir.write("s.play", "state\nclipboard \"two\\r\\nlines \u00E9\"\nstate\n");
    ToolRun run = runQvtx("play " + title + " " + script + " -o " + dir.path());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "\"clipboard\":\"\"}\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "{\"clipboard\":\"two\\r\\nlines \u00E9\",\"result\":1}")) << run.out;
    EXPECT_TRUE(Has(run.out, "\"clipboard\":\"two\\r\\nlines \u00E9\"}\n")) << run.out;
}

// The copy-and-paste example: a word selected by a double click, copied, pasted twice and the
// second paste undone, each change of the text heard once; then Shift+click and Ctrl+X.
TEST(QvtxPlay, AWordIsCopiedPastedAndThePasteUndone)
{
    TempDir dir;
    const std::string examples = std::string(QVTX_SOURCE_DIR) + "/examples/lower-third/";
    std::ifstream example(examples + "copy-paste.play");
    std::stringstream lines;
    lines << example.rdbuf() << "key HOME\nclick 560 570 shift\nkey X ctrl\nstate\n";
    std::string script = dir.write("s.play", lines.str());
    ToolRun run = runQvtx("play " + examples + "lower-third.json " + script + " -o " + dir.path());
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> texts;
    for (std::size_t at = run.out.find("{\"event\":\"textChange\""); at != std::string::npos;
         at = run.out.find("{\"event\":\"textChange\"", at + 1))
        texts.push_back(run.out.substr(at, run.out.find('}', at) - at + 1));
    const std::string i = "{\"event\":\"textChange\",\"index\":0,\"text\":";
    EXPECT_EQ(texts, (std::vector<std::string>{i + "\"Mara Lindqvist \"}", i + "\"Mara Lindqvist Mara\"}",
                                               i + "\"Mara Lindqvist MaraMara\"}", i + "\"Mara Lindqvist Mara\"}",
                                               i + "\"ara\"}"}))
        << run.out;
    EXPECT_TRUE(Has(run.out, "\"clipboard\":\"Mara\"}\n")) << "the copy, in the first state";
    // Home put the caret at the start; Shift+click at x = 560 took the selection to index 16, and
    // Ctrl+X cut that.
    EXPECT_TRUE(Has(run.out, "\"clipboard\":\"Mara Lindqvist M\"}\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "\"m_nCaretPos\":0,")) << run.out;
    for (const char* shot : {"selected", "pasted"})
        EXPECT_EQ(pngSize(dir.path() + "/" + shot + ".png"), std::make_pair(1280, 720)) << shot;
}

// Script text goes through the library's checked conversion: bytes that are no UTF-8 and a half of a
// surrogate pair without its other half each become U+FFFD.
TEST(QvtxPlay, IllFormedTextBecomesReplacementCharacters)
{
    TempDir dir;
    const std::string title = std::string(QVTX_SOURCE_DIR) + "/examples/title/title.json";
    std::string script = dir.write("s.play", "call TextWndUpdateText 0 \"a\xFF\xC0" "b\\ud83d\"\nstate\n");
    ToolRun run = runQvtx("play " + title + " " + script + " -o " + dir.path());
    ASSERT_EQ(run.status, 0) << run.out;
    // Four bad pieces of input would be easy to miscount: FF and C0 give one U+FFFD each before
    // the b, and the lone half gives one after it. EF BF BD is that character in UTF-8.
    EXPECT_TRUE(Has(run.out, "\"szText\":\"a\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD\"")) << run.out;
}

// The bubble example's script: the background window grows with its text and stays in the frame.
TEST(QvtxPlay, BubbleGrowsWithItsText)
{
    TempDir dir;
    const std::string examples = std::string(QVTX_SOURCE_DIR) + "/examples/bubble/";
    ToolRun run = runQvtx("play " + examples + "bubble.json " + examples + "grow.play -o " + dir.path());
    ASSERT_EQ(run.status, 0) << run.out;
    // The shots keep the size of the client area however far the bubble grows, so the growth
    // itself is measured from the events below.
    for (const char* shot : {"before", "longer", "two-lines", "wrapped"})
        EXPECT_EQ(pngSize(dir.path() + "/" + shot + ".png"), std::make_pair(1280, 720)) << shot;
    EXPECT_GT(pngSize(dir.path() + "/two-lines-1920.png").first, 8);

    // Each text update reports the box's edges; each is wider than the one before, within the frame.
    std::vector<std::pair<double, double>> edges;
    std::size_t at = 0;
    while ((at = run.out.find("\"event\":\"change\"", at)) != std::string::npos) {
        // The edges are looked for from the event onwards, so each event must carry both. The 7
        // and 8 added below are the lengths of the two quoted names with their colons, and atof
        // stops at the comma after the number.
        const std::size_t left = run.out.find("\"left\":", at), right = run.out.find("\"right\":", at);
        edges.emplace_back(std::atof(run.out.c_str() + left + 7), std::atof(run.out.c_str() + right + 8));
        // One step past the match, or the next search would find the same event again.
        ++at;
    }
    // This also makes sure that there is a last element for the checks at the end.
    ASSERT_EQ(edges.size(), 3u) << run.out;
    for (std::size_t i = 1; i < edges.size(); ++i)
        EXPECT_GT(edges[i].second - edges[i].first, edges[i - 1].second - edges[i - 1].first) << i;
    // The last box is as wide as the frame; only its handle margin of 4 pixels lies outside.
    EXPECT_GE(edges.back().first, -5.0 / 1280);
    // Edges are fractions of the 1280-pixel frame. Five pixels, about 0.004, leave one pixel of
    // play beyond the handle margin.
    EXPECT_LE(edges.back().second, 1 + 5.0 / 1280);
}

TEST(QvtxExport, ABoxAboveTheLimitIsWrittenAtScreenSizeWithAWarning)
{
    TempDir dir;
    const std::string multiline = std::string(QVTX_SOURCE_DIR) + "/examples/multiline/multiline.json";
    // A 20000-wide video scales the 1280-wide preview by 15.6: the texts would pass 3840 pixels.
    qvtx::test::ToolRun run = qvtx::test::runQvtxApart("export " + multiline + " -o " + dir.path() + " --width 20000");
    // A box above the limit is a warning and not a failure: the export goes on and ends with
    // status 0.
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> warnings = qvtx::test::lines(run.err);
    ASSERT_EQ(warnings.size(), 3u) << run.err;
    // Group 1 is the area, 2 and 3 are the size it would have had, and 4 and 5 are the size that
    // was written.
    const std::regex pattern("qvtx: warning: area ([0-9]+) would be ([0-9]+) x ([0-9]+) for a 20000-wide video, above "
                             "the library's limit of 3840 pixels a side; it was written at screen size, ([0-9]+) x "
                             "([0-9]+)");
    for (const std::string& w : warnings) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(w, m, pattern)) << w;
        // One side above the limit is enough for the warning, hence the larger of the two.
        EXPECT_GT(std::max(std::stoi(m[2]), std::stoi(m[3])), 3840) << w;
        auto written = pngSize(dir.path() + "/area-" + m[1].str() + ".png");
        // The size in the warning must be that of the file on disk.
        EXPECT_EQ(written, std::make_pair(std::stoi(m[4]), std::stoi(m[5]))) << w;
    }
    EXPECT_EQ(run.err.find("area 0 "), std::string::npos) << "the badge fits and gets no warning";
    // Wider than the whole 1280-pixel frame, so the badge was scaled up and not written at screen
    // size.
    EXPECT_GT(pngSize(dir.path() + "/area-0.png").first, 2000);
}
