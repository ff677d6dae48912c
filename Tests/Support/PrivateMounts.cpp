/*
 * Forks a child that detaches its mounts, runs the callback and sends the resulting string back
 * through a pipe; the parent reads to the end, then reaps the child. A marker string in the same
 * pipe tells a refused namespace from real output. Shell commands go through popen instead and
 * count as successful only on a normal exit with status 0.
 */
#include "Support/PrivateMounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace tarvenik::fixtures {
namespace {

constexpr char unsupported[] = "\x01no private mount namespace";

} // namespace

std::optional<std::string> runInPrivateMounts(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(fds[0]);
        std::string output = unsupported;
        // A new namespace inherits shared propagation, so without the recursive MS_PRIVATE step
        // mounts made here could still spread to the parent's namespace.
        if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            output = work();
        const char* at = output.data();
        std::size_t left = output.size();
        while (left > 0) {
            ssize_t n = write(fds[1], at, left);
            if (n <= 0)
                _exit(2);
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or flush twice.
        _exit(0);
    }
    // The read loop ends only when no write end is left open, this copy included.
    close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // Reaping comes after reading: a child with more output than the pipe holds would block in
    // write and never exit.
    waitpid(pid, &status, 0);
    if (output == unsupported)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        output += "\n(child ended abnormally)";
    return output;
}

bool runCommand(const std::string& command, std::string* output) {
    std::string line = command + (output ? " 2>/dev/null" : " >/dev/null 2>&1");
    FILE* pipe = popen(line.c_str(), "re");
    if (!pipe)
        return false;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (output)
            output->append(buffer, n);
    int status = pclose(pipe);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace tarvenik::fixtures
