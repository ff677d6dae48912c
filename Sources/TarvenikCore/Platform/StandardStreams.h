#pragma once

// The guards every program and tool sets up first, before anything opens a file or writes.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tarvenik {

// Descriptors 0 to 2 that are closed are held by /dev/null, so that no file opened later takes
// the number and receives lines meant for the stream. Standard output is held read-only, so a
// write to it still fails as it would on the closed stream.
inline void holdStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", fd == 1 ? O_RDONLY : O_RDWR);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// A broken pipe (or a lost display connection) is reported by the write that meets it, never a
// silent death by SIGPIPE. A handler rather than SIG_IGN: an ignored signal would stay ignored
// in the programs started from here.
inline void reportBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

} // namespace tarvenik
