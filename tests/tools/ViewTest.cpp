// qvtx view on a real X server (Xvfb), driven through the X input path by xdotool as a person
// would drive it: the window shows what render writes, a drag moves a box, a double click and typed
// text edit it, Ctrl+S exports, Ctrl+Q ends, Ctrl+V takes what another client put on the X
// clipboard (xclip), and a real input method (fcitx5 with its Hangul engine) composes on the spot.
// Screenshots are taken with ImageMagick's import.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qvtx::test::Child;
using qvtx::test::JsonLines;
using qvtx::test::Picture;
using qvtx::test::readFile;
using qvtx::test::TempDir;
using qvtx::test::XDisplay;
using qvtx::test::Box;
using qvtx::test::differences;
using qvtx::test::whitePixels;

const std::string kTemplate = std::string(QVTX_SOURCE_DIR) + "/examples/lower-third/lower-third.json";
const std::string kFrame = std::string(QVTX_SOURCE_DIR) + "/examples/frames/harbour.png";
constexpr int kHostWidth = 960, kHostHeight = 540;
// Where the test puts the viewer window on the X screen.
constexpr int kWindowX = 100, kWindowY = 60;
constexpr auto kPatience = qvtx::test::kXPatience;

std::string str(const cJSON* json, const char* key)
{
    return qvtx::test::jsonString(json, key);
}

double num(const cJSON* json, const char* key)
{
    return qvtx::test::jsonNumber(json, key);
}

auto event(const std::string& name, int index = -1)
{
    return qvtx::test::hostEvent(name, index);
}

auto hostAt(int left, int top, int width, int height)
{
    return [=](const cJSON* j) {
        return str(j, "view") == "host" && num(j, "left") == left && num(j, "top") == top &&
               num(j, "width") == width && num(j, "height") == height;
    };
}

Picture load(const std::string& path)
{
    Picture p;
    qvtx::test::LoadPicture(path, p);
    return p;
}

// The window rectangle of an area, relative to the host window, as qvtx inspect reports it.
Box windowOf(int index)
{
    return qvtx::test::inspectedWindow(kTemplate, kHostWidth, kHostHeight, index);
}

class QvtxView : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = display_.start();
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }

    void TearDown() override { viewer_.reset(); }

    int x(const std::string& command, const std::string& output = "") { return display_.run(command, output); }
    std::string xOutput(const std::string& command) { return display_.output(command); }
    Picture screenshot(const std::string& name)
    {
        Picture shot = display_.screenshot(name);
        EXPECT_GT(shot.width, 0) << "no screenshot " << name << ": " << display_.log();
        return shot;
    }

    // Starts the viewer on the lower third over the harbour, with `more` arguments and `env` added;
    // its JSON lines go to viewOut().
    bool startViewer(const std::vector<std::string>& more = {}, std::vector<std::string> env = {})
    {
        std::vector<std::string> argv{std::string(QVTX_BINARY_DIR) + "/qvtx", "view", kTemplate, "--host", "960x540",
                                      "--frame", kFrame};
        argv.insert(argv.end(), more.begin(), more.end());
        env.push_back("DISPLAY=" + display());
        viewer_ = std::make_unique<Child>();
        return viewer_->start(argv, env, viewOut(), dir_.path() + "/view.err");
    }
    std::string viewOut() const { return dir_.path() + "/view.out"; }
    std::string viewErr() const { return readFile(dir_.path() + "/view.err"); }

    // Moves the viewer's window to (kWindowX, kWindowY) and waits until the host window is there;
    // returns the window's id.
    std::string placeWindow(JsonLines& lines)
    {
        std::string id = xOutput("xdotool search --sync --name '^qvtx view '");
        id = id.substr(0, id.find('\n'));
        EXPECT_FALSE(id.empty()) << display_.log();
        EXPECT_EQ(x("xdotool windowmove " + id + " " + std::to_string(kWindowX) + " " + std::to_string(kWindowY)), 0);
        EXPECT_TRUE(lines.waitFor(hostAt(kWindowX, kWindowY, kHostWidth, kHostHeight))) << lines.text();
        return id;
    }

    // Starts the viewer, places its window, double-clicks the middle of the area window `box` to
    // edit it and presses `keys` (xdotool's words); false, with a failure, when any step fails.
    bool editInViewer(JsonLines& lines, const Box& box, const std::string& keys)
    {
        if (box.right - box.left <= 100) {
            ADD_FAILURE() << "qvtx inspect gave no window for the area";
            return false;
        }
        if (!startViewer())
            return false;
        if (!lines.waitFor([](const cJSON* j) { return str(j, "view") == "host"; })) {
            ADD_FAILURE() << "the viewer showed nothing: " << viewErr();
            return false;
        }
        placeWindow(lines);
        const int editX = kWindowX + (box.left + box.right) / 2, editY = kWindowY + (box.top + box.bottom) / 2;
        return !HasFailure() && x("xdotool mousemove " + std::to_string(editX) + " " + std::to_string(editY) +
                                  " sleep 0.2 click --repeat 2 --delay 80 1 sleep 0.3 " + keys) == 0;
    }
    // Ctrl+Q ends the viewer, with status 0.
    void quitViewer()
    {
        ASSERT_EQ(x("xdotool key ctrl+q"), 0);
        EXPECT_EQ(viewer_->waitFor(kPatience), 0) << viewErr();
        viewer_.reset();
    }

    TempDir dir_;
    XDisplay display_{dir_.path()};
    std::unique_ptr<Child> viewer_;
    const std::string& display() const { return display_.name(); }
};

TEST_F(QvtxView, ABoxIsDraggedAndEditedWithTheRealMouseAndKeyboard)
{
    const Box box = windowOf(0), caption = windowOf(1);
    ASSERT_GT(box.right - box.left, 100) << "qvtx inspect gave no window for area 0";
    std::string reference = dir_.path() + "/reference.png";
    ASSERT_EQ(qvtx::test::runQvtx("render " + kTemplate + " --frame " + kFrame + " --host 960x540 -o " + reference).status, 0);
    Picture rendered = load(reference);

    std::string exported = dir_.path() + "/exported";
    ASSERT_TRUE(startViewer({"--export", exported}));
    JsonLines lines(viewOut());
    ASSERT_TRUE(lines.waitFor([](const cJSON* j) { return str(j, "view") == "host"; }))
        << "the viewer showed nothing: " << viewErr();

    // Moving the viewer window moves the host window; the boxes follow it, and the window shows
    // exactly what render writes.
    const std::string id = placeWindow(lines);
    ASSERT_FALSE(HasFailure());
    int differing = 0;
    for (auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
        differing = differences(screenshot("placed"), rendered, kWindowX, kWindowY);
        if (differing == 0)
            break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(differing, 0) << "pixels of the viewer that differ from qvtx render";

    // Drag the box by its body: press, moves, release.
    const int dx = 120, dy = -150;
    const int grabX = kWindowX + (box.left + box.right) / 2, grabY = kWindowY + (box.top + box.bottom) / 2;
    std::string drag = "xdotool mousemove " + std::to_string(grabX) + " " + std::to_string(grabY) +
                       " sleep 0.2 mousedown 1 sleep 0.1";
    for (int step = 1; step <= 6; ++step)
        drag += " mousemove " + std::to_string(grabX + dx * step / 6) + " " + std::to_string(grabY + dy * step / 6) +
                " sleep 0.05";
    ASSERT_EQ(x(drag + " sleep 0.1 mouseup 1 sleep 0.2"), 0);
    const cJSON* moved = lines.waitFor([&](const cJSON* j) {
        return event("change", 0)(j) && num(j, "kind") == 1 &&
               std::abs(num(j, "left") * kHostWidth - (box.left + dx)) < 1.5;
    });
    ASSERT_TRUE(moved) << "no move request for the dragged place:\n" << lines.text();
    EXPECT_NEAR(num(moved, "top") * kHostHeight, box.top + dy, 1.5);
    EXPECT_TRUE(lines.waitFor([](const cJSON* j) { return event("cursor")(j) && num(j, "id") == 32646; }))
        << "the move cursor was never shown over the selected box:\n" << lines.text();

    // Double-click into "Mara", type (non-ASCII too), and take back the last character.
    const int editX = grabX + dx - (box.right - box.left) / 2 + 40, editY = grabY + dy;
    ASSERT_EQ(x("xdotool mousemove " + std::to_string(editX) + " " + std::to_string(editY) +
                " sleep 0.2 click --repeat 2 --delay 80 1 sleep 0.3"),
              0);
    ASSERT_EQ(x("xdotool type --delay 60 'Hé中!'"), 0);
    ASSERT_EQ(x("xdotool key BackSpace"), 0);
    const cJSON* edited = lines.waitFor([](const cJSON* j) {
        std::string text = str(j, "text");
        return event("textChange", 0)(j) && text.find("Hé中") != std::string::npos && text.find('!') == std::string::npos;
    });
    ASSERT_TRUE(edited) << "the typed text never arrived:\n" << lines.text();
    std::string text = str(edited, "text");
    text.erase(text.find("Hé中"), std::strlen("Hé中"));
    EXPECT_EQ(text, "Mara Lindqvist");

    // The screen: the box's text has left its old place and shows at the new one.
    Picture shot = screenshot("edited");
    EXPECT_GT(whitePixels(rendered, box, 0, 0), 500);
    EXPECT_EQ(whitePixels(shot, box, kWindowX, kWindowY), 0);
    EXPECT_GT(whitePixels(shot, box, kWindowX + dx, kWindowY + dy), 500);

    // The picture for the README.
    x("import -window " + id + " " + std::string(QVTX_BINARY_DIR) + "/view-test.png");

    // Ctrl+S: every area for a video 1920 wide, twice the 960-wide preview.
    ASSERT_EQ(x("xdotool key ctrl+s"), 0);
    ASSERT_TRUE(lines.waitFor([](const cJSON* j) { return cJSON_GetObjectItem(j, "export") && num(j, "export") == 1; }))
        << lines.text();
    auto [w, h] = qvtx::test::pngSize(exported + "/area-1.png");
    EXPECT_NEAR(w - 8, 2 * (caption.right - caption.left - 8), 3);
    EXPECT_NEAR(h - 8, 2 * (caption.bottom - caption.top - 8), 3);
    EXPECT_GT(qvtx::test::pngSize(exported + "/area-0.png").first, 2 * (box.right - box.left));

    // A bigger viewer window makes a bigger host window; the boxes grow with its video frame.
    ASSERT_EQ(x("xdotool windowsize " + id + " 1280 720"), 0);
    ASSERT_TRUE(lines.waitFor(hostAt(kWindowX, kWindowY, 1280, 720))) << lines.text();
    const Box grown{(box.left + dx) * 4 / 3, (box.top + dy) * 4 / 3, (box.right + dx) * 4 / 3 + 40,
                    (box.bottom + dy) * 4 / 3};
    int before = whitePixels(shot, box, kWindowX + dx, kWindowY + dy), after = 0;
    for (auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
        after = whitePixels(screenshot("grown"), grown, kWindowX, kWindowY);
        if (after > before * 3 / 2)
            break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GT(after, before * 3 / 2);

    ASSERT_EQ(x("xdotool key ctrl+q"), 0);
    EXPECT_EQ(viewer_->waitFor(kPatience), 0) << viewErr();
    viewer_.reset();
}

// Ctrl+V in a box being edited takes the text another client holds on the X CLIPBOARD into the
// library's clipboard, before the library sees the key.
TEST_F(QvtxView, CtrlVTakesTheTextOfTheXClipboard)
{
    if (!qvtx::test::onPath("xclip"))
        GTEST_SKIP() << "xclip is not installed (scripts/setup installs it)";
    // xclip holds "Grüße, 世界" (9 UTF-16 units) and hands it over once.
    const std::string copied = dir_.path() + "/copied.txt";
    {
        std::ofstream file(copied, std::ios::binary);
        file << "Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C";
    }
    ASSERT_EQ(x("xclip -selection clipboard -loops 1 -i " + copied), 0);
    JsonLines lines(viewOut());
    ASSERT_TRUE(editInViewer(lines, windowOf(0), "key ctrl+v"));
    const cJSON* taken = lines.waitFor([](const cJSON* j) { return str(j, "view") == "clipboard"; });
    ASSERT_TRUE(taken) << "the X clipboard was never asked for:\n" << lines.text() << viewErr();
    EXPECT_EQ(str(taken, "from"), "X");
    EXPECT_EQ(num(taken, "units"), 9);
    // The paste is one change of the box's text, which holds the X clipboard's text.
    EXPECT_TRUE(lines.waitFor([](const cJSON* j) {
        return event("textChange", 0)(j) && str(j, "text").find("Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C") !=
                                                std::string::npos;
    })) << "the pasted text never reached the box:\n" << lines.text();
    quitViewer();
}

// Ctrl+A and Ctrl+C in a box being edited copy its text, which the viewer then offers on the X
// CLIPBOARD to every other client.
TEST_F(QvtxView, CtrlCPutsTheSelectedTextOnTheXClipboard)
{
    if (!qvtx::test::onPath("xclip"))
        GTEST_SKIP() << "xclip is not installed (scripts/setup installs it)";
    JsonLines lines(viewOut());
    ASSERT_TRUE(editInViewer(lines, windowOf(0), "key ctrl+a sleep 0.2 key ctrl+c"));
    const cJSON* shared = lines.waitFor([](const cJSON* j) { return str(j, "view") == "clipboard"; });
    ASSERT_TRUE(shared) << "the viewer never took the X clipboard:\n" << lines.text() << viewErr();
    EXPECT_EQ(str(shared, "to"), "X");
    EXPECT_EQ(num(shared, "units"), 14);
    EXPECT_EQ(xOutput("xclip -o -selection clipboard"), "Mara Lindqvist");
    EXPECT_EQ(xOutput("xclip -o -selection clipboard -t UTF8_STRING"), "Mara Lindqvist");
    quitViewer();
}

// An input method that offers it composes on the spot: fcitx5's Hangul engine builds "한" from
// g, k, s through the viewer, which hands each composition to the box being edited, and what it
// commits comes into the box's text.
TEST_F(QvtxView, AnInputMethodComposesOnTheSpot)
{
    if (!qvtx::test::onPath("fcitx5") || !std::ifstream("/usr/share/fcitx5/addon/hangul.conf"))
        GTEST_SKIP() << "fcitx5 with its Hangul engine is not installed (scripts/setup installs fcitx5-hangul)";
    // Its configuration: Hangul as the input method Ctrl+Space switches to, composing on the spot.
    const std::string config = dir_.path() + "/config";
    std::filesystem::create_directories(config + "/fcitx5/conf");
    std::ofstream(config + "/fcitx5/profile")
        << "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=hangul\n\n[Groups/0/Items/0]\nName=keyboard-us\n"
           "Layout=\n\n[Groups/0/Items/1]\nName=hangul\nLayout=\n\n[GroupOrder]\n0=Default\n";
    std::ofstream(config + "/fcitx5/conf/xim.conf") << "UseOnTheSpot=True\n";
    Child inputMethod;
    const std::string imLog = dir_.path() + "/fcitx5.err";
    ASSERT_TRUE(inputMethod.start({"fcitx5", "--disable=dbus,clipboard,notificationitem,kimpanel,wayland,waylandim,"
                                             "ibusfrontend,fcitx4frontend,dbusfrontend"},
                                  {"DISPLAY=" + display(), "HOME=" + dir_.path(), "XDG_CONFIG_HOME=" + config},
                                  dir_.path() + "/fcitx5.out", imLog));
    for (auto end = std::chrono::steady_clock::now() + kPatience;
         readFile(imLog).find("Loaded addon hangul") == std::string::npos && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    ASSERT_NE(readFile(imLog).find("Loaded addon hangul"), std::string::npos) << readFile(imLog);

    const Box box = windowOf(0);
    ASSERT_TRUE(startViewer({}, {"LC_ALL=C.UTF-8", "XMODIFIERS=@im=fcitx"}));
    JsonLines lines(viewOut());
    const cJSON* style = lines.waitFor([](const cJSON* j) { return str(j, "view") == "input method"; });
    ASSERT_TRUE(style) << viewErr();
    ASSERT_EQ(str(style, "style"), "on the spot") << lines.text();
    ASSERT_TRUE(lines.waitFor([](const cJSON* j) { return str(j, "view") == "host"; }));

    const int editX = (box.left + box.right) / 2, editY = (box.top + box.bottom) / 2;
    ASSERT_EQ(x("xdotool mousemove " + std::to_string(editX) + " " + std::to_string(editY) +
                " sleep 0.2 click --repeat 2 --delay 80 1 sleep 0.3 key ctrl+space sleep 0.3 type --delay 150 gks"),
              0);
    // The syllable being built is the segment being converted, with the caret after it.
    const cJSON* composing = lines.waitFor([](const cJSON* j) {
        return str(j, "view") == "composition" && str(j, "text") == "\xED\x95\x9C";
    });
    ASSERT_TRUE(composing) << lines.text();
    EXPECT_EQ(num(composing, "caret"), 1);
    EXPECT_EQ(num(composing, "segmentStart"), 0);
    EXPECT_EQ(num(composing, "segmentLength"), 1);
    EXPECT_EQ(num(composing, "result"), 1) << "the box shows the composition";
    ASSERT_EQ(x("xdotool key space"), 0);
    const cJSON* committed = lines.waitFor([](const cJSON* j) {
        return str(j, "view") == "composition" && str(j, "end") == "commit";
    });
    ASSERT_TRUE(committed) << lines.text();
    EXPECT_EQ(num(committed, "result"), 1) << "the box takes the commit";
    EXPECT_TRUE(lines.waitFor([](const cJSON* j) {
        return event("textChange", 0)(j) && str(j, "text").find("\xED\x95\x9C") != std::string::npos;
    })) << "the committed syllable never reached the box:\n" << lines.text();
    // Composing told the host nothing; the commit is one change of the text (the space the input
    // method commits after it is another).
    std::this_thread::sleep_for(300ms);
    const std::string out = lines.text();
    const std::size_t committedAt = out.find("\"end\":\"commit\"");
    int changes = 0;
    for (std::size_t at = out.find("\"textChange\""); at < committedAt; at = out.find("\"textChange\"", at + 1))
        ++changes;
    EXPECT_EQ(changes, 1) << out;

    ASSERT_EQ(x("xdotool key ctrl+space key ctrl+q"), 0);
    EXPECT_EQ(viewer_->waitFor(kPatience), 0) << viewErr();
    viewer_.reset();
}

} // namespace
