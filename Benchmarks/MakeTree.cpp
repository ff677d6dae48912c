// Writes a benchmark tree on disk: tarvenik-maketree DIR [--entries N] [--seed S] [--file-bytes B]
// Folders of mixed fan-out and depth, files of a few sizes (B bytes by default 1,000, so each
// takes blocks), some hard links across folders and some symbolic links. Deterministic per seed.
// DIR is made, or must be an empty folder: nothing is written into a folder that holds anything.
// Prints one JSON line: "command", "root", "entries", "folders", "seconds", "peakRssBytes".
// Anything it cannot write ends it with status 1, naming the path.
#include "JsonLine.h"
#include "NumberArgument.h"
#include "ToolOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr long long maxEntries = 1'000'000'000;
// 16 << 20 is 16,777,216 bytes. makeTree allocates eight times the file size plus one, so this
// also bounds its buffer at about 128 MiB.
constexpr long long maxFileBytes = 16 << 20;
constexpr const char* usage = "usage: tarvenik-maketree DIR [--entries N] [--seed S] [--file-bytes B]\n"
                              "Writes a benchmark tree of N entries (default 100000, at most a billion) "
                              "into DIR, a new or\nempty folder (put it outside the repository, e.g. under "
                              "/tmp); files of about B bytes\n(default 1000, at most 16 MiB).\n";

// Status 2 marks a command line that was not understood; failures on disk and lack of memory give
// 1.
int refuse(const std::string& problem) {
    std::fprintf(stderr, "tarvenik-maketree: %s\n%s", problem.c_str(), usage);
    return 2;
}

template <typename Number> bool parseNumber(std::string_view text, Number& out, Number min, Number max) {
    auto parsed = bench::parseInteger<Number>(text, min, max);
    // On a refusal `out` keeps its old value.
    if (parsed)
        out = *parsed;
    return parsed.has_value();
}

// Reads errno, so it has to be called before another library call can overwrite the cause.
int cannotWrite(const std::string& path) {
    std::fprintf(stderr, "tarvenik-maketree: cannot write “%s”: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}

// Whether the folder at `path` holds nothing; an error number when it cannot be listed.
int folderEntries(const std::string& path, bool& empty) {
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return errno;
    empty = true;
    // An empty folder still lists "." and "..", so those two are skipped; the first other entry
    // settles the answer.
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    closedir(dir);
    return 0;
}

// Makes the tree and prints its line: the exit status.
int makeTree(const std::string& root, long long entries, unsigned long long seed, long long fileBytes);

} // namespace

int main(int argc, char** argv) {
    tarvenik::holdStandardStreams();
    std::string root;
    bool haveRoot = false;
    long long entries = 100000;
    unsigned long long seed = 1;
    long long fileBytes = 1000;
    // Set by "--": after it a word such as "-x" is taken as DIR, not as an option.
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (!optionsEnd && (word == "--help" || word == "-h"))
            return bench::answer("tarvenik-maketree", usage);
        if (!optionsEnd && word == "--") {
            optionsEnd = true;
            continue;
        }
        // A lone "-" counts as DIR too. An empty word also lands here, so that it gets its own
        // refusal below.
        if (optionsEnd || word.size() < 2 || word[0] != '-') {
            if (haveRoot)
                return refuse("more than one DIR");
            if (word.empty())
                return refuse("an empty DIR");
            root = word;
            haveRoot = true;
            continue;
        }
        if (word != "--entries" && word != "--seed" && word != "--file-bytes")
            return refuse("unknown option " + std::string(word));
        if (i + 1 >= argc)
            return refuse(std::string(word) + " needs a value");
        // Takes the next word whatever it looks like: "--entries --seed" is refused because
        // "--seed" is no number, not read as two options.
        const std::string_view value = argv[++i];
        const bool parsed = word == "--entries" ? parseNumber(value, entries, 0LL, maxEntries)
                            : word == "--seed"  ? parseNumber(value, seed, 0ULL, ~0ULL)
                                                : parseNumber(value, fileBytes, 0LL, maxFileBytes);
        if (!parsed) {
            const std::string range = word == "--entries" ? bench::integerRange(word, 0LL, maxEntries)
                                      : word == "--seed"  ? bench::integerRange(word, 0ULL, ~0ULL)
                                                          : bench::integerRange(word, 0LL, maxFileBytes);
            return refuse(range + ", not \"" + std::string(value) + "\"");
        }
    }
    if (!haveRoot)
        return refuse("no DIR");
    // The folder list grows with the tree and the data buffer with the file size, so large
    // requests can run out of memory here.
    try {
        return makeTree(root, entries, seed, fileBytes);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tarvenik-maketree: not enough memory for %lld entries\n", entries);
        return 1;
    }
}

namespace {

int makeTree(const std::string& root, long long entries, unsigned long long seed, long long fileBytes) {
    if (mkdir(root.c_str(), 0755) != 0) {
        // Saved at once, because the stat() below may change errno.
        const int cause = errno;
        struct stat st;
        // An existing folder is accepted, also through a symbolic link, since stat() follows it.
        // When the name is taken by something else, the message says "not a directory" instead of
        // "file exists".
        if (cause != EEXIST || stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "tarvenik-maketree: cannot make the folder “%s”: %s\n", root.c_str(),
                         std::strerror(cause == EEXIST ? ENOTDIR : cause));
            return 1;
        }
        bool empty = false;
        if (const int error = folderEntries(root, empty)) {
            std::fprintf(stderr, "tarvenik-maketree: cannot read the folder “%s”: %s\n", root.c_str(),
                         std::strerror(error));
            return 1;
        }
        if (!empty) {
            std::fprintf(stderr, "tarvenik-maketree: “%s” is not empty; give a new or empty folder\n",
                         root.c_str());
            return 1;
        }
    }
    // The clock starts after the checks, so making or listing DIR is not timed.
    const auto start = std::chrono::steady_clock::now();
    // The engine's sequence is fixed by the C++ standard, and the draws use plain remainders
    // instead of library distributions, which may differ between implementations. Adding, dropping
    // or reordering a draw changes the tree that a seed gives.
    std::mt19937_64 rng(seed);
    // Shared by all files, which are written from its start. The extra byte keeps it from being
    // empty when fileBytes is 0.
    std::vector<char> data(static_cast<std::size_t>(fileBytes) * 8 + 1, 'x');
    struct Folder {
        std::string path;
        int depth;
    };
    // Serves as the breadth-first queue: `next` moves along it and nothing is removed, so its size
    // at the end is the number of folders, root included.
    std::vector<Folder> folders{{root, 0}};
    std::vector<std::string> files;
    long long made = 0;
    std::size_t next = 0;
    while (made < entries && next < folders.size()) {
        // A copy, not a reference: the push_back below may move the vector's elements.
        Folder f = folders[next++];
        // Between 2 and 41 entries per folder.
        int fanout = 2 + static_cast<int>(rng() % 40);
        // `made` also advances on `continue`, so folders and links count as entries like plain
        // files.
        for (int i = 0; i < fanout && made < entries; ++i, ++made) {
            // The number is the running count, which makes the name unique in the whole tree.
            // Below depth 10 about one entry in six is a folder; at depth 10 the test stops before
            // drawing, so nothing nests deeper.
            std::string name = (f.depth < 10 && rng() % 6 == 0 ? "dir" : "file") + std::to_string(made);
            std::string path = f.path + "/" + name;
            if (name[0] == 'd') {
                if (mkdir(path.c_str(), 0755) != 0)
                    return cannotWrite(path);
                folders.push_back({path, f.depth + 1});
                continue;
            }
            unsigned kind = static_cast<unsigned>(rng() % 100);
            // About one file in a hundred becomes a hard link to an earlier one, often in another
            // folder. While there is none to link to, it falls through and becomes a plain file.
            if (kind == 0 && !files.empty()) {
                if (link(files[rng() % files.size()].c_str(), path.c_str()) != 0)
                    return cannotWrite(path);
                continue;
            }
            if (kind == 1) {
                // The tool makes nothing called "elsewhere"; a symbolic link can be made without
                // its target existing.
                if (symlink("../elsewhere", path.c_str()) != 0)
                    return cannotWrite(path);
                continue;
            }
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                return cannotWrite(path);
            // A quarter to twice fileBytes in eight steps: 1000 gives 250, 500 and so on up to
            // 2000. Multiplying before dividing keeps small values from rounding to 0 too early.
            const std::size_t size =
                std::min(static_cast<std::size_t>(fileBytes) * (1 + rng() % 8) / 4, data.size());
            // A short write counts as a failure. A size of 0 needs no write.
            const bool written = size == 0 || write(fd, data.data(), size) == static_cast<ssize_t>(size);
            // close() stands first so that the descriptor is released even after a failed write.
            if (close(fd) != 0 || !written)
                return cannotWrite(path);
            // Caps the memory for link targets; later files are still made but never linked to.
            if (files.size() < 10000)
                files.push_back(path);
        }
        // Keep walking breadth-first; when folders run out, add one more under the root.
        if (next == folders.size() && made < entries) {
            // The "more" prefix with the running count cannot clash with the "dir" and "file"
            // names. The new folder counts as an entry and gives the outer loop something to fill,
            // so a run of few folders still reaches the requested number.
            std::string path = root + "/more" + std::to_string(made);
            if (mkdir(path.c_str(), 0755) != 0)
                return cannotWrite(path);
            folders.push_back({path, 1});
            ++made;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // "folders" includes the root but "entries" does not: with --entries 0 the line says 0 entries
    // and 1 folder. Linux reports ru_maxrss in KiB, hence the factor 1024.
    bench::JsonLine()
        .text("command", "maketree")
        .name("root", root)
        .integer("entries", made)
        .integer("folders", static_cast<std::int64_t>(folders.size()))
        .fixed("seconds", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 6)
        .integer("peakRssBytes", static_cast<std::int64_t>(usage.ru_maxrss) * 1024)
        .print();
    return bench::finishOutput("tarvenik-maketree", 0);
}

} // namespace
