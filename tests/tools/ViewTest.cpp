// qvtx view on a real X server (Xvfb), driven through the X input path by xdotool as a person
// would drive it: the window shows what render writes, a drag moves a box, a double click and typed
// text edit it, Ctrl+S exports, Ctrl+Q ends. Screenshots are taken with ImageMagick's import.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. Child copies the list to build the environment of
// what it starts.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using qvtx::test::TempDir;

// The view test expects the text "Mara Lindqvist" in area 0 and a second area, the caption, at
// index 1.
const std::string kTemplate = std::string(QVTX_SOURCE_DIR) + "/examples/lower-third/lower-third.json";
const std::string kFrame = std::string(QVTX_SOURCE_DIR) + "/examples/frames/harbour.png";
// The size gives plain ratios for the later steps: a 1920-wide export is twice as large, and a
// 1280x720 window is 4/3 as large in both directions.
constexpr int kHostWidth = 960, kHostHeight = 540;
// Where the test puts the viewer window on the X screen.
constexpr int kWindowX = 100, kWindowY = 60;
// Generous: the sanitizer build runs several times slower, beside other tests.
constexpr auto kPatience = 30s;

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // Walks the entries between colons. For "/a:/b" it tries "/a", then starts at 3 and tries
    // "/b", where the search for a colon fails and the loop ends. Empty entries are skipped.
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// A program this test started, ended with it.
class Child {
public:
    // Starts argv[0] (searched on PATH) with `extraEnv` added to the environment; its standard
    // output goes to `outPath`, its standard error to `errPath`.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               const std::string& outPath, const std::string& errPath)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        // The pointers are taken once env is complete, because growing the vector could move its
        // strings and leave the pointers dangling. argv and env both outlive the spawn call, and
        // both pointer lists must end with a null.
        std::vector<char*> args, envp;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child before the program starts. An empty standard input keeps
        // it from waiting on the test's terminal.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawnp returns the error number itself. After a failure pid_ has no defined value,
        // so it goes back to -1 and the destructor signals nobody.
        int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            pid_ = -1;
        return rc == 0;
    }

    // The exit status once the program ended within `patience`, -1 otherwise.
    int waitFor(std::chrono::milliseconds patience)
    {
        // Polls instead of blocking, so a program that hangs costs no more than the given
        // patience. Once the child is reaped pid_ becomes -1, and a second call returns -1 at
        // once. A death by signal is reported as the shell does it: SIGTERM, 15, gives 143.
        auto end = std::chrono::steady_clock::now() + patience;
        while (pid_ > 0) {
            int raw = 0;
            pid_t done = waitpid(pid_, &raw, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            }
            if (std::chrono::steady_clock::now() > end)
                return -1;
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    ~Child()
    {
        // This guard matters because kill with -1 would signal every process the user may signal.
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        // A polite end comes first, with three seconds to clean up. Then SIGKILL, which cannot be
        // ignored, makes the blocking wait sure to return and leaves no zombie.
        if (waitFor(3s) < 0 && pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so callers may ask before it has been
    // written.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The viewer's output as parsed JSON lines.
class Lines {
public:
    // This class owns the parsed lines. A pointer returned by waitFor stays valid until the next
    // read or waitFor, or until the object ends, so copy what is needed before then.
    explicit Lines(std::string path) : path_(std::move(path)) {}
    ~Lines() { clear(); }

    void read()
    {
        clear();
        // The whole file is parsed again on each read. A last line the viewer has half written
        // does not parse, is passed over, and is picked up by a later read.
        for (const std::string& line : qvtx::test::lines(readFile(path_)))
            if (cJSON* json = cJSON_Parse(line.c_str()))
                parsed_.push_back(json);
    }

    // The last line for which `match` holds, re-reading until one turns up or patience runs out.
    const cJSON* waitFor(const std::function<bool(const cJSON*)>& match)
    {
        auto end = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            read();
            // Newest first, but older lines stay in the file and can match too. A condition must
            // therefore describe something that was not yet true before the action being tested.
            for (auto it = parsed_.rbegin(); it != parsed_.rend(); ++it)
                if (match(*it))
                    return *it;
            if (std::chrono::steady_clock::now() > end)
                return nullptr;
            std::this_thread::sleep_for(50ms);
        }
    }

    std::string text() const { return readFile(path_); }

private:
    void clear()
    {
        for (cJSON* j : parsed_)
            cJSON_Delete(j);
        parsed_.clear();
    }

    std::string path_;
    std::vector<cJSON*> parsed_;
};

std::string str(const cJSON* json, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(json, key);
    // Missing keys and other types give an empty string, so a condition can be tried on any line
    // of output.
    return cJSON_IsString(item) ? item->valuestring : "";
}

double num(const cJSON* json, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(json, key);
    // The fallback lies far outside the positions, sizes and indexes compared here, so a missing
    // number matches none of them.
    return cJSON_IsNumber(item) ? item->valuedouble : -1e9;
}

auto event(const std::string& name, int index = -1)
{
    // A negative index accepts the event for any area. The values are captured by copy because the
    // lambda outlives this call.
    return [name, index](const cJSON* j) {
        return str(j, "event") == name && (index < 0 || num(j, "index") == index);
    };
}

auto hostAt(int left, int top, int width, int height)
{
    return [=](const cJSON* j) {
        return str(j, "view") == "host" && num(j, "left") == left && num(j, "top") == top &&
               num(j, "width") == width && num(j, "height") == height;
    };
}

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    // Rows follow one another without padding. There is no bounds check, so callers keep x and y
    // inside the picture first.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture load(const std::string& path)
{
    Picture p;
    // Called twice: without a buffer it gives the number of pixels needed, then it fills a buffer
    // of that size. If the first call gives nothing, pixels stays empty.
    int needed = qvtxHostLoadPicture(path.c_str(), nullptr, 0, &p.width, &p.height);
    if (needed > 0) {
        p.pixels.resize(static_cast<std::size_t>(needed));
        qvtxHostLoadPicture(path.c_str(), p.pixels.data(), needed, &p.width, &p.height);
    }
    return p;
}

struct Box {
    int left, top, right, bottom;
};

// Pixels of the text fill (white) in a box of `p`, offset by (dx, dy).
int whitePixels(const Picture& p, Box b, int dx, int dy)
{
    int count = 0;
    // The box is clipped to the picture after the offset is added, so a box that hangs over an
    // edge counts just its visible part.
    for (int y = std::max(0, b.top + dy); y < std::min(p.height, b.bottom + dy); ++y)
        for (int x = std::max(0, b.left + dx); x < std::min(p.width, b.right + dx); ++x) {
            // Counting from 240 up in all three channels accepts nearly white pixels, but leaves
            // out the darker blends at the edges of letters.
            std::uint32_t c = p.at(x, y);
            count += ((c >> 16) & 0xFF) >= 240 && ((c >> 8) & 0xFF) >= 240 && (c & 0xFF) >= 240;
        }
    return count;
}

// Pixels of `shot` at (dx, dy) that differ from `reference`.
int differences(const Picture& shot, const Picture& reference, int dx, int dy)
{
    // A picture too small to hold the reference counts as wholly different. That keeps the reads
    // below in range and lets the caller's retry loop carry on after a failed screenshot.
    if (shot.width < reference.width + dx || shot.height < reference.height + dy)
        return reference.width * reference.height;
    int count = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x)
            count += (shot.at(x + dx, y + dy) | 0xFF000000u) != (reference.at(x, y) | 0xFF000000u);
    return count;
}

// The window rectangle of an area, relative to the host window, as qvtx inspect reports it.
Box windowOf(int index)
{
    auto run = qvtx::test::runQvtxApart("inspect " + kTemplate + " --jsonl --host " + std::to_string(kHostWidth) +
                                        "x" + std::to_string(kHostHeight));
    Box box{0, 0, 0, 0};
    cJSON* root = cJSON_Parse(run.out.c_str());
    const cJSON* area = cJSON_GetArrayItem(cJSON_GetObjectItem(root, "areas"), index);
    const cJSON* rect = cJSON_GetObjectItem(cJSON_GetObjectItem(area, "window"), "rect");
    // Output that does not parse, or lacks the area, leads through null items to a size of 0 and
    // leaves the box empty. The test catches that with its check on the width.
    if (cJSON_GetArraySize(rect) == 4)
        box = Box{cJSON_GetArrayItem(rect, 0)->valueint, cJSON_GetArrayItem(rect, 1)->valueint,
                  cJSON_GetArrayItem(rect, 2)->valueint, cJSON_GetArrayItem(rect, 3)->valueint};
    cJSON_Delete(root);
    return box;
}

class QvtxView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp passes over the test body, but TearDown still runs and must cope with a
        // server and viewer that never started.
        for (const char* program : {"Xvfb", "xdotool", "import"})
            if (!onPath(program))
                GTEST_SKIP() << program << " is not installed (scripts/setup installs xvfb, xdotool and imagemagick)";
        if (!startXvfb())
            GTEST_SKIP() << "Xvfb cannot start: " << readFile(dir_.path() + "/xvfb.err");
    }

    bool startXvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        // Xvfb picks a free display itself and writes its number to the pipe once it accepts clients.
        pid_t pid = fork();
        if (pid == 0) {
            // The child closes the read end and keeps the write end open across exec, since Xvfb
            // is given that descriptor by number.
            close(fds[0]);
            int err = open((dir_.path() + "/xvfb.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(err, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            // Reached when exec fails. _exit avoids running the test program's exit handlers and
            // flushing its buffers a second time.
            _exit(127);
        }
        // The parent must drop its own copy of the write end. Otherwise the pipe would stay open
        // after Xvfb died, and the loop below would wait its full 20 seconds instead of seeing the
        // end.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        // Stored before waiting for the number, so TearDown ends the server even when this method
        // returns false.
        xvfb_ = pid;
        std::string number;
        pollfd in{fds[0], POLLIN, 0};
        auto end = std::chrono::steady_clock::now() + 20s;
        // The number may arrive in pieces, so it is complete once the newline is there. Polling in
        // slices of 200 ms lets the deadline be checked while nothing arrives.
        while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
            if (poll(&in, 1, 200) <= 0)
                continue;
            char c[16];
            ssize_t n = ::read(fds[0], c, sizeof c);
            if (n <= 0)
                break;
            number.append(c, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos)
            return false;
        // For example "99\n" becomes ":99", the form DISPLAY takes.
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    void TearDown() override
    {
        // The viewer goes first, while the server it is connected to still runs.
        viewer_.reset();
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }

    // Runs an X client on the test's display; returns its exit status. Its output goes to x.log,
    // or to `output` when given.
    int x(const std::string& command, const std::string& output = "")
    {
        std::string log = dir_.path() + "/x.log";
        // The default case builds ">" + ">" + log, which appends to x.log. A given output file
        // gets a single ">" and is overwritten. Error text goes to x.log in both cases.
        std::string line = "DISPLAY=" + display_ + " " + command + " >" + (output.empty() ? ">" + log : output) +
                           " 2>>" + log;
        int raw = std::system(line.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::string xOutput(const std::string& command)
    {
        std::string file = dir_.path() + "/x.out";
        x(command, file);
        return readFile(file);
    }

    Picture screenshot(const std::string& name)
    {
        // The root window is the whole screen, so a pixel at host position (x, y) is found at
        // (kWindowX + x, kWindowY + y).
        std::string file = dir_.path() + "/" + name + ".png";
        EXPECT_EQ(x("import -window root " + file), 0) << name;
        return load(file);
    }

    TempDir dir_;
    pid_t xvfb_ = -1;
    std::string display_;
    std::unique_ptr<Child> viewer_;
};

TEST_F(QvtxView, ABoxIsDraggedAndEditedWithTheRealMouseAndKeyboard)
{
    // Both boxes are relative to the host window and describe the state before any edit. Screen
    // positions below add the window's place.
    const Box box = windowOf(0), caption = windowOf(1);
    ASSERT_GT(box.right - box.left, 100) << "qvtx inspect gave no window for area 0";
    std::string reference = dir_.path() + "/reference.png";
    // Uses the same template, frame and size as the viewer below, so the two pictures can be
    // compared pixel by pixel.
    ASSERT_EQ(qvtx::test::runQvtx("render " + kTemplate + " --frame " + kFrame + " --host 960x540 -o " + reference).status, 0);
    Picture rendered = load(reference);

    std::string out = dir_.path() + "/view.out", exported = dir_.path() + "/exported";
    viewer_ = std::make_unique<Child>();
    ASSERT_TRUE(viewer_->start({std::string(QVTX_BINARY_DIR) + "/qvtx", "view", kTemplate, "--host", "960x540",
                                "--frame", kFrame, "--export", exported},
                               {"DISPLAY=" + display_}, out, dir_.path() + "/view.err"));
    Lines lines(out);
    ASSERT_TRUE(lines.waitFor([](const cJSON* j) { return str(j, "view") == "host"; }))
        << "the viewer showed nothing: " << readFile(dir_.path() + "/view.err");

    // Moving the viewer window moves the host window; the boxes follow it, and the window shows
    // exactly what render writes.
    std::string id = xOutput("xdotool search --sync --name '^qvtx view '");
    // --sync waits until a matching window exists. If the search prints several ids, the first is
    // taken.
    id = id.substr(0, id.find('\n'));
    ASSERT_FALSE(id.empty()) << readFile(dir_.path() + "/x.log");
    ASSERT_EQ(x("xdotool windowmove " + id + " " + std::to_string(kWindowX) + " " + std::to_string(kWindowY)), 0);
    ASSERT_TRUE(lines.waitFor(hostAt(kWindowX, kWindowY, kHostWidth, kHostHeight))) << lines.text();
    int differing = 0;
    // The viewer repaints some time after it has reported its new place, so screenshots are
    // repeated until one matches exactly or patience runs out.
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
    // Six equal steps of 20 pixels right and 25 up. Multiplying before dividing makes the last
    // step land exactly on (dx, dy).
    for (int step = 1; step <= 6; ++step)
        drag += " mousemove " + std::to_string(grabX + dx * step / 6) + " " + std::to_string(grabY + dy * step / 6) +
                " sleep 0.05";
    ASSERT_EQ(x(drag + " sleep 0.1 mouseup 1 sleep 0.2"), 0);
    // Places are reported as fractions of the host size: 120 pixels of 960 are 0.125. Scaled back
    // to pixels they may be off by rounding, hence the 1.5.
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
    // Lines without the "!" but with the other typed characters are accepted, so the change seen
    // before BackSpace does not satisfy this wait.
    const cJSON* edited = lines.waitFor([](const cJSON* j) {
        std::string text = str(j, "text");
        return event("textChange", 0)(j) && text.find("Hé中") != std::string::npos && text.find('!') == std::string::npos;
    });
    ASSERT_TRUE(edited) << "the typed text never arrived:\n" << lines.text();
    std::string text = str(edited, "text");
    // Removing the typed part must leave the original name, wherever the caret stood, which shows
    // that nothing was replaced. Both find and strlen count UTF-8 bytes: 1 + 2 + 3 = 6 here.
    text.erase(text.find("Hé中"), std::strlen("Hé中"));
    EXPECT_EQ(text, "Mara Lindqvist");

    // The screen: the box's text has left its old place and shows at the new one.
    Picture shot = screenshot("edited");
    // The first count proves that the box had plenty of white to begin with; without it, finding
    // none at the old place would mean little.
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
    // Eight pixels of each size do not scale and are taken off before doubling: a window 308 wide
    // should give 2 * 300 + 8 = 608, give or take 3.
    EXPECT_NEAR(w - 8, 2 * (caption.right - caption.left - 8), 3);
    EXPECT_NEAR(h - 8, 2 * (caption.bottom - caption.top - 8), 3);
    EXPECT_GT(qvtx::test::pngSize(exported + "/area-0.png").first, 2 * (box.right - box.left));

    // A bigger viewer window makes a bigger host window; the boxes grow with its video frame.
    ASSERT_EQ(x("xdotool windowsize " + id + " 1280 720"), 0);
    ASSERT_TRUE(lines.waitFor(hostAt(kWindowX, kWindowY, 1280, 720))) << lines.text();
    // Both directions grow by 4/3, so a left edge at 300 moves to 400. The extra 40 on the right
    // leaves room for text that comes out slightly wider.
    const Box grown{(box.left + dx) * 4 / 3, (box.top + dy) * 4 / 3, (box.right + dx) * 4 / 3 + 40,
                    (box.bottom + dy) * 4 / 3};
    // Letters that grow by 4/3 each way cover 16/9, about 1.78 times the pixels. The limit of 1.5
    // stays below that, yet out of reach of text that merely moved.
    int before = whitePixels(shot, box, kWindowX + dx, kWindowY + dy), after = 0;
    for (auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
        after = whitePixels(screenshot("grown"), grown, kWindowX, kWindowY);
        if (after > before * 3 / 2)
            break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GT(after, before * 3 / 2);

    ASSERT_EQ(x("xdotool key ctrl+q"), 0);
    // A status of 0 means the viewer ended by itself. waitFor has then reaped it, so the reset
    // below has no process left to signal.
    EXPECT_EQ(viewer_->waitFor(kPatience), 0) << readFile(dir_.path() + "/view.err");
    viewer_.reset();
}

} // namespace
