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
