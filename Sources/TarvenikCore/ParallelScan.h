#pragma once

// The parallel walk: builds exactly the tree of the fts walk, reading folders on a pool of
// threads.
//
// Each task lists one folder: it opens the folder relative to its parent's descriptor,
// reads it with getdents64 into the thread's buffer and examines every entry with fstatat
// relative to the open folder, so no path is built for a file; the entries of a large
// folder are examined in batches that other threads take. Nodes go into the thread's own
// arena; a folder's children array is set exactly once, in listing order. A folder
// whose subtree holds no file with several names is completed (summed and sorted) by the
// thread that finishes its last subfolder. Files with several names are settled after the
// parallel read by one pass in the fts walk's pre-order, which then completes the folders
// above them bottom-up.
//
// During the walk two fields carry markers instead of their final values: a file with
// several names has a negative size that indexes its record (device, inode, own size), and
// a folder waiting for that pass has the item count -1. Both are replaced before the tree
// is handed out.

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ParallelScanBatches.h"
#include "TarvenikCore/ParallelScanDescriptors.h"
#include "TarvenikCore/ParallelScanFolders.h"
#include "TarvenikCore/ParallelScanHardLinks.h"
#include "TarvenikCore/ParallelScanProgress.h"
#include "TarvenikCore/ParallelScanRoutes.h"
#include "TarvenikCore/ParallelWalk.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik::parallel_scan {

struct alignas(64) Worker {
    NodeArena arena{/*hugePages=*/true};
    parallel::DirectoryBuffer buffer;
    std::vector<FileNode*> children;
    std::vector<Folder*> subfolders;
    MultiLinkLog multiLinks;
    FolderSlabs folders;
    OpenScratch scratch;
    std::uint64_t entries = 0;
    FileNode* lastEntry = nullptr;
    WorkerProgress progress;
};

class ParallelScan {
public:
    ParallelScan(const DiskScanner& scanner, const PathSet& excluding, unsigned threads, int rootFd,
                 FileNode* root, const struct stat& rootStat, const std::string& rootPath,
                 const std::optional<MountTable>& mounts);
    ParallelScan(const ParallelScan&) = delete;
    ParallelScan& operator=(const ParallelScan&) = delete;

    // Runs the pool; the calling thread polls for cancellation and makes the progress
    // reports. Returns normally also when cancelled (the caller checks the flag).
    void read(const std::function<std::int64_t()>& clock, const ProgressCallback& progress,
              ScanProgress& record);
    std::exception_ptr failure() const { return failure_; }
    // Settles the files with several names; returns the bytes it settled.
    std::int64_t settle();
    void addCounts(ScanProgress& record) const;
    void adoptArenas(FileTree& tree);

private:
    void pollAndReport(parallel::WorkStealingPool<Job>& pool, const std::function<std::int64_t()>& clock,
                       const ProgressCallback& progress, ScanProgress& record, std::int64_t lastReport);
    static std::uint32_t folderId(const Folder* folder, int fd);
    void handle(unsigned index, Folder* folder);
    void abandon(Worker& worker, Folder* folder, int fd);
    void list(unsigned index, Worker& worker, Folder* folder, int fd, Split*& split);
    void sendBatch(unsigned index, std::unique_ptr<Batch> batch);
    void examineBatch(unsigned index, Batch* batch);
    void finishPart(unsigned index, Worker& worker, Split* split);
    bool examine(unsigned index, Worker& worker, Folder* folder, int fd, std::string_view name,
                 std::vector<FileNode*>& children, std::vector<Folder*>& subfolders, bool& holdsMultiLink);
    bool checkpoint(Worker& worker, Folder* folder);
    void handOver(unsigned index, Worker& worker, Folder* folder, int fd);
    void complete(Worker& worker, Folder* folder);
    void fail(std::exception_ptr error);

    const DiskScanner& scanner_;
    const ExclusionRoutes routes_;
    const CycleGuard cycles_;
    FileNode* const rootNode_;
    std::atomic<bool> stop_{false};
    Folder rootFolder_;
    FolderDescriptors descriptors_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<WorkerProgress*> progress_;
    parallel::WorkStealingPool<Job>* pool_ = nullptr;
    std::atomic<std::uint64_t> checkpoints_{0};
    std::mutex failureLock_;
    std::exception_ptr failure_;
    ProgressSampler sampler_;
};

} // namespace tarvenik::parallel_scan
