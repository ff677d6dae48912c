#pragma once

// Large folders in the parallel walk: past `splitAfter` entries the lister hands the rest of
// the names out in batches that any worker may examine; whichever part finishes last puts the
// children together in listing order.

#include "TarvenikCore/ParallelScanFolders.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvenik::parallel_scan {

// A folder with more entries than this has the rest examined in batches of this size.
constexpr std::uint32_t splitAfter = 1024;
constexpr std::uint32_t batchSize = 1024;

struct Split;

// Entries of a large folder handed to any worker: their names in listing order, and the
// nodes and subfolders that examining them made.
struct Batch {
    Split* split = nullptr;
    std::string names; // each name followed by a NUL
    std::uint32_t count = 0;
    std::vector<FileNode*> children;
    std::vector<Folder*> subfolders;
    bool holdsMultiLink = false;

    // Adds a name; true when the batch is full.
    bool add(std::string_view name) {
        names.append(name).push_back('\0');
        return ++count == batchSize;
    }
    // Calls `examine(name)` for each name in order until it returns false.
    template <typename Examine> void forEachName(Examine&& examine) const {
        const char* at = names.data();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string_view name(at);
            at += name.size() + 1;
            if (!examine(name))
                return;
        }
    }
};

// A large folder whose entries several workers examine.
struct Split {
    Folder* folder = nullptr;
    int fd = -1;
    std::atomic<std::int32_t> outstanding{1}; // the lister's own part plus each unfinished batch
    Batch head;                               // what the lister examined before the folder proved large
    std::vector<std::unique_ptr<Batch>> batches;

    // Appends every part's children and subfolders, in listing order (the head, then the
    // batches in the order they were sent), to `children` and `subfolders`. True when some
    // part holds a file with several names.
    bool gather(std::vector<FileNode*>& children, std::vector<Folder*>& subfolders) {
        bool holdsMultiLink = head.holdsMultiLink;
        std::size_t total = head.children.size();
        for (const auto& batch : batches)
            total += batch->children.size();
        children.reserve(total);
        auto take = [&](Batch& part) {
            children.insert(children.end(), part.children.begin(), part.children.end());
            subfolders.insert(subfolders.end(), part.subfolders.begin(), part.subfolders.end());
            part.subfolders.clear();
            holdsMultiLink = holdsMultiLink || part.holdsMultiLink;
        };
        take(head);
        for (const auto& batch : batches)
            take(*batch);
        return holdsMultiLink;
    }
};

// A task: list a folder, or examine a batch of a large folder's entries.
struct Job {
    Folder* folder = nullptr;
    Batch* batch = nullptr;
};

} // namespace tarvenik::parallel_scan
