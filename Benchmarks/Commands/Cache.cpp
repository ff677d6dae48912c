// tarvenik-bench save PATH --cache-dir DIR
//   Scans PATH with the disk scanner and its default exclusions, then rotates and stores the
//   result in DIR as the model does; prints the scan's JSON line ("command", "path", "files",
//   "directories", "bytes", "errors", "nodes", "seconds", "peakRssBytes") with "saveSeconds"
//   and "cacheFile" added. Exit status 1, naming the file, when it cannot be written.
// tarvenik-bench load FILE [--no-tree]
//   Reads one cache file (any name; the expected path is its own header's); prints its summary
//   line ("command", the header's "version", "path", "name", "date", "expectedBytes",
//   "isVolume", "errorCount", "scannedBytes", then "nodes", "seconds" (the read alone) and
//   "peakRssBytes"), then one JSON line per node as `scan --tree` does; --no-tree leaves the
//   node lines out.
//   Exit status 1, naming the file, when it is missing, unreadable or corrupt.
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ScanCache.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace tarvenik;

// The scan target's display name as the model gives a folder: its last path component.
std::string lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.empty() ? std::string(path) : std::string(name);
}

int saveCommand(const bench::Args& args) {
    auto folder = args.get("cache-dir");
    if (args.positional.size() != 1 || !folder || folder->empty())
        return args.refuse("expected PATH --cache-dir DIR");
    const std::string& path = args.positional[0];
    ScanProgress last;
    std::int64_t start = bench::nowNanos();
    std::shared_ptr<FileTree> tree = bench::scanOrReport(path, [&](const ScanProgress& p) { last = p; });
    if (!tree)
        return 1;
    double seconds = bench::secondsSince(start);

    ScanCache::setDirectory(*folder);
    double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    ScanSnapshotInfo info(path, lastComponent(path), now, std::nullopt, false, last.errorCount);
    std::int64_t saveStart = bench::nowNanos();
    ScanCache::rotateToPrevious(path);
    if (std::error_code ec = ScanCache::save(*tree->root(), info)) {
        std::fprintf(stderr, "save: cannot write “%s”: %s\n",
                     bench::escapeBytes(ScanCache::filePath(path)).c_str(), ec.message().c_str());
        return 1;
    }
    double saveSeconds = bench::secondsSince(saveStart);
    std::int64_t peak = bench::peakRssBytes();

    bench::scanCountsJson(path, last, tree.get(), "save")
        .fixed("seconds", seconds, 6)
        .integer("peakRssBytes", peak)
        .fixed("saveSeconds", saveSeconds, 6)
        .name("cacheFile", ScanCache::filePath(path))
        .print();
    return 0;
}

int loadCommand(const bench::Args& args) {
    if (args.positional.size() != 1)
        return args.refuse("expected one FILE");
    const std::string& file = args.positional[0];
    std::int64_t start = bench::nowNanos();
    std::optional<ScanCache::Loaded> loaded;
    try {
        loaded = ScanCache::loadFile(file, std::nullopt);
    } catch (const ScanCacheError&) {
        std::fprintf(stderr, "load: “%s” is corrupt\n", bench::escapeBytes(file).c_str());
        return 1;
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "load: cannot read “%s”: %s\n", bench::escapeBytes(file).c_str(), error.what());
        return 1;
    }
    double seconds = bench::secondsSince(start);
    if (!loaded) {
        std::fprintf(stderr, "load: cannot read “%s”: no such file\n", bench::escapeBytes(file).c_str());
        return 1;
    }
    const ScanSnapshotInfo& info = loaded->info;
    std::int64_t nodes = 0;
    forEachPreOrder(loaded->root(), [&](FileNode*) { return ++nodes, true; });
    bench::JsonLine header = bench::summaryLine("load");
    header.integer("version", loaded->version)
        .name("path", info.path)
        .name("name", info.name)
        .number("date", info.date)
        .integer("expectedBytes", info.expectedBytes)
        .flag("isVolume", info.isVolume)
        .integer("errorCount", info.errorCount)
        .integer("scannedBytes", info.scannedBytes)
        .integer("nodes", nodes)
        .fixed("seconds", seconds, 6)
        .integer("peakRssBytes", bench::peakRssBytes())
        .print();
    if (!args.has("no-tree"))
        bench::printTreeLines(loaded->root());
    return 0;
}

const bench::Registration saveRegistration("save", "save PATH --cache-dir DIR", {"cache-dir"}, {},
                                           saveCommand);
const bench::Registration loadRegistration("load", "load FILE [--no-tree]", {}, {"no-tree"}, loadCommand);

} // namespace
