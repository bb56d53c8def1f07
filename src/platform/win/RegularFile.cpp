#include "platform/win/RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvtx::win {

namespace {

// What the open descriptor names, links resolved: what was opened, whatever the path says now.
std::string descriptorPath(int fd, const std::string& path)
{
    char link[PATH_MAX + 1];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(proc.c_str(), link, PATH_MAX);
    if (n > 0) {
        link[n] = 0;
        return link;
    }
    return resolvedPath(path);
}

} // namespace

std::FILE* openRegularFile(const std::string& path, const OpenRules& rules, std::string* why)
{
    auto refuse = [&](int fd, const std::string& reason) -> std::FILE* {
        if (fd >= 0)
            close(fd);
        if (why)
            *why = reason;
        return nullptr;
    };
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(-1, std::strerror(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return refuse(fd, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return refuse(fd, "not a file");
    if (rules.maxBytes >= 0 && info.st_size > rules.maxBytes)
        return refuse(fd, "larger than " + std::to_string(rules.maxBytes) + " bytes");
    if (rules.folder) {
        const std::string target = descriptorPath(fd, path);
        if (!liesInside(target, *rules.folder))
            return refuse(fd, "leads outside " + *rules.folder + ", to " + target);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(fd, std::strerror(errno));
    std::FILE* file = fdopen(fd, "rb");
    if (!file)
        return refuse(fd, std::strerror(errno));
    return file;
}

bool readRegularFile(const std::string& path, std::int64_t maxBytes, std::string* text, std::string* why)
{
    OpenRules rules;
    rules.maxBytes = maxBytes;
    std::FILE* file = openRegularFile(path, rules, why);
    if (!file)
        return false;
    std::string read;
    char chunk[65536];
    std::size_t got = 0;
    // The file may grow while it is read: no more than the limit and one byte is taken.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && static_cast<std::int64_t>(read.size()) <= maxBytes)
        read.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    const int reason = errno;
    std::fclose(file);
    if (failed) {
        *why = std::strerror(reason);
        return false;
    }
    if (static_cast<std::int64_t>(read.size()) > maxBytes) {
        *why = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    *text = std::move(read);
    return true;
}

std::string resolvedPath(const std::string& path)
{
    char* resolved = realpath(path.empty() ? "." : path.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool liesInside(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

} // namespace qvtx::win
