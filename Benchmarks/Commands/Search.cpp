// tarvenik-bench search PATH [--text T] [--min-size N] [--kind K] [--limit N]
// Scans PATH and searches below its root; prints one JSON line with "results" and "seconds"
// (the search alone), then one JSON line per result in order: "size", "path".
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/TreeSearch.h"

#include <cstdio>
#include <string>

namespace {

using namespace tarvenik;

int searchCommand(const bench::Args& args) {
    if (args.positional.size() != 1)
        return args.refuse("expected one PATH");
    SearchQuery query;
    query.text = args.getOr("text", "");
    long long limit = 300;
    try {
        query.minSize = std::stoll(args.getOr("min-size", "0"));
        limit = std::stoll(args.getOr("limit", "300"));
    } catch (const std::exception&) {
        return args.refuse("--min-size and --limit take integers");
    }
    if (limit < 0)
        return args.refuse("--limit must not be negative");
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
    auto results =
        TreeSearch::run(query, tree->root(), static_cast<std::size_t>(limit), [] { return false; });
    double seconds = bench::secondsSince(start);
    if (!results) {
        std::fprintf(stderr, "search: interrupted\n");
        return 1;
    }
    bench::JsonLine()
        .integer("results", static_cast<std::int64_t>(results->size()))
        .fixed("seconds", seconds, 6)
        .print();
    for (const FileNode* node : *results)
        bench::JsonLine().integer("size", node->size()).name("path", node->path()).print();
    return 0;
}

const bench::Registration registration("search",
                                       "search PATH [--text T] [--min-size N] [--kind K] [--limit N]",
                                       {"text", "min-size", "kind", "limit"}, {}, searchCommand);

} // namespace
