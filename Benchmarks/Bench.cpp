/*
 * Provides the benchmark program's entry point and the helpers its commands share. Registration
 * objects fill one map of commands during static initialization; main looks up the first word
 * there, lets parse sort the remaining words into Args by the option names the command declared,
 * and calls its function. The number readers return 0 to go on or a refusal's status, which a
 * command passes straight back as the exit status. Scans go through scanOrReport, which turns a
 * failure to open into a printed message and a null tree. Results leave as JSON lines, messages on
 * standard error.
 */
#include "Bench.h"
#include "ToolOutput.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <set>

namespace bench {
namespace {

// The option names are kept without their leading dashes, because parse looks them up after
// cutting the first two characters of the word.
struct Entry {
    std::string usage;
    std::set<std::string> valueOptions;
    std::set<std::string> flags;
    Command command;
};

// The map is built on the first call, so Registration objects in other source files can add to it
// whatever order they are initialized in. Being sorted, it also gives printUsage its alphabetical
// list.
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> commands;
    return commands;
}

// Each output keeps the caller's default when its option is absent. The first refusal ends the
// reading, so one bad option prints one message.
int syntheticOptions(const Args& args, std::size_t& nodes, std::uint64_t& seed, int& repeat) {
    if (!args.positional.empty())
        return args.refuse("unexpected word " + escapeBytes(args.positional[0]));
    if (int refused = args.integer("nodes", std::size_t{1}, std::size_t{1'000'000'000}, nodes))
        return refused;
    if (int refused = args.integer("seed", std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), seed))
        return refused;
    // The lower bound of 1 matters to the timing loops: a best-of over no runs would have no
    // measurement to return.
    return args.integer("repeat", 1, 1000, repeat);
}

} // namespace

// Assigning through the index means that a second registration under the same name replaces the
// first.
Registration::Registration(const char* name, const char* usage, std::vector<std::string> valueOptions,
                           std::vector<std::string> flags, Command command) {
    registry()[name] = Entry{usage, std::set<std::string>(valueOptions.begin(), valueOptions.end()),
                             std::set<std::string>(flags.begin(), flags.end()), std::move(command)};
}

int Args::refuse(const std::string& problem) const {
    std::fprintf(stderr, "tarvenik-bench %s: %s\nusage: tarvenik-bench %s\n", command.c_str(),
                 problem.c_str(), usage.c_str());
    return 2;
}

// An absent option returns 0 and leaves the value untouched; text that does not parse or lies
// outside the range is refused with the range and the escaped word.
int Args::real(const std::string& name, double min, double max, double& value) const {
    auto text = get(name);
    if (!text)
        return 0;
    auto parsed = parseReal(*text, min, max);
    if (!parsed) {
        char range[96];
        std::snprintf(range, sizeof range, "--%s takes a number from %g to %g", name.c_str(), min, max);
        return refuse(std::string(range) + ", not \"" + escapeBytes(*text) + "\"");
    }
    value = *parsed;
    return 0;
}

// A flag that was given yields an empty string and not nullopt, so presence must be judged by the
// optional itself.
std::optional<std::string> Args::get(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end())
        return std::nullopt;
    return it->second;
}

std::string Args::getOr(const std::string& name, const std::string& fallback) const {
    auto v = get(name);
    return v ? *v : fallback;
}

JsonLine summaryLine(std::string_view command) {
    JsonLine line;
    line.text("command", command);
    return line;
}

// The try block covers only the run, and the catch sits here because the node count is still known
// at this point. Any other exception passes on to the caller.
int runSynthetic(const Args& args,
                 const std::function<int(std::size_t nodes, std::uint64_t seed, int repeat)>& run) {
    std::size_t nodes = 2'000'000;
    std::uint64_t seed = 1;
    int repeat = 5;
    if (int refused = syntheticOptions(args, nodes, seed, repeat))
        return refused;
    try {
        return run(nodes, seed, repeat);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tarvenik-bench %s: not enough memory for %zu nodes\n", args.command.c_str(),
                     nodes);
        return 1;
    }
}

std::string escapeBytes(std::string_view bytes) {
    return tarvenik::unicode::escapedBytes(bytes);
}

// This is the high-water mark of the whole process and never falls, so it includes building a tree
// as well as working on it. Linux reports it in kibibytes: 2,048 becomes 2,097,152 bytes.
std::int64_t peakRssBytes() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// The steady clock does not jump when the system time is set, but its value has meaning only as a
// difference from another reading.
std::int64_t nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double secondsSince(std::int64_t startNanos) {
    return static_cast<double>(nowNanos() - startNanos) / 1e9;
}

std::string scanFailureText(const tarvenik::ScanError& error) {
    if (error.kind() != tarvenik::ScanError::Kind::cannotOpen)
        return error.description();
    // The scanner keeps no error number: the step that failed on the path is taken again.
    const std::string& path = error.path();
    // The error number is copied at once, since later calls may overwrite errno. Zero remains when
    // the repeated step succeeds and selects the last message below.
    int cause = 0;
    struct stat st;
    // A path with an embedded zero byte would be cut short by c_str(), and lstat would then
    // examine a different path.
    if (path.empty() || path.find('\0') != std::string::npos) {
        cause = EINVAL;
    } else if (::lstat(path.c_str(), &st) != 0) {
        cause = errno;
    } else if (S_ISDIR(st.st_mode)) {
        // A successful lstat does not prove that a folder may be listed, so it is opened for
        // reading as well, just to learn the cause.
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            cause = errno;
        else
            ::close(fd);
    }
    std::string text = "Couldn’t open “" + escapeBytes(path) + "”: ";
    text += cause != 0 ? std::strerror(cause) : "the walk stopped, and the path opens again now";
    return text;
}

// The error thrown for an unreadable root is caught by this same function, so both kinds of
// failure share one message and one null result. Exceptions other than ScanError pass through.
std::shared_ptr<tarvenik::FileTree> scanOrReport(tarvenik::DiskScanner& scanner, const std::string& path,
                                                 const tarvenik::PathSet& exclusions,
                                                 const tarvenik::ProgressCallback& progress) {
    try {
        std::shared_ptr<tarvenik::FileTree> tree = scanner.scan(path, std::nullopt, exclusions, progress);
        // A root that could not be listed is a walk that measured nothing, not a result with
        // one error; an item inside that cannot be read stays a counted error.
        if (tree && tree->root() && tree->root()->isUnreadable())
            throw tarvenik::ScanError::cannotOpen(path);
        return tree;
    } catch (const tarvenik::ScanError& error) {
        std::fprintf(stderr, "%s\n", scanFailureText(error).c_str());
        return nullptr;
    }
}

std::shared_ptr<tarvenik::FileTree> scanOrReport(const std::string& path,
                                                 const tarvenik::ProgressCallback& progress) {
    tarvenik::DiskScanner scanner;
    return scanOrReport(scanner, path, tarvenik::DiskScanner::defaultExclusions(path), progress);
}

JsonLine scanCountsJson(const std::string& path, const tarvenik::ScanProgress& last,
                        const tarvenik::FileTree* tree, std::string_view command) {
    JsonLine line = summaryLine(command);
    line.name("path", path)
        .integer("files", last.filesScanned)
        .integer("directories", last.directoriesScanned)
        .integer("bytes", last.bytesScanned)
        .integer("errors", last.errorCount);
    // Without a tree the "nodes" field is left out instead of being printed as zero.
    if (tree) {
        std::int64_t count = 0;
        tarvenik::forEachPreOrder(tree->root(), [&](tarvenik::FileNode*) {
            ++count;
            return true;
        });
        line.integer("nodes", count);
    }
    return line;
}

namespace {
std::string_view kindName(tarvenik::FileNode::Kind kind) {
    using Kind = tarvenik::FileNode::Kind;
    // With no default label a compiler can warn when a new kind has no case; the return after the
    // switch covers values outside the enumerators.
    switch (kind) {
    case Kind::directory:
        return "directory";
    case Kind::file:
        return "file";
    case Kind::symlink:
        return "symlink";
    case Kind::other:
        return "other";
    case Kind::hidden:
        return "hidden";
    }
    return "other";
}
} // namespace

// The explicit stack keeps a deeply nested tree from exhausting the call stack. The root must not
// be null, as it is read at once.
void printTreeLines(const tarvenik::FileNode* root) {
    struct Item {
        const tarvenik::FileNode* node;
        int depth;
    };
    std::vector<Item> stack{{root, 0}};
    while (!stack.empty()) {
        // The item is copied because pop_back destroys the original and the pushes below may move
        // the storage.
        Item item = stack.back();
        stack.pop_back();
        const auto* n = item.node;
        JsonLine()
            .integer("depth", item.depth)
            .text("kind", kindName(n->kind()))
            .flag("unreadable", n->isUnreadable())
            .integer("size", n->size())
            .integer("itemCount", n->itemCount())
            .integer("modified", n->modified())
            .name("name", n->name())
            .print();
        // Children are pushed last to first, so the first one is popped next and its whole subtree
        // is printed before its sibling.
        auto kids = n->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, item.depth + 1});
    }
}

} // namespace bench

namespace {

bool isHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: tarvenik-bench COMMAND [ARGUMENTS…]\n"
                      "Prints JSON lines on standard output, one object per line. Commands:\n");
    for (const auto& [name, entry] : bench::registry())
        std::fprintf(out, "  %s\n", entry.usage.c_str());
    std::fprintf(out, "\"tarvenik-bench COMMAND --help\" shows one command's usage.\n");
}

// Fills `args` from the words after the command; on a word it cannot take, the refusal's
// status (2), or 0 after printing the command's usage for --help.
std::optional<int> parse(const bench::Entry& entry, int argc, char** argv, bench::Args& args) {
    bool optionsEnd = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        // A lone "-" and an empty word count as positional. A word such as "-5" is taken for an
        // option here, yet is accepted as the separate value after a value option.
        if (optionsEnd || word.size() < 2 || word[0] != '-') {
            args.positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnd = true;
            continue;
        }
        if (isHelp(word)) {
            std::printf("usage: tarvenik-bench %s\n", entry.usage.c_str());
            return bench::finishOutput("tarvenik-bench", 0);
        }
        if (word.rfind("--", 0) != 0)
            return args.refuse("unknown option " + bench::escapeBytes(word));
        // Only the first equals sign divides the word: in "--nodes=500" it is at index 7, so the
        // name is the 5 characters from index 2 and the value is "500".
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (entry.flags.count(name)) {
            if (equals != std::string::npos)
                return args.refuse("--" + name + " takes no value");
            // Options are stored by assignment, so when one is repeated the last takes effect.
            args.options[name] = "";
        } else if (entry.valueOptions.count(name)) {
            if (equals != std::string::npos)
                args.options[name] = word.substr(equals + 1);
            else if (i + 1 < argc)
                args.options[name] = argv[++i];
            else
                return args.refuse("--" + name + " needs a value");
            // An empty value would quietly stand for the default.
            if (args.options[name].empty())
                return args.refuse("--" + name + " needs a value, not an empty word");
        } else {
            return args.refuse("unknown option " + bench::escapeBytes(word));
        }
    }
    // Empty words are refused only after the loop, so a later --help still answers first.
    for (const std::string& word : args.positional)
        if (word.empty())
            return args.refuse("an empty argument");
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    using namespace bench;
    tarvenik::holdStandardStreams();
    auto& commands = registry();
    if (argc >= 2 && isHelp(argv[1])) {
        printUsage(stdout);
        return finishOutput("tarvenik-bench", 0);
    }
    // The argument count is tested first, so argv[1] is not read when no command was given.
    if (argc < 2 || commands.find(argv[1]) == commands.end()) {
        if (argc >= 2)
            std::fprintf(stderr, "tarvenik-bench: unknown %s %s\n", argv[1][0] == '-' ? "option" : "command",
                         escapeBytes(argv[1]).c_str());
        printUsage(stderr);
        return 2;
    }
    // The lookup above has proved that the name exists, so indexing cannot insert an empty entry.
    const bench::Entry& entry = commands[argv[1]];
    Args args;
    args.command = argv[1];
    args.usage = entry.usage;
    if (std::optional<int> answered = parse(entry, argc, argv, args))
        return *answered;
    // Starting at 1 makes running out of memory end as a failure, because the assignment below is
    // then never reached.
    int status = 1;
    try {
        status = entry.command(args);
    } catch (const std::bad_alloc&) {
        // The synthetic benchmarks name their node count themselves.
        std::fprintf(stderr, "tarvenik-bench %s: not enough memory\n", args.command.c_str());
    }
    return bench::finishOutput("tarvenik-bench", status);
}
