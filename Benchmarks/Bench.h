#pragma once

// tarvenik-bench: each command registers itself by name (see Commands/).

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/FileNode.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Parsed command line: positional arguments and "--name value" / "--flag" options.
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options; // flags map to ""
    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::optional<std::string> get(const std::string& name) const;
    std::string getOr(const std::string& name, const std::string& fallback) const;
};

using Command = std::function<int(const Args&)>;

struct Registration {
    // `flags` lists the options that take no value.
    Registration(const char* name, const char* usage, std::vector<std::string> flags, Command command);
};

// Raw bytes escaped for output: "\\", "\n", "\xHH" for other control bytes, DEL and bytes
// outside valid UTF-8; valid UTF-8 unchanged.
std::string escapeBytes(std::string_view bytes);
// A JSON string literal of `text` (already valid UTF-8).
std::string jsonString(std::string_view text);
std::int64_t peakRssBytes();
double secondsSince(std::int64_t startNanos);
std::int64_t nowNanos();

// What a failed scan prints: the path that could not be opened and the system's cause.
std::string scanFailureText(const tarvenik::ScanError& error);

// Walks `path` with `scanner` excluding `exclusions`. On failure prints scanFailureText
// to stderr and returns null (the command then exits with 1).
std::shared_ptr<tarvenik::FileTree> scanOrReport(tarvenik::DiskScanner& scanner, const std::string& path,
                                                 const tarvenik::PathSet& exclusions,
                                                 const tarvenik::ProgressCallback& progress = nullptr);
// The same with a default scanner and the scanner's default exclusions for `path`.
std::shared_ptr<tarvenik::FileTree> scanOrReport(const std::string& path,
                                                 const tarvenik::ProgressCallback& progress = nullptr);

// The start of a scan's JSON line, without the closing brace: the path, the final counts of
// `last` and, with `tree`, the number of nodes in it (a walk over the whole tree).
std::string scanCountsJson(const std::string& path, const tarvenik::ScanProgress& last,
                           const tarvenik::FileTree* tree);

// One line per node in pre-order: depth, kind, unreadable, size, itemCount, modified, name.
void printTreeLines(const tarvenik::FileNode* root);

} // namespace bench
