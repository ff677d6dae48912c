#pragma once

// Files with several names in the parallel walk. Workers meet the names of one file in any
// order, so each such file is recorded by the worker that met it and its node carries a
// marker instead of a size; one pass after the read, in the fts walk's pre-order, gives the
// file its space at the first name met and 0 at the others, and completes the folders that
// waited for it (their item count is `awaitingSettlement` until then).

#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/ParallelWalk.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvenik::parallel_scan {

constexpr unsigned workerBits = 8;
static_assert(parallel::maxThreads <= (1u << workerBits));

// Item count of a folder left for the settling pass.
constexpr std::int64_t awaitingSettlement = -1;

// A file with several names, as met by one worker.
struct MultiLink {
    dev_t device;
    ino_t inode;
    std::int64_t size;
};

// One worker's records of files with several names.
class MultiLinkLog {
public:
    // Records the file and gives the (negative) size its node carries until settled.
    std::int64_t record(unsigned worker, dev_t device, ino_t inode, std::int64_t size) {
        std::int64_t marker = -1 - static_cast<std::int64_t>(
                                       (static_cast<std::uint64_t>(links_.size()) << workerBits) | worker);
        links_.push_back({device, inode, size});
        return marker;
    }
    const MultiLink& at(std::size_t index) const { return links_[index]; }

private:
    std::vector<MultiLink> links_;
};

// The settling pass over the folders below `root` that wait for it; `logs[w]` is worker w's
// log. Returns the bytes it settled (each file's space once).
std::int64_t settleMultiLinks(FileNode* root, const std::vector<const MultiLinkLog*>& logs);

} // namespace tarvenik::parallel_scan
