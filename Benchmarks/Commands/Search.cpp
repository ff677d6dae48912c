// tarvenik-bench search PATH [--text T] [--min-size N] [--kind K] [--limit N]
// Scans PATH and searches below its root (--min-size in bytes, --limit 1 to a billion
// results); prints first the summary: "command", "results", "seconds" (the search alone),
// "peakRssBytes"; then one JSON line per result in order: "size", "path".
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/TreeSearch.h"

#include <cstdio>
#include <limits>
#include <string>

namespace {

using namespace tarvenik;

int searchCommand(const bench::Args& args) {
    if (args.positional.size() != 1)
        return args.refuse("expected one PATH");
    SearchQuery query;
    query.text = args.getOr("text", "");
    std::size_t limit = 300;
    std::int64_t minSize = 0;
    if (int refused =
            args.integer("min-size", std::int64_t{0}, std::numeric_limits<std::int64_t>::max(), minSize))
        return refused;
    if (int refused = args.integer("limit", std::size_t{1}, std::size_t{1'000'000'000}, limit))
        return refused;
    query.minSize = minSize;
    if (auto kind = args.get("kind")) {
        query.kind = FileKind::fromRawValue(*kind);
        if (!query.kind)
            return args.refuse("--kind is one of video, images, audio, documents, archives, apps, developer");
    }
    const std::string& path = args.positional[0];
    std::shared_ptr<FileTree> tree = bench::scanOrReport(path);
    if (!tree)
        return 1;

    std::int64_t start = bench::nowNanos();
    auto results = TreeSearch::run(query, tree->root(), limit, [] { return false; });
    double seconds = bench::secondsSince(start);
    if (!results) {
        std::fprintf(stderr, "search: interrupted\n");
        return 1;
    }
    bench::summaryLine("search")
        .integer("results", static_cast<std::int64_t>(results->size()))
        .fixed("seconds", seconds, 6)
        .integer("peakRssBytes", bench::peakRssBytes())
        .print();
    for (const FileNode* node : *results)
        bench::JsonLine().integer("size", node->size()).name("path", node->path()).print();
    return 0;
}

const bench::Registration registration("search",
                                       "search PATH [--text T] [--min-size N] [--kind K] [--limit N]",
                                       {"text", "min-size", "kind", "limit"}, {}, searchCommand);

} // namespace
