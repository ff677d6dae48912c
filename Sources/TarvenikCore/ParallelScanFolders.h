#pragma once

// The parallel walk's folder records: one per folder whose subtree is still being read, kept
// in slabs of the worker that made it and reused once the subtree is complete.

#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/Platform/MountTable.h"

#include <sys/sysmacros.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarvenik::parallel_scan {

// The path fts gives an entry of a folder: one trailing "/" of the folder's path dropped.
inline std::string childPath(std::string_view folder, std::string_view name) {
    if (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    std::string out;
    out.reserve(folder.size() + 1 + name.size());
    out.append(folder).append(1, '/').append(name);
    return out;
}

// A folder whose subtree is still being read.
struct Folder {
    FileNode* node = nullptr;
    Folder* parent = nullptr;
    dev_t device = 0;
    ino_t inode = 0;
    // The full path, kept only for folders on the way to an excluded path.
    std::unique_ptr<std::string> path;
    // The descriptor kept open for opening subfolders relative to it (see
    // ParallelScanDescriptors.h); -1 when none was kept or it is closed.
    int fd = -1;
    bool keepsFd = false;                   // set before the subfolders are handed out
    std::atomic<std::uint32_t> unopened{0}; // subfolders not yet opened, while `keepsFd`
    std::atomic<std::uint32_t> fdUsers{0};  // the keeping reference and each open in flight
    std::atomic<bool> keepingReference{false};
    // This folder's own listing plus its subfolders whose subtrees are not complete.
    std::atomic<std::int64_t> pending{1};
    std::atomic<bool> holdsMultiLink{false};
    std::uint32_t depth = 0; // below the walked root
};

// Finds folders that are their own ancestor (a bind mount of a folder inside itself): fts
// reports them as cycles and does not enter them. A walk can only come back to a folder
// through a second mount of its file system, so only a folder on a file system that the
// mount table does not list exactly once has its ancestors compared, and every other one
// only every `everyLevels` levels: that still stops a cycle a few levels in when a mount
// made after the table was read (or a file system that repeats its own folders) opens one.
class CycleGuard {
public:
    static constexpr std::uint32_t everyLevels = 16;

    // Without a table every folder is compared.
    explicit CycleGuard(const std::optional<MountTable>& table) {
        if (!table)
            return;
        std::unordered_map<dev_t, int> mounts;
        for (const MountEntry& entry : table->entries())
            ++mounts[makedev(entry.major, entry.minor)];
        for (const auto& [device, count] : mounts)
            if (count == 1)
                mountedOnce_.insert(device);
    }

    // For the subfolder with status `st` of `parent`.
    bool isCycle(const Folder* parent, const struct stat& st) const {
        if ((parent->depth + 1) % everyLevels != 0 && mountedOnce_.count(st.st_dev) != 0)
            return false;
        for (const Folder* at = parent; at; at = at->parent)
            if (at->inode == st.st_ino && at->device == st.st_dev)
                return true;
        return false;
    }

private:
    std::unordered_set<dev_t> mountedOnce_;
};

// One worker's folder records. Records move between workers' spare lists freely: only the
// slabs own them, and they live until the walk ends.
class FolderSlabs {
public:
    FolderSlabs() = default;
    FolderSlabs(const FolderSlabs&) = delete;
    FolderSlabs& operator=(const FolderSlabs&) = delete;
    // Closes the descriptors of records still holding one (a walk that stopped early).
    // Every thread of the walk has ended by then.
    ~FolderSlabs() {
        for (auto& slab : slabs_)
            for (std::size_t i = 0; i < slabSize; ++i)
                if (slab[i].fd >= 0)
                    close(slab[i].fd);
    }

    Folder* make() {
        if (!spare_) {
            Folder* slab;
            {
                std::lock_guard guard(growth_);
                slabs_.push_back(std::make_unique<Folder[]>(slabSize));
                slab = slabs_.back().get();
            }
            for (std::size_t i = 0; i < slabSize; ++i)
                recycle(slab + i);
        }
        Folder* folder = spare_;
        spare_ = folder->parent;
        folder->parent = nullptr;
        return folder;
    }

    void recycle(Folder* folder) {
        folder->node = nullptr;
        folder->path.reset();
        folder->fd = -1;
        folder->keepsFd = false;
        folder->unopened.store(0, std::memory_order_relaxed);
        folder->fdUsers.store(0, std::memory_order_relaxed);
        folder->keepingReference.store(false, std::memory_order_relaxed);
        folder->pending.store(1, std::memory_order_relaxed);
        folder->holdsMultiLink.store(false, std::memory_order_relaxed);
        folder->depth = 0;
        folder->parent = spare_;
        spare_ = folder;
    }

    // Calls `visit(folder)` for every record, in use or spare; from any thread. A record's
    // atomic fields are all that may be read there.
    template <typename Visit> void forEach(Visit&& visit) {
        std::lock_guard guard(growth_);
        for (auto& slab : slabs_)
            for (std::size_t i = 0; i < slabSize; ++i)
                visit(slab[i]);
    }

private:
    static constexpr std::size_t slabSize = 256;
    std::mutex growth_; // guards `slabs_` against forEach from other threads
    std::vector<std::unique_ptr<Folder[]>> slabs_;
    Folder* spare_ = nullptr; // linked through `parent`
};

} // namespace tarvenik::parallel_scan
