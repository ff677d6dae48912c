#pragma once

// How every tool starts and ends. At the start, a standard stream that was closed keeps its
// number (a file opened later would otherwise take it, and the tool's lines would land in it).
// At the end, lines that could not be written (a full disk, a closed stream or pipe) are a
// failure too, whatever the command itself answered; --help ends the same way. The tools that
// draw with Qt also report broken pipes (reportBrokenPipes) instead of dying by SIGPIPE.

#include "TarvenikCore/Platform/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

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
