// Writes a benchmark tree on disk: tarvenik-maketree DIR [--entries N] [--seed S] [--file-bytes B]
// Folders of mixed fan-out and depth, files of a few sizes (B bytes by default 1,000, so each
// takes blocks), some hard links across folders and some symbolic links. Deterministic per seed.
// DIR is made, or must be an empty folder: nothing is written into a folder that holds anything.
// Prints one JSON line: "root", "entries", "folders".
#include "JsonLine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* usage = "usage: tarvenik-maketree DIR [--entries N] [--seed S] [--file-bytes B]\n"
                              "Writes a benchmark tree of N entries (default 100000) into DIR, a new or "
                              "empty folder\n(put it outside the repository, e.g. under /tmp).\n";

int refuse(const std::string& problem) {
    std::fprintf(stderr, "tarvenik-maketree: %s\n%s", problem.c_str(), usage);
    return 2;
}

template <typename Number> bool parseNumber(std::string_view text, Number& out) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Whether the folder at `path` holds nothing; an error number when it cannot be listed.
int folderEntries(const std::string& path, bool& empty) {
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return errno;
    empty = true;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    closedir(dir);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string root;
    bool haveRoot = false;
    long long entries = 100000;
    unsigned long long seed = 1;
    long long fileBytes = 1000;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (!optionsEnd && (word == "--help" || word == "-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (!optionsEnd && word == "--") {
            optionsEnd = true;
            continue;
        }
        if (optionsEnd || word.size() < 2 || word[0] != '-') {
            if (haveRoot)
                return refuse("more than one DIR");
            root = word;
            haveRoot = true;
            continue;
        }
        if (word != "--entries" && word != "--seed" && word != "--file-bytes")
            return refuse("unknown option " + std::string(word));
        if (i + 1 >= argc)
            return refuse(std::string(word) + " needs a value");
        const std::string_view value = argv[++i];
        const bool parsed = word == "--entries" ? parseNumber(value, entries) && entries >= 0
                            : word == "--seed"  ? parseNumber(value, seed)
                                                : parseNumber(value, fileBytes) && fileBytes >= 0;
        if (!parsed)
            return refuse(std::string(word) + " takes a number that is not negative");
    }
    if (!haveRoot)
        return refuse("no DIR");

    if (mkdir(root.c_str(), 0755) != 0) {
        const int cause = errno;
        struct stat st;
        if (cause != EEXIST || stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "tarvenik-maketree: cannot make the folder %s: %s\n", root.c_str(),
                         std::strerror(cause == EEXIST ? ENOTDIR : cause));
            return 1;
        }
        bool empty = false;
        if (const int error = folderEntries(root, empty)) {
            std::fprintf(stderr, "tarvenik-maketree: cannot read the folder %s: %s\n", root.c_str(),
                         std::strerror(error));
            return 1;
        }
        if (!empty) {
            std::fprintf(stderr, "tarvenik-maketree: %s is not empty; give a new or empty folder\n",
                         root.c_str());
            return 1;
        }
    }
    std::mt19937_64 rng(seed);
    std::vector<char> data(static_cast<std::size_t>(fileBytes) * 8 + 1, 'x');
    struct Folder {
        std::string path;
        int depth;
    };
    std::vector<Folder> folders{{root, 0}};
    std::vector<std::string> files;
    long long made = 0;
    std::size_t next = 0;
    while (made < entries && next < folders.size()) {
        Folder f = folders[next++];
        int fanout = 2 + static_cast<int>(rng() % 40);
        for (int i = 0; i < fanout && made < entries; ++i, ++made) {
            std::string name = (f.depth < 10 && rng() % 6 == 0 ? "dir" : "file") + std::to_string(made);
            std::string path = f.path + "/" + name;
            if (name[0] == 'd') {
                mkdir(path.c_str(), 0755);
                folders.push_back({path, f.depth + 1});
                continue;
            }
            unsigned kind = static_cast<unsigned>(rng() % 100);
            if (kind == 0 && !files.empty()) {
                link(files[rng() % files.size()].c_str(), path.c_str());
                continue;
            }
            if (kind == 1) {
                symlink("../elsewhere", path.c_str());
                continue;
            }
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                continue;
            std::size_t size = static_cast<std::size_t>(fileBytes) * (1 + rng() % 8) / 4;
            if (size && write(fd, data.data(), std::min(size, data.size())) < 0)
                std::perror("write");
            close(fd);
            if (files.size() < 10000)
                files.push_back(path);
        }
        // Keep walking breadth-first; when folders run out, add one more under the root.
        if (next == folders.size() && made < entries) {
            std::string path = root + "/more" + std::to_string(made);
            mkdir(path.c_str(), 0755);
            folders.push_back({path, 1});
            ++made;
        }
    }
    bench::JsonLine()
        .name("root", root)
        .integer("entries", made)
        .integer("folders", static_cast<std::int64_t>(folders.size()))
        .print();
    return 0;
}
