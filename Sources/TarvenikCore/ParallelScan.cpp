#include "TarvenikCore/ParallelScan.h"
#include "TarvenikCore/Platform/FolderMark.h"
#include "TarvenikCore/ScanSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvenik::parallel_scan {

using scanning::allocatedBytes;
using scanning::kindOf;
using scanning::modifiedSeconds;

ParallelScan::ParallelScan(const DiskScanner& scanner, const PathSet& excluding, unsigned threads, int rootFd,
                           FileNode* root, const struct stat& rootStat, const std::string& rootPath,
                           const std::optional<MountTable>& mounts)
    : scanner_(scanner), routes_(excluding, rootPath), cycles_(mounts), rootNode_(root),
      descriptors_(rootFd, root, &rootFolder_, stop_) {
    rootFolder_.node = root;
    rootFolder_.device = rootStat.st_dev;
    rootFolder_.inode = rootStat.st_ino;
    rootFolder_.fd = rootFd;
    rootFolder_.path = routes_.rootPath(rootPath);
    workers_.reserve(threads);
    std::vector<FolderSlabs*> records;
    for (unsigned i = 0; i < threads; ++i) {
        workers_.push_back(std::make_unique<Worker>());
        progress_.push_back(&workers_.back()->progress);
        records.push_back(&workers_.back()->folders);
    }
    descriptors_.setRecords(std::move(records));
}

void ParallelScan::read(const std::function<std::int64_t()>& clock, const ProgressCallback& progress,
                        ScanProgress& record) {
    parallel::WorkStealingPool<Job> pool(static_cast<unsigned>(workers_.size()),
                                         [this](unsigned worker, Job job) {
                                             if (job.batch)
                                                 examineBatch(worker, job.batch);
                                             else
                                                 handle(worker, job.folder);
                                         });
    pool_ = &pool;
    std::int64_t lastReport = clock();
    pool.start(Job{&rootFolder_, nullptr});
    try {
        pollAndReport(pool, clock, progress, record, lastReport);
    } catch (...) {
        // The progress callback threw: stop the workers before passing it on.
        stop_.store(true, std::memory_order_relaxed);
        pool.join();
        pool_ = nullptr;
        throw;
    }
    pool.join();
    pool_ = nullptr;
}

// The calling thread's part while the workers read: looks for a cancel and makes the
// periodic reports, until every folder is read.
void ParallelScan::pollAndReport(parallel::WorkStealingPool<Job>& pool,
                                 const std::function<std::int64_t()>& clock, const ProgressCallback& progress,
                                 ScanProgress& record, std::int64_t lastReport) {
    std::uint64_t checkpointsSeen = 0;
    while (!pool.waitFor(std::chrono::milliseconds(10))) {
        if (!stop_.load(std::memory_order_relaxed) && scanner_.isCancelled())
            stop_.store(true, std::memory_order_relaxed);
        if (!progress || stop_.load(std::memory_order_relaxed))
            continue;
        // As in the fts walk, the clock is read, and a report made, only once some
        // worker has passed a 256th entry: a small tree gets only the final report.
        std::uint64_t checkpoints = checkpoints_.load(std::memory_order_relaxed);
        if (checkpoints == checkpointsSeen)
            continue;
        checkpointsSeen = checkpoints;
        std::int64_t reading = clock();
        if (reading - lastReport < scanning::reportInterval)
            continue;
        ScanProgress report = record;
        addCounts(report);
        report.currentPath = sampler_.path(progress_);
        progress(report);
        record.currentPath = std::move(report.currentPath);
        lastReport = reading;
    }
}

std::int64_t ParallelScan::settle() {
    std::vector<const MultiLinkLog*> logs;
    for (const auto& worker : workers_)
        logs.push_back(&worker->multiLinks);
    return settleMultiLinks(rootNode_, logs);
}

void ParallelScan::addCounts(ScanProgress& record) const {
    parallel_scan::addCounts(progress_, record);
}

void ParallelScan::adoptArenas(FileTree& tree) {
    for (auto& worker : workers_)
        tree.arena().adopt(std::move(worker->arena));
}

// The identity recorded for `folder`, open at `fd`: the top of a subvolume (another device
// than its parent's; the root has none in the walk) has its subvolume folded in.
std::uint32_t ParallelScan::folderId(const Folder* folder, int fd) {
    const bool subvolume = folder->parent && folder->parent->device != folder->device;
    return scannedFolderId(folder->inode, subvolume ? subvolumeMarkOf(fd) : 0);
}

void ParallelScan::handle(unsigned index, Folder* folder) {
    Worker& worker = *workers_[index];
    if (stop_.load(std::memory_order_relaxed)) {
        descriptors_.releaseParent(folder);
        complete(worker, folder);
        return;
    }
    int fd = descriptors_.rootFd();
    if (folder != &rootFolder_) {
        try {
            fd = descriptors_.open(folder, worker.scratch);
        } catch (...) {
            // No memory left for the folder's name: the scan fails rather than leave it out.
            descriptors_.releaseParent(folder);
            fail(std::current_exception());
            complete(worker, folder);
            return;
        }
        descriptors_.releaseParent(folder);
    }
    if (fd == descriptorsExhausted) {
        // Leaving the folder out would make a partial tree look complete: the scan fails.
        try {
            fail(std::make_exception_ptr(ScanError::cannotOpen(folder->node->path())));
        } catch (...) {
            fail(std::current_exception());
        }
        complete(worker, folder);
        return;
    }
    if (fd < 0) {
        // Listed as a folder, but it cannot be read: it keeps its own blocks only.
        folder->node->setUnreadable(true);
        worker.progress.errors.add(1);
        complete(worker, folder);
        return;
    }
    Split* split = nullptr;
    try {
        list(index, worker, folder, fd, split);
        if (!split) {
            FileTree::setChildrenIn(worker.arena, folder->node, worker.children);
            FileTree::setFolderIdIn(worker.arena, folder->node, folderId(folder, fd));
            worker.children.clear();
            handOver(index, worker, folder, fd);
        }
    } catch (...) {
        fail(std::current_exception());
        if (!split) {
            abandon(worker, folder, fd);
            return; // the scan fails; this folder is never completed
        }
    }
    if (split)
        finishPart(index, worker, split);
    else
        complete(worker, folder);
}

// After a failure: lets go of what the folder's listing made (the scan fails anyway).
void ParallelScan::abandon(Worker& worker, Folder* folder, int fd) {
    worker.children.clear();
    for (Folder* sub : worker.subfolders)
        worker.folders.recycle(sub);
    worker.subfolders.clear();
    descriptors_.abandon(folder, fd);
}

// Lists the folder, examining each entry as it comes. Past `splitAfter` entries, the
// remaining names go out in batches that any worker may take: `split` then holds the
// folder, with what the lister examined itself as its head.
void ParallelScan::list(unsigned index, Worker& worker, Folder* folder, int fd, Split*& split) {
    bool holdsMultiLink = false;
    std::uint32_t examined = 0;
    std::unique_ptr<Batch> batch;
    worker.lastEntry = nullptr;
    auto listing = worker.buffer.forEachEntry(fd, [&](std::string_view name) {
        if (!split) {
            if (examined++ < splitAfter)
                return examine(index, worker, folder, fd, name, worker.children, worker.subfolders,
                               holdsMultiLink);
            split = new Split;
            split->folder = folder;
            split->fd = fd;
            split->head.children.swap(worker.children);
            split->head.subfolders.swap(worker.subfolders);
            split->head.holdsMultiLink = holdsMultiLink;
        }
        if (!batch) {
            batch = std::make_unique<Batch>();
            batch->split = split;
        }
        if (batch->add(name)) {
            sendBatch(index, std::move(batch));
            return !stop_.load(std::memory_order_relaxed);
        }
        return true;
    });
    // A listing that breaks off keeps what it gave, like an entry without status: an error.
    if (listing == parallel::DirectoryBuffer::Listing::failed)
        worker.progress.errors.add(1);
    if (batch)
        sendBatch(index, std::move(batch));
    if (!split && holdsMultiLink)
        folder->holdsMultiLink.store(true, std::memory_order_relaxed);
}

void ParallelScan::sendBatch(unsigned index, std::unique_ptr<Batch> batch) {
    Split* split = batch->split;
    Batch* job = batch.get();
    split->batches.push_back(std::move(batch));
    split->outstanding.fetch_add(1, std::memory_order_relaxed);
    try {
        pool_->push(index, Job{nullptr, job});
    } catch (...) {
        split->outstanding.fetch_sub(1, std::memory_order_relaxed);
        throw;
    }
}

void ParallelScan::examineBatch(unsigned index, Batch* batch) {
    Worker& worker = *workers_[index];
    Split* split = batch->split;
    if (!stop_.load(std::memory_order_relaxed)) {
        try {
            worker.lastEntry = nullptr;
            batch->children.reserve(batch->count);
            batch->forEachName([&](std::string_view name) {
                return examine(index, worker, split->folder, split->fd, name, batch->children,
                               batch->subfolders, batch->holdsMultiLink);
            });
        } catch (...) {
            fail(std::current_exception());
        }
    }
    finishPart(index, worker, split);
}

// One part of a large folder is done; the last one puts the children together and hands
// the folder on.
void ParallelScan::finishPart(unsigned index, Worker& worker, Split* split) {
    if (split->outstanding.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::unique_ptr<Split> owned(split);
    Folder* folder = split->folder;
    const int fd = split->fd;
    try {
        if (split->gather(worker.children, worker.subfolders))
            folder->holdsMultiLink.store(true, std::memory_order_relaxed);
        FileTree::setChildrenIn(worker.arena, folder->node, worker.children);
        FileTree::setFolderIdIn(worker.arena, folder->node, folderId(folder, fd));
        worker.children.clear();
        handOver(index, worker, folder, fd);
    } catch (...) {
        fail(std::current_exception());
        abandon(worker, folder, fd);
        return;
    }
    complete(worker, folder);
}

// Examines one entry of `folder` and adds its node to `children` (and a subfolder to
// `subfolders`). False when the walk is to stop.
bool ParallelScan::examine(unsigned index, Worker& worker, Folder* folder, int fd, std::string_view name,
                           std::vector<FileNode*>& children, std::vector<Folder*>& subfolders,
                           bool& holdsMultiLink) {
    if ((++worker.entries & 255) == 0 && checkpoint(worker, folder))
        return false;
    struct stat st;
    if (fstatat(fd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        worker.progress.errors.add(1);
        return true;
    }
    const std::int64_t size = allocatedBytes(st);
    FileNode* node;
    if (S_ISDIR(st.st_mode)) {
        if (cycles_.isCycle(folder, st))
            return true;
        std::unique_ptr<std::string> path;
        if (routes_.excludes(folder, name, path))
            return true;
        node = FileTree::makeNodeIn(worker.arena, name, FileNode::Kind::directory, size, 0);
        node->setModified(modifiedSeconds(st));
        children.push_back(node);
        Folder* sub = worker.folders.make();
        sub->node = node;
        sub->parent = folder;
        sub->depth = folder->depth + 1;
        sub->device = st.st_dev;
        sub->inode = st.st_ino;
        sub->path = std::move(path);
        subfolders.push_back(sub);
        worker.progress.directories.add(1);
        worker.progress.bytes.add(size);
    } else {
        std::int64_t stored = size;
        if (st.st_nlink > 1) {
            stored = worker.multiLinks.record(index, st.st_dev, st.st_ino, size);
            holdsMultiLink = true;
        } else {
            worker.progress.bytes.add(size);
        }
        node = FileTree::makeNodeIn(worker.arena, name, kindOf(st.st_mode), stored, 1);
        node->setModified(modifiedSeconds(st));
        node->setLengthStamp(lengthStamp(static_cast<std::uint64_t>(st.st_size)));
        children.push_back(node);
        worker.progress.files.add(1);
    }
    worker.lastEntry = node;
    return true;
}

// Every 256th entry of a worker: leaves a sample for the progress report and looks for a
// cancel. True when the walk is to stop.
bool ParallelScan::checkpoint(Worker& worker, Folder* folder) {
    worker.progress.sample(folder->node, worker.lastEntry);
    checkpoints_.fetch_add(1, std::memory_order_relaxed);
    if (stop_.load(std::memory_order_relaxed))
        return true;
    if (scanner_.isCancelled()) {
        stop_.store(true, std::memory_order_relaxed);
        return true;
    }
    return false;
}

// After the listing: the subfolders become tasks, and the folder keeps its descriptor for
// them while the budget of open folders allows.
void ParallelScan::handOver(unsigned index, Worker& worker, Folder* folder, int fd) {
    const std::size_t count = worker.subfolders.size();
    descriptors_.keepForSubfolders(folder, fd, count);
    if (count == 0)
        return;
    folder->pending.fetch_add(static_cast<std::int64_t>(count), std::memory_order_relaxed);
    // Newest first for this worker: push the first subfolder last.
    for (std::size_t i = count; i-- > 0;) {
        Folder* sub = worker.subfolders[i];
        worker.subfolders.pop_back();
        pool_->push(index, Job{sub, nullptr});
    }
}

// One step done for `folder` (its listing, or a subfolder's whole subtree). When the whole
// subtree is done, completes the folder and passes that on to its parent.
void ParallelScan::complete(Worker& worker, Folder* folder) {
    while (folder->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Folder* parent = folder->parent;
        bool waits = folder->holdsMultiLink.load(std::memory_order_relaxed);
        if (!stop_.load(std::memory_order_relaxed)) {
            if (waits)
                folder->node->setItemCount(awaitingSettlement);
            else
                folder->node->finalize();
        }
        if (waits && parent)
            parent->holdsMultiLink.store(true, std::memory_order_relaxed);
        if (folder != &rootFolder_)
            worker.folders.recycle(folder);
        if (!parent)
            return;
        folder = parent;
    }
}

void ParallelScan::fail(std::exception_ptr error) {
    std::lock_guard guard(failureLock_);
    if (!failure_)
        failure_ = error;
    stop_.store(true, std::memory_order_relaxed);
}

} // namespace tarvenik::parallel_scan
