// tarvenik-bench search PATH [--text T] [--min-size N] [--kind K] [--limit N]
// Scans PATH and searches below its root; prints one JSON line {"results", "seconds"} (the
// search alone), then one line per result in order: size, a space, the path (raw bytes).
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/TreeSearch.h"

#include <cstdio>
#include <string>

namespace {

using namespace tarvenik;

int searchCommand(const bench::Args& args) {
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "search: expected one PATH\n");
        return 64;
    }
    SearchQuery query;
    query.text = args.getOr("text", "");
    long long limit = 300;
    try {
        query.minSize = std::stoll(args.getOr("min-size", "0"));
        limit = std::stoll(args.getOr("limit", "300"));
    } catch (const std::exception&) {
        std::fprintf(stderr, "search: --min-size and --limit take integers\n");
        return 64;
    }
    if (limit < 0) {
        std::fprintf(stderr, "search: --limit must not be negative\n");
        return 64;
    }
    if (auto kind = args.get("kind")) {
        query.kind = FileKind::fromRawValue(*kind);
        if (!query.kind) {
            std::fprintf(stderr, "search: --kind is one of video, images, audio, documents, archives, apps, "
                                 "developer\n");
            return 64;
        }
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
    std::printf("{\"results\": %zu, \"seconds\": %.6f}\n", results->size(), seconds);
    std::string line;
    for (const FileNode* node : *results) {
        line = std::to_string(node->size());
        line += ' ';
        line += node->path();
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return 0;
}

const bench::Registration
    registration("search", "search PATH [--text T] [--min-size N] [--kind K] [--limit N]", {}, searchCommand);

} // namespace
