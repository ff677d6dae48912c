#pragma once

// How every tool ends: lines that could not be written (a full disk, a closed pipe) are a
// failure too, whatever the command itself answered.

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace bench {

inline int finishOutput(const char* tool, int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", tool, std::strerror(errno));
        return 1;
    }
    return status;
}

} // namespace bench
