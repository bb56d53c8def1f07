#include "support/TestSupport.h"

#include "QVTXTextCtrl.h"
#include "platform/win/Utf.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>

namespace qvtx::test {

TempDir::TempDir()
{
    // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtx-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& content) const
{
    std::string full = path_ + "/" + name;
    // Lets `name` hold subfolders, such as "sub/a.json".
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary);
    out << content;
    return full;
}

namespace {

ToolRun runShell(const std::string& command)
{
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        run.out.append(buf.data(), n);
    // The output is read to its end first, so the tool cannot block on a full pipe. pclose gives a
    // wait status, not an exit code; a run ended by a signal becomes -1.
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

} // namespace

HostLog::HostLog()
{
    qvtxHostSetDebugSink(
        [](const char* line, void* user) {
            auto* log = static_cast<HostLog*>(user);
            std::lock_guard<std::mutex> lock(log->mutex_);
            log->lines_.emplace_back(line);
            log->threads_.push_back(std::this_thread::get_id());
        },
        this);
}

HostLog::~HostLog()
{
    // The sink holds a raw pointer to this object, so it must be cleared before the members go.
    qvtxHostSetDebugSink(nullptr, nullptr);
}

bool HostLog::allFrom(std::thread::id id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::thread::id t : threads_)
        if (t != id)
            return false;
    return true;
}

bool HostLog::has(const std::string& part) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& line : lines_)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> HostLog::lines() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

ToolRun runQvtx(const std::string& args)
{
    return runShell(std::string(QVTX_BINARY_DIR) + "/qvtx " + args + " 2>&1");
}

ToolRun runQvtxApart(const std::string& args, const std::string& workingDir)
{
    TempDir dir;
    std::string errFile = dir.path() + "/stderr";
    std::string cd = workingDir.empty() ? "" : "cd '" + workingDir + "' && ";
    ToolRun run = runShell(cd + std::string(QVTX_BINARY_DIR) + "/qvtx " + args + " 2>" + errFile);
    std::ifstream in(errFile, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // "a\n\nb" gives "a", "" and "b"; "a\n" gives only "a", because start then equals the size.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool LoadPicture(const std::string& path, Picture& picture)
{
    // The first call passes no buffer and learns the pixel count; the second fills the resized
    // vector.
    const int needed = qvtxHostLoadPicture(path.c_str(), nullptr, 0, &picture.width, &picture.height);
    if (needed <= 0)
        return false;
    picture.pixels.resize(static_cast<std::size_t>(needed));
    qvtxHostLoadPicture(path.c_str(), picture.pixels.data(), needed, &picture.width, &picture.height);
    return true;
}

std::pair<int, int> pngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file shorter than 24 bytes fails the read and so counts as no PNG.
    if (!in || std::memcmp(head + 1, "PNG", 3) != 0)
        return {0, 0};
    // PNG stores numbers with the high byte first: 0, 0, 1, 44 is 256 + 44 = 300. Width starts at
    // byte 16, height at byte 20.
    auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    return {be(16), be(20)};
}

std::u16string toWide(const std::string& utf8)
{
    return qvtx::win::utf8ToUtf16(utf8);
}

std::string toUtf8(const std::u16string& wide)
{
    return qvtx::win::utf16ToUtf8(wide.c_str());
}

std::string Resolved(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
}

} // namespace qvtx::test
