#pragma once

// How every tool starts and ends. At the start, a standard stream that was closed keeps its
// number (a file opened later would otherwise take it, and the tool's lines would land in it).
// At the end, lines that could not be written (a full disk, a closed stream or pipe) are a
// failure too, whatever the command itself answered; --help ends the same way.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// Descriptors 0 to 2 that are closed are held by /dev/null: standard output read-only, so a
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

inline int finishOutput(const char* tool, int status) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // The cause is known when the last write failed; an earlier one's is gone.
        const int cause = errno;
        std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", tool, cause ? ": " : "",
                     cause ? std::strerror(cause) : "");
        return 1;
    }
    return status;
}

// Prints `text` (a usage) on standard output and ends as finishOutput does.
inline int answer(const char* tool, const char* text) {
    std::fputs(text, stdout);
    return finishOutput(tool, 0);
}

// For the tools that draw with Qt. A broken pipe or a lost display connection is reported by
// the write that meets it, never a silent death by SIGPIPE. A handler rather than SIG_IGN: an
// ignored signal would stay ignored in the programs the tool starts.
inline void reportBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

// Qt's platform plugin aborts without a display; the tool says what is missing instead (one
// line, status 1). A platform named in QT_QPA_PLATFORM is Qt's to check.
inline bool displayMissing(const char* tool) {
    const auto given = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (given("DISPLAY") || given("WAYLAND_DISPLAY") || given("QT_QPA_PLATFORM"))
        return false;
    std::fprintf(stderr,
                 "%s: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); QT_QPA_PLATFORM=offscreen "
                 "renders without one\n",
                 tool);
    return true;
}

} // namespace bench
