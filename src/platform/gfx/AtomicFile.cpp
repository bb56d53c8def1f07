/*
 * Fills a temporary file next to the target and renames it over the target, so a reader sees the
 * old content or the complete new one. The reason for a failure is saved before the cleanup calls,
 * which may change errno themselves.
 */
#include "platform/gfx/AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace qvtx::gfx {

namespace {

// Opens a new file named after `path` with a suffix no other writer uses; -1 on failure.
int createTemporary(const std::string& path, std::string* name)
{
    static std::uint32_t counter = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = path + ".tmp" + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(++counter);
        // O_EXCL makes the open fail with EEXIST when the name is taken. Only that error is
        // retried, with the next counter value.
        int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

Gdiplus::Status writeFileAtomically(const std::string& path, FileWriter write, void* context)
{
    if (path.empty())
        return Gdiplus::InvalidParameter;
    std::string temporary;
    int fd = createTemporary(path, &temporary);
    if (fd < 0)
        return Gdiplus::Win32Error;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        int reason = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = reason;
        return Gdiplus::Win32Error;
    }
    Gdiplus::Status status = write(file, context);
    int reason = errno;
    // Closing flushes buffered data, so a write error may first show here; it must come before the
    // rename.
    if (std::fclose(file) != 0 && status == Gdiplus::Ok) {
        status = Gdiplus::Win32Error;
        reason = errno;
    }
    if (status == Gdiplus::Ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        status = Gdiplus::Win32Error;
        reason = errno;
    }
    if (status != Gdiplus::Ok) {
        unlink(temporary.c_str());
        errno = reason;
    }
    return status;
}

} // namespace qvtx::gfx
