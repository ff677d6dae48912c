// Writes a benchmark tree on disk: tarvenik-maketree DIR [--entries N] [--seed S] [--file-bytes B]
// Folders of mixed fan-out and depth, files of a few sizes (B bytes by default 1,000, so each
// takes blocks), some hard links across folders and some symbolic links. Deterministic per seed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvenik-maketree DIR [--entries N] [--seed S] [--file-bytes B]\n");
        return 64;
    }
    std::string root = argv[1];
    long long entries = 100000;
    unsigned long long seed = 1;
    long long fileBytes = 1000;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--entries")
            entries = std::atoll(argv[i + 1]);
        else if (a == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (a == "--file-bytes")
            fileBytes = std::atoll(argv[i + 1]);
    }
    if (mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror("mkdir");
        return 1;
    }
    std::mt19937_64 rng(seed);
    std::vector<char> data(static_cast<std::size_t>(std::max(0LL, fileBytes)) * 8 + 1, 'x');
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
    std::printf("{\"root\": \"%s\", \"entries\": %lld, \"folders\": %zu}\n", root.c_str(), made, folders.size());
    return 0;
}
