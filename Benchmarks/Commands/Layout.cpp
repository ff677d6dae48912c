// tarvenik-bench layout PATH [--max-depth 6] [--min-angle 0.006]
// Scans PATH and lays out its root as ring segments; prints one line per segment in list
// order: id, depth, startAngle and endAngle (9 decimals), size, aggregatedCount and the
// node's name (raw bytes) or "*" for an aggregate. Timings go to stderr as one JSON line.
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/SunburstLayout.h"

#include <cstdio>
#include <string>

namespace {

using namespace tarvenik;

int layoutCommand(const bench::Args& args) {
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "layout: expected one PATH\n");
        return 64;
    }
    int maxDepth = 6;
    double minAngle = 0.006;
    try {
        maxDepth = std::stoi(args.getOr("max-depth", "6"));
        minAngle = std::stod(args.getOr("min-angle", "0.006"));
    } catch (const std::exception&) {
        std::fprintf(stderr, "layout: --max-depth takes an integer, --min-angle a number\n");
        return 64;
    }
    const std::string& path = args.positional[0];

    std::int64_t start = bench::nowNanos();
    std::shared_ptr<FileTree> tree = bench::scanOrReport(path);
    if (!tree)
        return 1;
    double scanSeconds = bench::secondsSince(start);

    start = bench::nowNanos();
    auto segments = SunburstLayout::segments(tree->root(), maxDepth, minAngle);
    double layoutSeconds = bench::secondsSince(start);

    std::string line;
    char numbers[160];
    for (const auto& s : segments) {
        std::snprintf(numbers, sizeof numbers, "%d %d %.9f %.9f %lld %lld ", s.id, s.depth, s.startAngle,
                      s.endAngle, static_cast<long long>(s.size), static_cast<long long>(s.aggregatedCount));
        line = numbers;
        if (s.node)
            line += s.node->name();
        else
            line += '*';
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    std::fprintf(stderr, "{\"segments\": %zu, \"scanSeconds\": %.6f, \"layoutSeconds\": %.6f}\n",
                 segments.size(), scanSeconds, layoutSeconds);
    return 0;
}

const bench::Registration registration("layout", "layout PATH [--max-depth 6] [--min-angle 0.006]", {},
                                       layoutCommand);

} // namespace
