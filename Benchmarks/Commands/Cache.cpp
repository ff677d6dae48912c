// tarvenik-bench save PATH --cache-dir DIR
//   Scans PATH with the disk scanner and its default exclusions, then rotates and stores the
//   result in DIR as the model does; prints the scan's JSON line with "cacheFile" (and
//   "saveSeconds") added.
// tarvenik-bench load FILE [--time] [--no-tree]
//   Reads one cache file (any name; the expected path is its own header's); prints the header
//   as one JSON line, then one line per node. --time adds "seconds" (the read alone) and
//   "peakRssBytes" to the header line; --no-tree leaves the node lines out.
//   Exit status: 2 for a corrupt file ("corrupt" on stderr), 1 when missing or unreadable.
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ScanCache.h"

#include <charconv>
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

std::string number(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string optionalNumber(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("null");
}

std::string text(std::string_view rawBytes) {
    return bench::jsonString(bench::escapeBytes(rawBytes));
}

int saveCommand(const bench::Args& args) {
    auto folder = args.get("cache-dir");
    if (args.positional.size() != 1 || !folder || folder->empty()) {
        std::fprintf(stderr, "save: expected PATH --cache-dir DIR\n");
        return 64;
    }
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
        std::fprintf(stderr, "save: %s\n", ec.message().c_str());
        return 1;
    }
    double saveSeconds = bench::secondsSince(saveStart);
    std::int64_t peak = bench::peakRssBytes();

    std::string line = bench::scanCountsJson(path, last, tree.get());
    char tail[96];
    std::snprintf(tail, sizeof tail, ", \"seconds\": %.6f, \"peakRssBytes\": %lld", seconds,
                  static_cast<long long>(peak));
    line += tail;
    std::snprintf(tail, sizeof tail, ", \"saveSeconds\": %.6f", saveSeconds);
    line += tail;
    line += ", \"cacheFile\": " + text(ScanCache::filePath(path)) + "}\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    return 0;
}

int loadCommand(const bench::Args& args) {
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "load: expected one FILE\n");
        return 64;
    }
    const std::string& file = args.positional[0];
    std::int64_t start = bench::nowNanos();
    std::optional<ScanCache::Loaded> loaded;
    try {
        loaded = ScanCache::loadFile(file, std::nullopt);
    } catch (const ScanCacheError&) {
        std::fprintf(stderr, "corrupt\n");
        return 2;
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "load: %s\n", error.what());
        return 1;
    }
    double seconds = bench::secondsSince(start);
    if (!loaded) {
        std::fprintf(stderr, "load: no such file: %s\n", bench::escapeBytes(file).c_str());
        return 1;
    }
    const ScanSnapshotInfo& info = loaded->info;
    std::string line = "{\"version\": " + std::to_string(loaded->version) + ", \"path\": " + text(info.path) +
                       ", \"name\": " + text(info.name) + ", \"date\": " + number(info.date) +
                       ", \"expectedBytes\": " + optionalNumber(info.expectedBytes) +
                       ", \"isVolume\": " + (info.isVolume ? "true" : "false") +
                       ", \"errorCount\": " + std::to_string(info.errorCount) +
                       ", \"scannedBytes\": " + optionalNumber(info.scannedBytes);
    if (args.has("time")) {
        char tail[96];
        std::snprintf(tail, sizeof tail, ", \"seconds\": %.6f, \"peakRssBytes\": %lld", seconds,
                      static_cast<long long>(bench::peakRssBytes()));
        line += tail;
    }
    line += "}\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    if (!args.has("no-tree"))
        bench::printTreeLines(loaded->root());
    return 0;
}

const bench::Registration saveRegistration("save", "save PATH --cache-dir DIR", {}, saveCommand);
const bench::Registration loadRegistration("load", "load FILE [--time] [--no-tree]", {"time", "no-tree"},
                                           loadCommand);

} // namespace
