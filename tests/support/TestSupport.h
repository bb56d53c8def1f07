// Helpers shared by the test suites: temporary folders and files, the library's log, runs of the
// qvtx tool, pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qvtx::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes `content` to `name` inside the folder and returns the file's full path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

// The library's log lines written while it lives, through the host-side debug sink, with the
// thread that wrote each.
class HostLog {
public:
    HostLog();
    ~HostLog();
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    // Whether a line holds `part`.
    bool has(const std::string& part) const;
    std::vector<std::string> lines() const;
    // Whether every line came from the thread `id`.
    bool allFrom(std::thread::id id) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::thread::id> threads_;
};

// What the qvtx tool printed and its exit status. `out` holds standard output and error together,
// unless the run kept them apart; then `err` holds standard error.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};
// Runs the built qvtx tool with `args` (a shell-quoted argument string).
ToolRun runQvtx(const std::string& args);
// The same, with standard output in `out` and standard error in `err`; run in `workingDir` when it is
// not empty.
ToolRun runQvtxApart(const std::string& args, const std::string& workingDir = "");

// The lines of a text, without their line ends; a last line without one counts too.
std::vector<std::string> lines(const std::string& text);

// A picture as the host-side API hands it over: 0xAARRGGBB pixels, row after row.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// Reads the picture file at `path` through qvtxHostLoadPicture into `picture`; false, with no
// pixels, when it cannot be read.
bool LoadPicture(const std::string& path, Picture& picture);

// Width and height from a PNG file's header; 0 x 0 when it is not one.
std::pair<int, int> pngSize(const std::string& path);

std::u16string toWide(const std::string& utf8);
// The path with every link resolved, as the library compares media paths.
std::string Resolved(const std::string& path);
std::string toUtf8(const std::u16string& wide);

} // namespace qvtx::test
