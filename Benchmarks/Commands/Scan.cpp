// tarvenik-bench scan PATH [--tree] [--nodes] [--walk fts|parallel] [--threads N]
// Walks PATH with the disk scanner and its default exclusions; prints one JSON line (with
// --nodes also the count of the tree's nodes, a walk over it that the timing leaves out but
// the process's own time does not), then with --tree one line per node.
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"

#include <cstdio>
#include <string>

namespace {

int scanCommand(const bench::Args& args) {
    using namespace tarvenik;
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "scan: expected one PATH\n");
        return 64;
    }
    const std::string& path = args.positional[0];
    DiskScanner scanner;
    // Without --walk the scanner's own default applies.
    std::string walk = args.getOr("walk", "");
    if (walk == "parallel") {
        scanner.setWalk(DiskScanner::Walk::parallel);
    } else if (walk == "fts") {
        scanner.setWalk(DiskScanner::Walk::fts);
    } else if (!walk.empty()) {
        std::fprintf(stderr, "scan: --walk is fts or parallel\n");
        return 64;
    }
    if (auto threads = args.get("threads")) {
        try {
            scanner.setThreadCount(static_cast<unsigned>(std::stoul(*threads)));
        } catch (const std::exception&) {
            std::fprintf(stderr, "scan: --threads takes a number\n");
            return 64;
        }
    }

    PathSet exclusions = DiskScanner::defaultExclusions(path);
    ScanProgress last;
    std::int64_t start = bench::nowNanos();
    std::shared_ptr<FileTree> tree =
        bench::scanOrReport(scanner, path, exclusions, [&](const ScanProgress& p) { last = p; });
    if (!tree)
        return 1;
    double seconds = bench::secondsSince(start);
    std::int64_t peak = bench::peakRssBytes();

    std::string line = bench::scanCountsJson(path, last, args.has("nodes") ? tree.get() : nullptr);
    char tail[96];
    std::snprintf(tail, sizeof tail, ", \"seconds\": %.6f, \"peakRssBytes\": %lld}\n", seconds,
                  static_cast<long long>(peak));
    line += tail;
    std::fwrite(line.data(), 1, line.size(), stdout);
    if (args.has("tree"))
        bench::printTreeLines(tree->root());
    return 0;
}

const bench::Registration registration("scan", "scan PATH [--tree] [--nodes] [--walk fts|parallel] [--threads N]",
                                       {"tree", "nodes"}, scanCommand);

} // namespace
