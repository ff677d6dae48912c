#pragma once

// Running the disk scanner in tests: one scan with a chosen walk, keeping its progress, and
// the descriptors a walk may open.

#include "TarvenikCore/DiskScanner.h"

#include <dirent.h>
#include <sys/resource.h>

#include <memory>
#include <optional>
#include <string>

namespace tarvenik::fixtures {

// A scan's tree with its last progress report and the number of reports.
struct ScanRun {
    std::shared_ptr<FileTree> tree;
    ScanProgress final;
    int reports = 0;
    FileNode* root() const { return tree->root(); }
};

// Scans `path` with `walk` on `threads` threads (0: the machine's choice). Throws ScanError as
// the scanner does.
inline ScanRun scanWith(DiskScanner::Walk walk, const std::string& path,
                        std::optional<std::string> rootName = std::nullopt, const PathSet& excluding = {},
                        unsigned threads = 0) {
    ScanRun run;
    DiskScanner scanner;
    scanner.setWalk(walk);
    scanner.setThreadCount(threads);
    run.tree = scanner.scan(path, std::move(rootName), excluding, [&](const ScanProgress& p) {
        run.final = p;
        ++run.reports;
    });
    return run;
}

// How many descriptors this process has open.
inline int openDescriptors() {
    int open = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds))
            ++open;
        closedir(fds);
        open -= 3; // ".", ".." and the listing's own descriptor
    }
    return open;
}

// Lets this process open descriptors up to `count` in all (the soft limit).
inline void limitDescriptors(int count) {
    struct rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(count);
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace tarvenik::fixtures
