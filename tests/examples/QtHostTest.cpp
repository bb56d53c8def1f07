// The sample Qt host (examples/qt-host), built from the installed examples against the installed
// library, on a real X server (Xvfb) and driven by xdotool as a person would: its preview shows
// what qvtx render writes; a box is dragged, edited in place, given a new text and font size in the
// side panel and exported; the preview then shows, and the export holds, what qvtx play makes of
// the same session.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using qvtx::test::Box;
using qvtx::test::Child;
using qvtx::test::differences;
using qvtx::test::hostEvent;
using qvtx::test::JsonLines;
using qvtx::test::jsonNumber;
using qvtx::test::jsonString;
using qvtx::test::Picture;
using qvtx::test::readFile;
using qvtx::test::TempDir;
using qvtx::test::XDisplay;

const std::string kTemplate = std::string(QVTX_SOURCE_DIR) + "/examples/lower-third/lower-third.json";
const std::string kHarbour = std::string(QVTX_SOURCE_DIR) + "/examples/frames/harbour.png";
const std::string kBuilt = std::string(QVTX_BINARY_DIR) + "/qt-host-test";
constexpr int kWidth = 960, kHeight = 540;

// Where the host printed a widget of its window on the screen.
struct Place {
    int left = 0, top = 0, width = 0, height = 0;
    int centreX() const { return left + width / 2; }
    int centreY() const { return top + height / 2; }
};

Place placeOf(const cJSON* line)
{
    if (!line)
        return Place{};
    return Place{int(jsonNumber(line, "left")), int(jsonNumber(line, "top")), int(jsonNumber(line, "width")),
                 int(jsonNumber(line, "height"))};
}

Picture load(const std::string& path)
{
    Picture p;
    qvtx::test::LoadPicture(path, p);
    return p;
}

std::string at(int x, int y)
{
    return std::to_string(x) + " " + std::to_string(y);
}

class QtHost : public ::testing::Test {
protected:
    // The host is built once for the suite, from the installed examples against the installed library.
    static void SetUpTestSuite()
    {
        const std::string command = std::string(QVTX_SOURCE_DIR) + "/tests/install/qt-host-build " + QVTX_BINARY_DIR +
                                    " " + kBuilt + " 2>" + kBuilt + ".err";
        std::filesystem::create_directories(QVTX_BINARY_DIR);
        const int raw = std::system(command.c_str());
        built_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    void SetUp() override
    {
        if (built_ == 77)
            GTEST_SKIP() << readFile(kBuilt + ".err");
        ASSERT_EQ(built_, 0) << "the Qt host did not build against the installed library:\n" << readFile(kBuilt + ".err");
        if (!qvtx::test::onPath("convert"))
            GTEST_SKIP() << "ImageMagick's convert is not installed (scripts/setup installs imagemagick)";
        const std::string missing = display_.start();
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }

    void TearDown() override { host_.reset(); }

    int x(const std::string& command) { return display_.run(command); }

    // The screen at the preview, once it equals `reference`; the pixels that still differ otherwise.
    int differenceFrom(const Picture& reference, const Place& preview, const std::string& name)
    {
        int differing = reference.width * reference.height;
        for (auto end = std::chrono::steady_clock::now() + qvtx::test::kXPatience;
             std::chrono::steady_clock::now() < end && differing != 0;) {
            differing = differences(display_.screenshot(name), reference, preview.left, preview.top);
            if (differing != 0)
                std::this_thread::sleep_for(100ms);
        }
        return differing;
    }

    static int built_;
    TempDir dir_;
    XDisplay display_{dir_.path()};
    std::unique_ptr<Child> host_;
};

int QtHost::built_ = -1;

TEST_F(QtHost, APreviewWidgetShowsTheBoxesAndTheRealMouseAndKeyboardWorkThem)
{
    // The video frame is the preview's size, so that the host's scaling and qvtx's leave it as it is.
    const std::string frame = dir_.path() + "/frame.png";
    ASSERT_EQ(std::system(("convert " + kHarbour + " -resize " + std::to_string(kWidth) + "x" +
                           std::to_string(kHeight) + "! " + frame)
                              .c_str()),
              0);
    const std::string size = " --host " + std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::string reference = dir_.path() + "/reference.png";
    ASSERT_EQ(qvtx::test::runQvtx("render " + kTemplate + " --frame " + frame + size + " -o " + reference).status, 0);

    const std::string out = dir_.path() + "/host.out", exported = dir_.path() + "/exported";
    const std::string runtime = dir_.path() + "/runtime";
    mkdir(runtime.c_str(), 0700);
    mkdir(exported.c_str(), 0755);
    host_ = std::make_unique<Child>();
    ASSERT_TRUE(host_->start({kBuilt + "/build/qt-host", kTemplate, "--frame", frame, "--size",
                              std::to_string(kWidth) + "x" + std::to_string(kHeight), "--export", exported},
                             {"DISPLAY=" + display_.name(), "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + runtime}, out,
                             dir_.path() + "/host.err"));
    JsonLines lines(out);
    const Place preview = placeOf(lines.waitFor([](const cJSON* j) {
        return jsonString(j, "preview") == "host" && jsonNumber(j, "width") == kWidth &&
               jsonNumber(j, "height") == kHeight;
    }));
    ASSERT_EQ(preview.width, kWidth) << "the host showed no preview: " << readFile(dir_.path() + "/host.err");
    auto widget = [&](const char* name) {
        return placeOf(lines.waitFor([&](const cJSON* j) { return jsonString(j, "widget") == name; }));
    };
    const Place text = widget("text"), fontSize = widget("fontSize"), exportButton = widget("export");
    ASSERT_GT(exportButton.width, 0) << lines.text();

    // The widget shows exactly what render writes for the same template, frame and size.
    EXPECT_EQ(differenceFrom(load(reference), preview, "shown"), 0) << "pixels of the preview that differ from qvtx render";

    // Drag the name box by its body.
    const Box box = qvtx::test::inspectedWindow(kTemplate, kWidth, kHeight, 0);
    ASSERT_GT(box.right - box.left, 100) << "qvtx inspect gave no window for area 0";
    const int dx = 90, dy = -140;
    const int grabX = (box.left + box.right) / 2, grabY = (box.top + box.bottom) / 2;
    std::string drag = "xdotool mousemove " + at(preview.left + grabX, preview.top + grabY) +
                       " sleep 0.2 mousedown 1 sleep 0.1";
    for (int step = 1; step <= 6; ++step)
        drag += " mousemove " + at(preview.left + grabX + dx * step / 6, preview.top + grabY + dy * step / 6) +
                " sleep 0.05";
    ASSERT_EQ(x(drag + " sleep 0.1 mouseup 1 sleep 0.5"), 0);
    ASSERT_TRUE(lines.waitFor([&](const cJSON* j) {
        return hostEvent("change", 0)(j) && jsonNumber(j, "kind") == 1 &&
               std::abs(jsonNumber(j, "left") * kWidth - (box.left + dx)) < 1.5 &&
               std::abs(jsonNumber(j, "top") * kHeight - (box.top + dy)) < 1.5;
    })) << "no move request for the dragged place:\n"
        << lines.text();

    // Edit in place: double-click, type (non-ASCII too), take back the last character.
    ASSERT_EQ(x("xdotool mousemove " + at(preview.left + box.left + dx + 40, preview.top + grabY + dy) +
                " sleep 0.2 click --repeat 2 --delay 80 1 sleep 0.3 type --delay 60 'Hé中!'"),
              0);
    ASSERT_EQ(x("xdotool key BackSpace"), 0);
    ASSERT_TRUE(lines.waitFor([](const cJSON* j) {
        const std::string typed = jsonString(j, "text");
        return hostEvent("textChange", 0)(j) && typed.find("Hé中") != std::string::npos &&
               typed.find('!') == std::string::npos;
    })) << "the typed text never arrived:\n"
        << lines.text();

    // The panel: a new text, then a new font size, each reaching the box.
    ASSERT_EQ(x("xdotool mousemove " + at(text.centreX(), text.centreY()) +
                " click 1 sleep 0.2 key ctrl+a sleep 0.1 type --delay 40 'Panel text'"),
              0);
    ASSERT_TRUE(lines.waitFor([](const cJSON* j) {
        return jsonString(j, "call") == "TextWndUpdateText" && jsonString(j, "text") == "Panel text" &&
               jsonNumber(j, "result") == 1;
    })) << lines.text();
    ASSERT_EQ(x("xdotool mousemove " + at(fontSize.left + 20, fontSize.centreY()) +
                " click 1 sleep 0.2 key ctrl+a sleep 0.1 type --delay 80 60"),
              0);
    ASSERT_TRUE(lines.waitFor([](const cJSON* j) {
        return jsonString(j, "call") == "TextWndUpdateTextParam" && jsonNumber(j, "nFontSize") == 60 &&
               jsonNumber(j, "result") == 1;
    })) << lines.text();
    // The picture for the README.
    std::this_thread::sleep_for(300ms);
    const std::string id = display_.output("xdotool search --name '^qvtx Qt host'");
    x("import -window " + id.substr(0, id.find('\n')) + " " + std::string(QVTX_BINARY_DIR) + "/qt-host-test.png");

    // A click beside the boxes drops the selection; then Export writes the box for a 1920-wide video.
    ASSERT_EQ(x("xdotool mousemove " + at(preview.left + 900, preview.top + 40) + " click 1 sleep 0.5"), 0);
    ASSERT_EQ(x("xdotool mousemove " + at(exportButton.centreX(), exportButton.centreY()) + " click 1"), 0);
    const cJSON* saved = lines.waitFor([](const cJSON* j) { return jsonNumber(j, "export") == 0; });
    ASSERT_TRUE(saved) << lines.text();
    EXPECT_EQ(jsonNumber(saved, "result"), 1);
    const std::string file = jsonString(saved, "file");

    // The same session through qvtx play: the same drag, the same text and size, the same click.
    const std::string played = dir_.path() + "/played";
    const std::string script = dir_.write("session.play", "drag " + at(grabX, grabY) + " " +
                                                              at(grabX + dx, grabY + dy) + " 6\nwait 400\n"
                                                              "call TextWndUpdateText 0 \"Panel text\"\n"
                                                              "call TextWndUpdateTextParam 0 fontSize=60\n"
                                                              "click 900 40\nwait 400\nshot final\n"
                                                              "call TextWndSaveImage2 0 area-0.png 1920 1080\n");
    const auto play = qvtx::test::runQvtxApart("play " + kTemplate + " " + script + " -o " + played + " --frame " +
                                               frame + size);
    ASSERT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(differenceFrom(load(played + "/final.png"), preview, "final"), 0)
        << "pixels of the preview that differ from qvtx play of the same session";
    const Picture hostExport = load(file), playExport = load(played + "/area-0.png");
    ASSERT_GT(hostExport.width, 0) << file;
    EXPECT_EQ(hostExport.width, playExport.width);
    EXPECT_EQ(hostExport.height, playExport.height);
    EXPECT_TRUE(hostExport.pixels == playExport.pixels) << "the host's export differs from qvtx play's";

    ASSERT_EQ(x("xdotool key ctrl+q"), 0);
    EXPECT_EQ(host_->waitFor(qvtx::test::kXPatience), 0) << readFile(dir_.path() + "/host.err");
    host_.reset();
}

} // namespace
