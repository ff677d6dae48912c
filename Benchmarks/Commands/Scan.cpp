// tarvenik-bench scan PATH [--tree] [--nodes] [--walk fts|parallel] [--threads N]
// Walks PATH with the disk scanner and its default exclusions; prints one JSON line: "command",
// "path",
// "files", "directories", "bytes", "errors", with --nodes "nodes" (the count of the tree's
// nodes, a walk over it that the timing leaves out but the process's own time does not),
// "seconds" and "peakRssBytes"; then with --tree one JSON line per node in pre-order:
// "depth", "kind", "unreadable", "size", "itemCount", "modified", "name".
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ParallelWalk.h"

#include <cstdio>
#include <string>

namespace {

int scanCommand(const bench::Args& args) {
    using namespace tarvenik;
    if (args.positional.size() != 1)
        return args.refuse("expected one PATH");
    const std::string& path = args.positional[0];
    DiskScanner scanner;
    // Without --walk the scanner's own default applies.
    std::string walk = args.getOr("walk", "");
    if (walk == "parallel") {
        scanner.setWalk(DiskScanner::Walk::parallel);
    } else if (walk == "fts") {
        scanner.setWalk(DiskScanner::Walk::fts);
    } else if (!walk.empty()) {
        return args.refuse("--walk is fts or parallel");
    }
    // 0: as many as suit the folder's storage.
    unsigned threads = 0;
    if (int refused = args.integer("threads", 0u, tarvenik::parallel::maxThreads, threads))
        return refused;
    scanner.setThreadCount(threads);

    PathSet exclusions = DiskScanner::defaultExclusions(path);
    ScanProgress last;
    std::int64_t start = bench::nowNanos();
    std::shared_ptr<FileTree> tree =
        bench::scanOrReport(scanner, path, exclusions, [&](const ScanProgress& p) { last = p; });
    if (!tree)
        return 1;
    double seconds = bench::secondsSince(start);
    std::int64_t peak = bench::peakRssBytes();

    bench::scanCountsJson(path, last, args.has("nodes") ? tree.get() : nullptr, "scan")
        .fixed("seconds", seconds, 6)
        .integer("peakRssBytes", peak)
        .print();
    if (args.has("tree"))
        bench::printTreeLines(tree->root());
    return 0;
}

const bench::Registration registration("scan",
                                       "scan PATH [--tree] [--nodes] [--walk fts|parallel] [--threads N]",
                                       {"walk", "threads"}, {"tree", "nodes"}, scanCommand);

} // namespace
