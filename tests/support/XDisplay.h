// A real X server for tests that drive a window as a person would: Xvfb on a display it picks
// itself, X clients run on it (xdotool for input, ImageMagick's import for screenshots), programs
// started and ended by the test, and the JSON lines such a program prints.
#pragma once

#include "support/TestSupport.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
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

extern char** environ;

namespace qvtx::test {

using namespace std::chrono_literals;

// Generous: the sanitizer build runs several times slower, beside other tests.
constexpr auto kXPatience = 30s;

inline bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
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

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
        std::vector<char*> args, envp;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            pid_ = -1;
        return rc == 0;
    }

    // The exit status once the program ended within `patience`, -1 otherwise.
    int waitFor(std::chrono::milliseconds patience)
    {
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
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        if (waitFor(3s) < 0 && pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

inline std::string jsonString(const cJSON* json, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(json, key);
    return cJSON_IsString(item) ? item->valuestring : "";
}

inline double jsonNumber(const cJSON* json, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(json, key);
    return cJSON_IsNumber(item) ? item->valuedouble : -1e9;
}

// The JSON lines a program prints into a file, as parsed objects.
class JsonLines {
public:
    explicit JsonLines(std::string path) : path_(std::move(path)) {}
    ~JsonLines() { clear(); }
    JsonLines(const JsonLines&) = delete;
    JsonLines& operator=(const JsonLines&) = delete;

    void read()
    {
        clear();
        for (const std::string& line : lines(readFile(path_)))
            if (cJSON* json = cJSON_Parse(line.c_str()))
                parsed_.push_back(json);
    }

    // The last line for which `match` holds, re-reading until one turns up or patience runs out.
    const cJSON* waitFor(const std::function<bool(const cJSON*)>& match)
    {
        auto end = std::chrono::steady_clock::now() + kXPatience;
        for (;;) {
            read();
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

// A callback line as qvtx and the sample hosts print it: {"event":NAME,"index":I,...}.
inline auto hostEvent(const std::string& name, int index = -1)
{
    return [name, index](const cJSON* j) {
        return jsonString(j, "event") == name && (index < 0 || jsonNumber(j, "index") == index);
    };
}

struct Box {
    int left, top, right, bottom;
};

// Pixels of the text fill (white) in a box of `p`, offset by (dx, dy).
inline int whitePixels(const Picture& p, Box b, int dx, int dy)
{
    int count = 0;
    for (int y = std::max(0, b.top + dy); y < std::min(p.height, b.bottom + dy); ++y)
        for (int x = std::max(0, b.left + dx); x < std::min(p.width, b.right + dx); ++x) {
            std::uint32_t c = p.at(x, y);
            count += ((c >> 16) & 0xFF) >= 240 && ((c >> 8) & 0xFF) >= 240 && (c & 0xFF) >= 240;
        }
    return count;
}

// Pixels of `shot` at (dx, dy) that differ from `reference`.
inline int differences(const Picture& shot, const Picture& reference, int dx, int dy)
{
    if (shot.width < reference.width + dx || shot.height < reference.height + dy)
        return reference.width * reference.height;
    int count = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x)
            count += (shot.at(x + dx, y + dy) | 0xFF000000u) != (reference.at(x, y) | 0xFF000000u);
    return count;
}

// The window rectangle of area `index`, relative to a host window of width x height, as qvtx
// inspect reports it for `templatePath`.
inline Box inspectedWindow(const std::string& templatePath, int width, int height, int index)
{
    auto run = runQvtxApart("inspect " + templatePath + " --jsonl --host " + std::to_string(width) + "x" +
                            std::to_string(height));
    Box box{0, 0, 0, 0};
    cJSON* root = cJSON_Parse(run.out.c_str());
    const cJSON* area = cJSON_GetArrayItem(cJSON_GetObjectItem(root, "areas"), index);
    const cJSON* rect = cJSON_GetObjectItem(cJSON_GetObjectItem(area, "window"), "rect");
    if (cJSON_GetArraySize(rect) == 4)
        box = Box{cJSON_GetArrayItem(rect, 0)->valueint, cJSON_GetArrayItem(rect, 1)->valueint,
                  cJSON_GetArrayItem(rect, 2)->valueint, cJSON_GetArrayItem(rect, 3)->valueint};
    cJSON_Delete(root);
    return box;
}

// An X server of its own for one test, with its log files in `folder`.
class XDisplay {
public:
    explicit XDisplay(std::string folder) : folder_(std::move(folder)) {}
    ~XDisplay()
    {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Why the display cannot be had ("" when it started): a program missing, or Xvfb's complaint.
    std::string start()
    {
        for (const char* program : {"Xvfb", "xdotool", "import"})
            if (!onPath(program))
                return std::string(program) + " is not installed (scripts/setup installs xvfb, xdotool and imagemagick)";
        if (!startXvfb())
            return "Xvfb cannot start: " + readFile(folder_ + "/xvfb.err");
        return "";
    }

    // ":N", for a client's DISPLAY.
    const std::string& name() const { return display_; }

    // Runs an X client on the display; returns its exit status. Its output goes to x.log, or to
    // `output` when given.
    int run(const std::string& command, const std::string& output = "") const
    {
        std::string log = folder_ + "/x.log";
        std::string line = "DISPLAY=" + display_ + " " + command + " >" + (output.empty() ? ">" + log : output) +
                           " 2>>" + log;
        int raw = std::system(line.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::string output(const std::string& command) const
    {
        std::string file = folder_ + "/x.out";
        run(command, file);
        return readFile(file);
    }

    // The whole screen, through ImageMagick's import.
    Picture screenshot(const std::string& name) const
    {
        std::string file = folder_ + "/" + name + ".png";
        Picture p;
        if (run("import -window root " + file) == 0)
            LoadPicture(file, p);
        return p;
    }

    std::string log() const { return readFile(folder_ + "/x.log"); }

private:
    bool startXvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        // Xvfb picks a free display itself and writes its number to the pipe once it accepts clients.
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int err = open((folder_ + "/xvfb.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(err, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        xvfb_ = pid;
        std::string number;
        pollfd in{fds[0], POLLIN, 0};
        auto end = std::chrono::steady_clock::now() + 20s;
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
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    std::string folder_;
    pid_t xvfb_ = -1;
    std::string display_;
};

} // namespace qvtx::test
