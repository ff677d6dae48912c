// tarvenik-bench layout PATH [--max-depth 6] [--min-angle 0.006]
// Scans PATH and lays out its root as ring segments (at most --max-depth rings, 1 to 100;
// --min-angle in radians, 0 to 2π). Prints first the summary: "command", "segments",
// "scanSeconds", "layoutSeconds", "peakRssBytes"; then one JSON line per segment in list
// order: "id", "depth", "startAngle" and "endAngle" (9 decimals), "size", "aggregatedCount"
// and "name": the node's name, or null for an aggregate.
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/SunburstLayout.h"

#include <cstdio>
#include <numbers>
#include <string>

namespace {

using namespace tarvenik;

int layoutCommand(const bench::Args& args) {
    if (args.positional.size() != 1)
        return args.refuse("expected one PATH");
    int maxDepth = 6;
    double minAngle = 0.006;
    if (int refused = args.integer("max-depth", 1, 100, maxDepth))
        return refused;
    if (int refused = args.real("min-angle", 0, 2 * std::numbers::pi, minAngle))
        return refused;
    const std::string& path = args.positional[0];

    std::int64_t start = bench::nowNanos();
    std::shared_ptr<FileTree> tree = bench::scanOrReport(path);
    if (!tree)
        return 1;
    double scanSeconds = bench::secondsSince(start);

    start = bench::nowNanos();
    auto segments = SunburstLayout::segments(tree->root(), maxDepth, minAngle);
    double layoutSeconds = bench::secondsSince(start);
    bench::summaryLine("layout")
        .integer("segments", static_cast<std::int64_t>(segments.size()))
        .fixed("scanSeconds", scanSeconds, 6)
        .fixed("layoutSeconds", layoutSeconds, 6)
        .integer("peakRssBytes", bench::peakRssBytes())
        .print();

    for (const auto& s : segments) {
        bench::JsonLine line;
        line.integer("id", s.id)
            .integer("depth", s.depth)
            .fixed("startAngle", s.startAngle, 9)
            .fixed("endAngle", s.endAngle, 9)
            .integer("size", s.size)
            .integer("aggregatedCount", s.aggregatedCount);
        if (s.node)
            line.name("name", s.node->name());
        else
            line.null("name");
        line.print();
    }
    return 0;
}

const bench::Registration registration("layout", "layout PATH [--max-depth 6] [--min-angle 0.006]",
                                       {"max-depth", "min-angle"}, {}, layoutCommand);

} // namespace
