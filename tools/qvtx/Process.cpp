#include "Process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qvtxtool {

namespace {

struct Pipe {
    int read = -1, write = -1;
    bool open()
    {
        int fd[2];
        if (pipe2(fd, O_CLOEXEC) != 0)
            return false;
        read = fd[0];
        write = fd[1];
        return true;
    }
    void close()
    {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
        read = write = -1;
    }
};

} // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::function<void(const std::string&)>& line)
{
    ProcessResult result;
    Pipe out, err;
    if (!out.open() || !err.open()) {
        result.error = std::strerror(errno);
        out.close();
        err.close();
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out.write);
    ::close(err.write);
    out.write = err.write = -1;
    if (spawned != 0) {
        result.error = spawned == ENOENT ? "not found on PATH" : std::strerror(spawned);
        out.close();
        err.close();
        return result;
    }
    result.started = true;
    std::string pending;
    pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (pollfd& f : fds) {
            if (f.fd < 0 || !(f.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char chunk[4096];
            const ssize_t got = ::read(f.fd, chunk, sizeof chunk);
            if (got <= 0) {
                f.fd = -1;
                --open;
                continue;
            }
            if (&f == &fds[1]) {
                // Only the end of a long error output is worth keeping.
                result.stderrText.append(chunk, static_cast<std::size_t>(got));
                if (result.stderrText.size() > 65536)
                    result.stderrText.erase(0, result.stderrText.size() - 65536);
                continue;
            }
            pending.append(chunk, static_cast<std::size_t>(got));
            for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                line(pending.substr(0, nl));
                pending.erase(0, nl + 1);
            }
        }
    }
    if (!pending.empty())
        line(pending);
    out.close();
    err.close();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return result;
}

} // namespace qvtxtool
