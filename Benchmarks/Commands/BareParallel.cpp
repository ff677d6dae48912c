// tarvenik-bench bareparallel PATH [--threads N] [--one-file-system]
// The reference the parallel scan is measured against: the same pool, folder buffer and
// descriptor-relative reads (openat, getdents64, fstatat) that only sum allocated blocks and
// build nothing. --one-file-system stays on PATH's device as du -x does: a folder on another
// device (a mount point) is neither entered nor counted. Prints one JSON line: "command",
// "path", "threads", "entries", "bytes", "errors", "seconds", "peakRssBytes". A PATH that
// cannot be opened as a folder ends with status 1.
#include "Bench.h"

#include "TarvenikCore/ParallelWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using tarvenik::parallel::DirectoryBuffer;
using tarvenik::parallel::WorkStealingPool;

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A folder to list; it keeps its descriptor until its last subfolder has opened.
struct Folder {
    Folder* parent = nullptr;
    std::string name;
    int fd = -1;
    std::atomic<std::uint32_t> unopened{0};
};

struct alignas(64) Worker {
    DirectoryBuffer buffer;
    std::vector<Folder*> subfolders;
    std::int64_t entries = 0;
    std::int64_t bytes = 0;
    std::int64_t errors = 0;
};

void release(Folder* parent) {
    if (parent && parent->unopened.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        close(parent->fd);
        delete parent;
    }
}

int bareParallelCommand(const bench::Args& args) {
    if (args.positional.size() != 1)
        return args.refuse("expected one PATH");
    std::string path = args.positional[0];
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // 0: as many as suit the folder's storage.
    unsigned requested = 0;
    if (int refused = args.integer("threads", 0u, tarvenik::parallel::maxThreads, requested))
        return refused;
    const bool oneFileSystem = args.has("one-file-system");

    std::int64_t start = bench::nowNanos();
    struct stat rootStat;
    int rootFd = open(path.c_str(), folderFlags);
    if (rootFd < 0 || fstat(rootFd, &rootStat) != 0) {
        std::fprintf(stderr, "bareparallel: cannot open the folder “%s”: %s\n",
                     bench::escapeBytes(args.positional[0]).c_str(), std::strerror(errno));
        return 1;
    }
    const unsigned threads = tarvenik::parallel::walkThreadCount(rootFd, requested);
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned i = 0; i < threads; ++i)
        workers.push_back(std::make_unique<Worker>());

    WorkStealingPool<Folder*>* poolPointer = nullptr;
    auto handle = [&](unsigned index, Folder* folder) {
        Worker& worker = *workers[index];
        int fd = folder->fd;
        if (fd < 0) {
            fd = openat(folder->parent->fd, folder->name.c_str(), folderFlags);
            release(folder->parent);
        }
        if (fd < 0) {
            ++worker.errors;
            delete folder;
            return;
        }
        worker.buffer.forEachEntry(fd, [&](std::string_view name) {
            struct stat st;
            if (fstatat(fd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                ++worker.errors;
                return true;
            }
            const bool isFolder = S_ISDIR(st.st_mode);
            if (isFolder && oneFileSystem && st.st_dev != rootStat.st_dev)
                return true;
            ++worker.entries;
            worker.bytes += static_cast<std::int64_t>(st.st_blocks) * 512;
            if (isFolder) {
                auto* sub = new Folder;
                sub->parent = folder;
                sub->name = name;
                worker.subfolders.push_back(sub);
            }
            return true;
        });
        if (worker.subfolders.empty()) {
            close(fd);
            delete folder;
            return;
        }
        folder->fd = fd;
        folder->unopened.store(static_cast<std::uint32_t>(worker.subfolders.size()),
                               std::memory_order_relaxed);
        for (std::size_t i = worker.subfolders.size(); i-- > 0;)
            poolPointer->push(index, worker.subfolders[i]);
        worker.subfolders.clear();
    };
    {
        WorkStealingPool<Folder*> pool(threads, handle);
        poolPointer = &pool;
        auto* root = new Folder;
        root->fd = rootFd;
        pool.start(root);
        pool.join();
    }
    std::int64_t entries = 1, bytes = static_cast<std::int64_t>(rootStat.st_blocks) * 512, errors = 0;
    for (const auto& worker : workers) {
        entries += worker->entries;
        bytes += worker->bytes;
        errors += worker->errors;
    }
    double seconds = bench::secondsSince(start);
    std::printf("{\"command\": \"bareparallel\", \"path\": %s, \"threads\": %u, \"entries\": %lld, "
                "\"bytes\": %lld, \"errors\": %lld, "
                "\"seconds\": %.6f, \"peakRssBytes\": %lld}\n",
                bench::jsonName(args.positional[0]).c_str(), threads, static_cast<long long>(entries),
                static_cast<long long>(bytes), static_cast<long long>(errors), seconds,
                static_cast<long long>(bench::peakRssBytes()));
    return 0;
}

const bench::Registration
    registration("bareparallel",
                 "bareparallel PATH [--threads N] [--one-file-system]  (parallel walk summing blocks, "
                 "for reference)",
                 {"threads"}, {"one-file-system"}, bareParallelCommand);

} // namespace
