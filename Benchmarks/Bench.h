#pragma once

// tarvenik-bench: each command registers itself by name (see Commands/). Every command prints
// JSON lines on standard output (JsonLine.h); errors and usage go to standard error.

#include "JsonLine.h"
#include "NumberArgument.h"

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

// Raw bytes escaped for messages on stderr: "\\", "\n", "\xHH" for other control bytes, DEL
// and bytes outside valid UTF-8; valid UTF-8 unchanged.
std::string escapeBytes(std::string_view bytes);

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
    // Reads --name, when given, as a whole number from `min` to `max` into `value` (which
    // keeps its default otherwise): 0, or the refusal's status (2) for anything else.
    template <typename Integer>
    int integer(const std::string& name, Integer min, Integer max, Integer& value) const {
        auto text = get(name);
        if (!text)
            return 0;
        auto parsed = parseInteger<Integer>(*text, min, max);
        if (!parsed)
            return refuse(integerRange("--" + name, min, max) + ", not \"" + escapeBytes(*text) + "\"");
        value = *parsed;
        return 0;
    }
    // The same for a number with decimals.
    int real(const std::string& name, double min, double max, double& value) const;
};

using Command = std::function<int(const Args&)>;

struct Registration {
    // `valueOptions` take a value, `flags` none; any other option is refused with the usage.
    Registration(const char* name, const char* usage, std::vector<std::string> valueOptions,
                 std::vector<std::string> flags, Command command);
};

std::int64_t peakRssBytes();
double secondsSince(std::int64_t startNanos);
std::int64_t nowNanos();

// The start of a command's summary line, the first line it prints: "command" (its name); the
// command adds its counts, its seconds and "peakRssBytes".
JsonLine summaryLine(std::string_view command);

// A synthetic benchmark: reads its options, --nodes (1 to a billion, default 2,000,000),
// --seed (default 1), --repeat (1 to 1,000, default 5) and no other word, then returns
// run(nodes, seed, repeat). When the memory runs out it prints "not enough memory for N
// nodes" and returns 1; `run` prints nothing before its trees are made, so a failure leaves
// no partial output.
int runSynthetic(const Args& args,
                 const std::function<int(std::size_t nodes, std::uint64_t seed, int repeat)>& run);

// What a failed scan prints: the path that could not be opened and the system's cause.
std::string scanFailureText(const tarvenik::ScanError& error);

// Walks `path` with `scanner` excluding `exclusions`. On failure, a root that could not be
// listed included, prints scanFailureText to stderr and returns null (the command then exits
// with 1).
std::shared_ptr<tarvenik::FileTree> scanOrReport(tarvenik::DiskScanner& scanner, const std::string& path,
                                                 const tarvenik::PathSet& exclusions,
                                                 const tarvenik::ProgressCallback& progress = nullptr);
// The same with a default scanner and the scanner's default exclusions for `path`.
std::shared_ptr<tarvenik::FileTree> scanOrReport(const std::string& path,
                                                 const tarvenik::ProgressCallback& progress = nullptr);

// The start of a scan's summary line: "command", "path", the final counts of `last` ("files",
// "directories", "bytes", "errors") and, with `tree`, "nodes": the number of nodes in it (a
// walk over the whole tree).
JsonLine scanCountsJson(const std::string& path, const tarvenik::ScanProgress& last,
                        const tarvenik::FileTree* tree, std::string_view command);

// One JSON line per node in pre-order: "depth", "kind" (directory, file, symlink, other,
// hidden), "unreadable", "size", "itemCount", "modified", "name".
void printTreeLines(const tarvenik::FileNode* root);

} // namespace bench
