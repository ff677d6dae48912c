#pragma once

// Running the disk scanner in tests: one scan with a chosen walk, keeping its progress.

#include "TarvenikCore/DiskScanner.h"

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

} // namespace tarvenik::fixtures
