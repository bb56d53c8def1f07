#include "platform/gfx/AtomicFile.h"

#include "platform/win/DebugFormat.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvtx::gfx {

namespace {

// The folder part of `path`, with its separator; "" for a name in the current folder.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Opens a new file ".qvtx-" and eight letters in `folder`, created with the usual permissions
// (0666 less the umask); -1 on failure.
int createTemporary(const std::string& folder, std::string* name)
{
    static std::uint64_t counter = 0;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::uint64_t seed = (static_cast<std::uint64_t>(getpid()) << 32) ^ static_cast<std::uint64_t>(std::clock()) ^
                             (++counter * 0x9E3779B97F4A7C15ull);
        std::string suffix(8, 'a');
        for (char& c : suffix) {
            c = letters[seed % 36];
            seed /= 36;
        }
        *name = folder + ".qvtx-" + suffix;
        const int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// What lies at `path` that is no regular file, refused; null for a regular file or none.
const char* refusedKind(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return nullptr;
    if (S_ISLNK(info.st_mode))
        return "a symbolic link";
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISFIFO(info.st_mode))
        return "a FIFO";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    return "a device";
}

int refusalErrno(const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return ELOOP;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    return EEXIST;
}

// Copies the temporary file's bytes over the file at `path`, whose other names then see them too.
bool writeInPlace(const std::string& temporary, const std::string& path)
{
    const int from = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return false;
    const int to = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    bool done = to >= 0;
    off_t total = 0;
    char chunk[65536];
    while (done) {
        const ssize_t got = read(from, chunk, sizeof chunk);
        if (got <= 0) {
            done = got == 0;
            break;
        }
        for (ssize_t at = 0; done && at < got;) {
            const ssize_t put = pwrite(to, chunk + at, static_cast<std::size_t>(got - at), total);
            done = put > 0;
            if (done) {
                at += put;
                total += put;
            }
        }
    }
    done = done && ftruncate(to, total) == 0;
    const int reason = errno;
    if (to >= 0 && close(to) != 0 && done)
        done = false;
    close(from);
    if (!done)
        errno = reason;
    return done;
}

} // namespace

Gdiplus::Status writeFileAtomically(const std::string& path, FileWriter write, void* context)
{
    if (path.empty())
        return Gdiplus::InvalidParameter;
    struct stat existing {};
    const bool exists = lstat(path.c_str(), &existing) == 0;
    if (exists) {
        if (const char* kind = refusedKind(existing)) {
            qvtx::win::debugPrintf("cannot write %s: it is %s, not a regular file, and is left as it is", path.c_str(),
                                   kind);
            errno = refusalErrno(existing);
            return Gdiplus::Win32Error;
        }
    }
    std::string temporary;
    int fd = createTemporary(folderOf(path), &temporary);
    if (fd < 0)
        return Gdiplus::Win32Error;
    if (exists) {
        // The owner first: a change of owner clears the set-id bits the mode may then put back.
        if (fchown(fd, existing.st_uid, existing.st_gid) != 0)
            (void)fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
        (void)fchmod(fd, existing.st_mode & 07777);
    }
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
    if (std::fclose(file) != 0 && status == Gdiplus::Ok) {
        status = Gdiplus::Win32Error;
        reason = errno;
    }
    if (status == Gdiplus::Ok && !(exists && existing.st_nlink > 1)) {
        if (std::rename(temporary.c_str(), path.c_str()) == 0)
            return status;
        status = Gdiplus::Win32Error;
        reason = errno;
    } else if (status == Gdiplus::Ok && !writeInPlace(temporary, path)) {
        status = Gdiplus::Win32Error;
        reason = errno;
    }
    unlink(temporary.c_str());
    errno = reason;
    return status;
}

} // namespace qvtx::gfx
