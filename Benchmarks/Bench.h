#pragma once

// tarvenik-bench: each command registers itself by name (see Commands/). Every command prints
// JSON lines on standard output (JsonLine.h); errors and usage go to standard error.

#include "JsonLine.h"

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

// Parsed command line: positional arguments and "--name value" (or "--name=value") / "--flag"
// options; "--" ends the options.
struct Args {
    std::string command;
    std::string usage; // the command's usage line
    std::vector<std::string> positional;
    std::map<std::string, std::string> options; // flags map to ""
    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::optional<std::string> get(const std::string& name) const;
    std::string getOr(const std::string& name, const std::string& fallback) const;
    // Prints "tarvenik-bench COMMAND: <problem>" and the command's usage to stderr; returns 2.
    int refuse(const std::string& problem) const;
};

using Command = std::function<int(const Args&)>;

struct Registration {
    // `valueOptions` take a value, `flags` none; any other option is refused with the usage.
    Registration(const char* name, const char* usage, std::vector<std::string> valueOptions,
                 std::vector<std::string> flags, Command command);
};

// Raw bytes escaped for messages on stderr: "\\", "\n", "\xHH" for other control bytes, DEL
// and bytes outside valid UTF-8; valid UTF-8 unchanged.
std::string escapeBytes(std::string_view bytes);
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

// The start of a scan's JSON line: "path", the final counts of `last` ("files", "directories",
// "bytes", "errors") and, with `tree`, "nodes": the number of nodes in it (a walk over the
// whole tree).
JsonLine scanCountsJson(const std::string& path, const tarvenik::ScanProgress& last,
                        const tarvenik::FileTree* tree);

// One JSON line per node in pre-order: "depth", "kind" (directory, file, symlink, other,
// hidden), "unreadable", "size", "itemCount", "modified", "name".
void printTreeLines(const tarvenik::FileNode* root);

} // namespace bench
