// tarvenik_scan_probe fts|parallel PATH
// One scan in a process of its own, for tests that run it under a tracer injecting system
// call failures: prints the final counts and the tree (see fixtures::dumpTree), or the
// scan's error.
#include "Support/Fixtures.h"
#include "TarvenikCore/DiskScanner.h"

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace tarvenik;
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvenik_scan_probe fts|parallel PATH\n");
        return 64;
    }
    DiskScanner scanner;
    scanner.setWalk(std::string(argv[1]) == "fts" ? DiskScanner::Walk::fts : DiskScanner::Walk::parallel);
    ScanProgress last;
    std::string out;
    try {
        auto tree = scanner.scan(argv[2], std::nullopt, {}, [&](const ScanProgress& p) { last = p; });
        out = "files " + std::to_string(last.filesScanned) + ", folders " +
              std::to_string(last.directoriesScanned) + ", bytes " + std::to_string(last.bytesScanned) +
              ", errors " + std::to_string(last.errorCount) + "\n" + fixtures::dumpTree(tree->root());
    } catch (const ScanError& error) {
        out = error.kind() == ScanError::Kind::cancelled ? "error: cancelled\n"
                                                         : "error: cannotOpen " + error.path() + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    // Nothing more may list a folder once the scan is over (a leak checker at exit would), so
    // that a tracer's count of calls stays the walk's.
    _exit(0);
}
