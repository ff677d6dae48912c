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
#include "TarvenikCore/ParallelWalk.h"
#include "TarvenikCore/ScanSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_set>

namespace tarvenik {
namespace {

using parallel::DirectoryBuffer;
using parallel::WorkStealingPool;
using scanning::allocatedBytes;
using scanning::InodeKey;
using scanning::InodeKeyHash;
using scanning::kindOf;
using scanning::modifiedSeconds;
using scanning::reportInterval;

constexpr unsigned workerBits = 8;
static_assert(parallel::maxThreads <= (1u << workerBits));
constexpr std::int64_t awaitingSettlement = -1; // item count of a folder left for the last pass
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A file with several names, as met by one worker; settled after the read.
struct MultiLink {
    dev_t device;
    ino_t inode;
    std::int64_t size;
};

std::int64_t multiLinkMarker(unsigned worker, std::size_t index) {
    return -1 - static_cast<std::int64_t>((static_cast<std::uint64_t>(index) << workerBits) | worker);
}

// A folder whose subtree is still being read. Lives in its reading worker's slab and goes
// back to a spare list when its subtree is complete.
struct Folder {
    FileNode* node = nullptr;
    Folder* parent = nullptr;
    dev_t device = 0;
    ino_t inode = 0;
    // The full path, kept only for folders on the way to an excluded path.
    std::unique_ptr<std::string> path;
    // Kept open while subfolders still have to be opened relative to it; -1 otherwise.
    int fd = -1;
    std::atomic<std::uint32_t> unopened{0};
    // This folder's own listing plus its subfolders whose subtrees are not complete.
    std::atomic<std::int64_t> pending{1};
    std::atomic<bool> holdsMultiLink{false};
};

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
};

// A large folder whose entries several workers examine. Whichever part finishes last puts
// the children together in listing order and hands the folder on.
struct Split {
    Folder* folder = nullptr;
    int fd = -1;
    std::atomic<std::int32_t> outstanding{1}; // the lister's own part plus each unfinished batch
    Batch head;                               // what the lister examined before the folder proved large
    std::vector<std::unique_ptr<Batch>> batches;
};

// A task: list a folder, or examine a batch of a large folder's entries.
struct Job {
    Folder* folder = nullptr;
    Batch* batch = nullptr;
};

// A folder with more entries than this has the rest examined in batches of this size.
constexpr std::uint32_t splitAfter = 1024;
constexpr std::uint32_t batchSize = 1024;

// The path fts gives an entry of a folder: one trailing "/" of the folder's path dropped.
std::string childPath(std::string_view folder, std::string_view name) {
    if (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    std::string out;
    out.reserve(folder.size() + 1 + name.size());
    out.append(folder).append(1, '/').append(name);
    return out;
}

// Counters with one writer each; the reporting thread reads them while they run.
struct Counter {
    std::atomic<std::int64_t> value{0};
    void add(std::int64_t delta) {
        value.store(value.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    }
    std::int64_t get() const { return value.load(std::memory_order_relaxed); }
};

struct alignas(64) Worker {
    NodeArena arena{/*hugePages=*/false};
    DirectoryBuffer buffer;
    std::vector<FileNode*> children;
    std::vector<Folder*> subfolders;
    std::vector<MultiLink> multiLinks;
    std::vector<std::unique_ptr<Folder[]>> slabs;
    Folder* spare = nullptr; // linked through `parent`
    std::string nameScratch;
    std::vector<std::string_view> chainScratch;
    std::uint64_t entries = 0;
    FileNode* lastEntry = nullptr;

    Counter files;
    Counter directories;
    Counter bytes;
    Counter errors;

    // Where this worker was at its last 256th entry, for the progress report's path.
    std::mutex sampleLock;
    FileNode* sampleFolder = nullptr;
    FileNode* sampleEntry = nullptr;
};

class ParallelScan {
public:
    ParallelScan(const DiskScanner& scanner, const PathSet& excluding, unsigned threads, int rootFd,
                 FileNode* root, const struct stat& rootStat, const std::string& rootPath)
        : scanner_(scanner), excluding_(excluding), rootFd_(rootFd), rootNode_(root),
          budget_(parallel::openFolderBudget()) {
        rootFolder_.node = root;
        rootFolder_.device = rootStat.st_dev;
        rootFolder_.inode = rootStat.st_ino;
        rootFolder_.fd = rootFd;
        if (!excluding_.empty()) {
            // Every path that leads to an excluded one: only folders on these keep a path.
            for (const std::string& excluded : excluding_)
                for (std::size_t i = 0; i < excluded.size(); ++i)
                    if (excluded[i] == '/')
                        routes_.insert(excluded.substr(0, i));
            std::string_view trimmed = rootPath;
            if (!trimmed.empty() && trimmed.back() == '/')
                trimmed.remove_suffix(1);
            if (routes_.count(std::string(trimmed)))
                rootFolder_.path = std::make_unique<std::string>(rootPath);
        }
        workers_.reserve(threads);
        for (unsigned i = 0; i < threads; ++i)
            workers_.push_back(std::make_unique<Worker>());
    }

    ParallelScan(const ParallelScan&) = delete;
    ParallelScan& operator=(const ParallelScan&) = delete;

    ~ParallelScan() {
        // Folders that were still holding descriptors when the walk stopped early.
        for (auto& worker : workers_)
            for (auto& slab : worker->slabs)
                for (std::size_t i = 0; i < slabSize; ++i)
                    if (slab[i].fd >= 0)
                        close(slab[i].fd);
    }

    // Runs the pool; the calling thread polls for cancellation and makes the progress
    // reports. Returns normally also when cancelled (the caller checks the flag).
    void read(const std::function<std::int64_t()>& clock, const ProgressCallback& progress,
              ScanProgress& record) {
        WorkStealingPool<Job> pool(static_cast<unsigned>(workers_.size()), [this](unsigned worker, Job job) {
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
    void pollAndReport(WorkStealingPool<Job>& pool, const std::function<std::int64_t()>& clock,
                       const ProgressCallback& progress, ScanProgress& record, std::int64_t lastReport) {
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
            if (reading - lastReport < reportInterval)
                continue;
            ScanProgress report = record;
            addCounts(report);
            report.currentPath = samplePath();
            progress(report);
            record.currentPath = std::move(report.currentPath);
            lastReport = reading;
        }
    }

    std::exception_ptr failure() const { return failure_; }

    // The settling pass: the fts walk's pre-order over the folders that wait for it (those
    // holding files with several names below them), giving each such file its space at the
    // first name met and completing these folders bottom-up. Returns the bytes it settled.
    std::int64_t settle() {
        if (rootNode_->itemCount() != awaitingSettlement)
            return 0;
        std::unordered_set<InodeKey, InodeKeyHash> seen;
        std::int64_t settled = 0;
        struct Step {
            FileNode* folder;
            std::uint32_t next;
        };
        std::vector<Step> stack{{rootNode_, 0}};
        while (!stack.empty()) {
            FileNode* folder = stack.back().folder;
            auto kids = folder->children();
            std::uint32_t next = stack.back().next;
            FileNode* descend = nullptr;
            while (next < kids.size()) {
                FileNode* child = kids[next++];
                if (child->isDirectory()) {
                    if (child->itemCount() == awaitingSettlement) {
                        descend = child;
                        break;
                    }
                } else if (child->size() < 0) {
                    std::uint64_t code = static_cast<std::uint64_t>(-1 - child->size());
                    const MultiLink& link =
                        workers_[code & ((1u << workerBits) - 1)]->multiLinks[code >> workerBits];
                    if (seen.insert({link.device, link.inode}).second) {
                        child->setSize(link.size);
                        settled += link.size;
                    } else {
                        child->setSize(0);
                    }
                }
            }
            stack.back().next = next;
            if (descend) {
                stack.push_back({descend, 0});
                continue;
            }
            folder->setItemCount(0);
            folder->finalize();
            stack.pop_back();
        }
        return settled;
    }

    void addCounts(ScanProgress& record) const {
        for (const auto& worker : workers_) {
            record.filesScanned += worker->files.get();
            record.directoriesScanned += worker->directories.get();
            record.bytesScanned += worker->bytes.get();
            record.errorCount += worker->errors.get();
        }
    }

    void adoptArenas(FileTree& tree) {
        for (auto& worker : workers_)
            tree.arena().adopt(std::move(worker->arena));
    }

private:
    static constexpr std::size_t slabSize = 256;

    void handle(unsigned index, Folder* folder) {
        Worker& worker = *workers_[index];
        if (stop_.load(std::memory_order_relaxed)) {
            releaseParent(folder);
            complete(worker, folder);
            return;
        }
        int fd = folder == &rootFolder_ ? rootFd_ : openFolder(worker, folder);
        if (fd < 0) {
            // Listed as a folder, but it cannot be read: it keeps its own blocks only.
            folder->node->setUnreadable(true);
            worker.errors.add(1);
            complete(worker, folder);
            return;
        }
        Split* split = nullptr;
        try {
            list(index, worker, folder, fd, split);
            if (!split) {
                FileTree::setChildrenIn(worker.arena, folder->node, worker.children);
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
    void abandon(Worker& worker, Folder* folder, int fd) {
        worker.children.clear();
        for (Folder* sub : worker.subfolders)
            recycle(worker, sub);
        worker.subfolders.clear();
        if (fd != rootFd_ && folder->fd != fd)
            close(fd);
    }

    // Opens a subfolder relative to its parent's descriptor, or through the chain of names
    // from the root when the parent could not keep its descriptor.
    int openFolder(Worker& worker, Folder* folder) {
        Folder* parent = folder->parent;
        int fd;
        if (parent->fd >= 0) {
            worker.nameScratch.assign(folder->node->name());
            fd = openat(parent->fd, worker.nameScratch.c_str(), folderFlags);
            releaseParent(folder);
        } else {
            fd = openThroughChain(worker, folder->node);
        }
        return fd;
    }

    int openThroughChain(Worker& worker, const FileNode* node) {
        worker.chainScratch.clear();
        for (const FileNode* at = node; at && at != rootNode_; at = at->parent())
            worker.chainScratch.push_back(at->name());
        int fd = rootFd_;
        for (std::size_t i = worker.chainScratch.size(); i-- > 0;) {
            worker.nameScratch.assign(worker.chainScratch[i]);
            int flags = i == 0 ? folderFlags : (O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            int next = openat(fd, worker.nameScratch.c_str(), flags);
            if (fd != rootFd_)
                close(fd);
            if (next < 0)
                return -1;
            fd = next;
        }
        return fd;
    }

    // The subfolder no longer needs its parent's descriptor; the last one closes it.
    void releaseParent(Folder* folder) {
        Folder* parent = folder->parent;
        if (!parent || parent == &rootFolder_ || parent->fd < 0)
            return;
        if (parent->unopened.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            close(parent->fd);
            parent->fd = -1;
            openFolders_.fetch_sub(1, std::memory_order_relaxed);
        }
    }

    // Lists the folder, examining each entry as it comes. Past `splitAfter` entries, the
    // remaining names go out in batches that any worker may take: `split` then holds the
    // folder, with what the lister examined itself as its head.
    void list(unsigned index, Worker& worker, Folder* folder, int fd, Split*& split) {
        bool holdsMultiLink = false;
        std::uint32_t examined = 0;
        std::unique_ptr<Batch> batch;
        worker.lastEntry = nullptr;
        worker.buffer.forEachEntry(fd, [&](std::string_view name) {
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
            batch->names.append(name).push_back('\0');
            if (++batch->count == batchSize) {
                sendBatch(index, std::move(batch));
                return !stop_.load(std::memory_order_relaxed);
            }
            return true;
        });
        if (batch)
            sendBatch(index, std::move(batch));
        if (!split && holdsMultiLink)
            folder->holdsMultiLink.store(true, std::memory_order_relaxed);
    }

    void sendBatch(unsigned index, std::unique_ptr<Batch> batch) {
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

    void examineBatch(unsigned index, Batch* batch) {
        Worker& worker = *workers_[index];
        Split* split = batch->split;
        if (!stop_.load(std::memory_order_relaxed)) {
            try {
                worker.lastEntry = nullptr;
                batch->children.reserve(batch->count);
                const char* at = batch->names.data();
                for (std::uint32_t i = 0; i < batch->count; ++i) {
                    std::string_view name(at);
                    at += name.size() + 1;
                    if (!examine(index, worker, split->folder, split->fd, name, batch->children,
                                 batch->subfolders, batch->holdsMultiLink))
                        break;
                }
            } catch (...) {
                fail(std::current_exception());
            }
        }
        finishPart(index, worker, split);
    }

    // One part of a large folder is done; the last one puts the children together in
    // listing order (the lister's head, then the batches in the order they were sent).
    void finishPart(unsigned index, Worker& worker, Split* split) {
        if (split->outstanding.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        std::unique_ptr<Split> owned(split);
        Folder* folder = split->folder;
        const int fd = split->fd;
        try {
            bool holdsMultiLink = split->head.holdsMultiLink;
            std::size_t total = split->head.children.size();
            for (const auto& batch : split->batches)
                total += batch->children.size();
            worker.children.reserve(total);
            auto gather = [&](Batch& part) {
                worker.children.insert(worker.children.end(), part.children.begin(), part.children.end());
                worker.subfolders.insert(worker.subfolders.end(), part.subfolders.begin(),
                                         part.subfolders.end());
                part.subfolders.clear();
                holdsMultiLink = holdsMultiLink || part.holdsMultiLink;
            };
            gather(split->head);
            for (const auto& batch : split->batches)
                gather(*batch);
            if (holdsMultiLink)
                folder->holdsMultiLink.store(true, std::memory_order_relaxed);
            FileTree::setChildrenIn(worker.arena, folder->node, worker.children);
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
    bool examine(unsigned index, Worker& worker, Folder* folder, int fd, std::string_view name,
                 std::vector<FileNode*>& children, std::vector<Folder*>& subfolders, bool& holdsMultiLink) {
        if ((++worker.entries & 255) == 0 && checkpoint(worker, folder))
            return false;
        struct stat st;
        if (fstatat(fd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            worker.errors.add(1);
            return true;
        }
        const std::int64_t size = allocatedBytes(st);
        FileNode* node;
        if (S_ISDIR(st.st_mode)) {
            if (isCycle(folder, st))
                return true;
            std::unique_ptr<std::string> path;
            if (folder->path) {
                std::string full = childPath(*folder->path, name);
                if (excluding_.count(full))
                    return true;
                if (routes_.count(full))
                    path = std::make_unique<std::string>(std::move(full));
            }
            node = FileTree::makeNodeIn(worker.arena, name, FileNode::Kind::directory, size, 0);
            node->setModified(modifiedSeconds(st));
            children.push_back(node);
            Folder* sub = makeFolder(worker);
            sub->node = node;
            sub->parent = folder;
            sub->device = st.st_dev;
            sub->inode = st.st_ino;
            sub->path = std::move(path);
            subfolders.push_back(sub);
            worker.directories.add(1);
            worker.bytes.add(size);
        } else {
            std::int64_t stored = size;
            if (st.st_nlink > 1) {
                stored = multiLinkMarker(index, worker.multiLinks.size());
                worker.multiLinks.push_back({st.st_dev, st.st_ino, size});
                holdsMultiLink = true;
            } else {
                worker.bytes.add(size);
            }
            node = FileTree::makeNodeIn(worker.arena, name, kindOf(st.st_mode), stored, 1);
            node->setModified(modifiedSeconds(st));
            children.push_back(node);
            worker.files.add(1);
        }
        worker.lastEntry = node;
        return true;
    }

    // Every 256th entry of a worker: leaves a sample for the progress report and looks for a
    // cancel. True when the walk is to stop.
    bool checkpoint(Worker& worker, Folder* folder) {
        {
            std::lock_guard guard(worker.sampleLock);
            worker.sampleFolder = folder->node;
            worker.sampleEntry = worker.lastEntry;
        }
        checkpoints_.fetch_add(1, std::memory_order_relaxed);
        if (stop_.load(std::memory_order_relaxed))
            return true;
        if (scanner_.isCancelled()) {
            stop_.store(true, std::memory_order_relaxed);
            return true;
        }
        return false;
    }

    // A folder that is its own ancestor (a bind mount of a folder inside itself): fts
    // reports it as a cycle and does not enter it.
    static bool isCycle(const Folder* folder, const struct stat& st) {
        for (const Folder* at = folder; at; at = at->parent)
            if (at->inode == st.st_ino && at->device == st.st_dev)
                return true;
        return false;
    }

    // After the listing: the subfolders become tasks, and the folder keeps its descriptor
    // for them while the budget of open folders allows.
    void handOver(unsigned index, Worker& worker, Folder* folder, int fd) {
        const std::size_t count = worker.subfolders.size();
        if (folder != &rootFolder_) {
            if (count > 0 && openFolders_.fetch_add(1, std::memory_order_relaxed) < budget_) {
                folder->unopened.store(static_cast<std::uint32_t>(count), std::memory_order_relaxed);
                folder->fd = fd;
            } else {
                if (count > 0)
                    openFolders_.fetch_sub(1, std::memory_order_relaxed);
                close(fd);
            }
        }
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

    // One step done for `folder` (its listing, or a subfolder's whole subtree). When the
    // whole subtree is done, completes the folder and passes that on to its parent.
    void complete(Worker& worker, Folder* folder) {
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
                recycle(worker, folder);
            if (!parent)
                return;
            folder = parent;
        }
    }

    Folder* makeFolder(Worker& worker) {
        if (!worker.spare) {
            worker.slabs.push_back(std::make_unique<Folder[]>(slabSize));
            Folder* slab = worker.slabs.back().get();
            for (std::size_t i = 0; i < slabSize; ++i)
                recycle(worker, slab + i);
        }
        Folder* folder = worker.spare;
        worker.spare = folder->parent;
        folder->parent = nullptr;
        return folder;
    }

    // Folders move between workers' spare lists freely: only the slabs own them.
    void recycle(Worker& worker, Folder* folder) {
        folder->node = nullptr;
        folder->path.reset();
        folder->fd = -1;
        folder->unopened.store(0, std::memory_order_relaxed);
        folder->pending.store(1, std::memory_order_relaxed);
        folder->holdsMultiLink.store(false, std::memory_order_relaxed);
        folder->parent = worker.spare;
        worker.spare = folder;
    }

    void fail(std::exception_ptr error) {
        std::lock_guard guard(failureLock_);
        if (!failure_)
            failure_ = error;
        stop_.store(true, std::memory_order_relaxed);
    }

    // The path of a place some worker passed since the last report. Reading the names and
    // parent links of nodes being built is safe: they are set before a folder is listed.
    std::string samplePath() {
        FileNode* folder = nullptr;
        FileNode* entry = nullptr;
        for (std::size_t i = 0; i < workers_.size() && !folder; ++i) {
            Worker& worker = *workers_[(nextSample_ + i) % workers_.size()];
            std::lock_guard guard(worker.sampleLock);
            folder = worker.sampleFolder;
            entry = worker.sampleEntry;
            worker.sampleFolder = nullptr;
        }
        nextSample_ = (nextSample_ + 1) % workers_.size();
        if (!folder)
            return lastSample_;
        lastSample_ = entry ? childPath(folder->path(), entry->name()) : folder->path();
        return lastSample_;
    }

    const DiskScanner& scanner_;
    const PathSet& excluding_;
    std::unordered_set<std::string> routes_;
    const int rootFd_;
    FileNode* const rootNode_;
    Folder rootFolder_;
    const int budget_;
    std::atomic<int> openFolders_{0};
    std::vector<std::unique_ptr<Worker>> workers_;
    WorkStealingPool<Job>* pool_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> checkpoints_{0};
    std::mutex failureLock_;
    std::exception_ptr failure_;
    std::string lastSample_;
    std::size_t nextSample_ = 0;
};

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::shared_ptr<FileTree> DiskScanner::scanInParallel(std::string_view path,
                                                      const std::optional<std::string>& rootName,
                                                      const PathSet& excluding,
                                                      const ProgressCallback& progress) {
    const std::string normalized = normalizedScanPath(path);
    if (normalized.empty() || normalized.find('\0') != std::string::npos)
        throw ScanError::cannotOpen(normalized);

    ScanProgress record;
    auto finish = [&](std::shared_ptr<FileTree> tree) {
        if (progress)
            progress(record);
        return tree;
    };

    struct stat rootStat;
    if (lstat(normalized.c_str(), &rootStat) != 0) {
        // fts reports the root without status: an error, and no root.
        if (isCancelled())
            throw ScanError::cancelled();
        throw ScanError::cannotOpen(normalized);
    }

    auto tree = std::make_shared<FileTree>();
    const std::int64_t rootSize = allocatedBytes(rootStat);
    if (!S_ISDIR(rootStat.st_mode)) {
        // A file, link or other entry: a one-node tree named by the walked path.
        FileNode* node = tree->makeNode(normalized, kindOf(rootStat.st_mode), rootSize, 1);
        node->setModified(modifiedSeconds(rootStat));
        tree->setRoot(node);
        record.filesScanned = 1;
        record.bytesScanned = rootSize;
        if (isCancelled())
            throw ScanError::cancelled();
        return finish(tree);
    }

    const std::string_view label = rootName ? std::string_view(*rootName) : std::string_view(normalized);
    FileNode* root =
        tree->makeNode(label, FileNode::Kind::directory, rootSize, 0, std::string_view(normalized));
    root->setModified(modifiedSeconds(rootStat));
    tree->setRoot(root);
    record.directoriesScanned = 1;
    record.bytesScanned = rootSize;

    Descriptor rootFd(open(normalized.c_str(), folderFlags));
    if (rootFd.get() < 0) {
        root->setUnreadable(true);
        record.errorCount = 1;
        if (isCancelled())
            throw ScanError::cancelled();
        root->finalize();
        return finish(tree);
    }

    const unsigned threads = parallel::walkThreadCount(rootFd.get(), threadCount());
    ParallelScan scan(*this, excluding, threads, rootFd.get(), root, rootStat, normalized);
    scan.read([this] { return now(); }, progress, record);
    if (std::exception_ptr failure = scan.failure())
        std::rethrow_exception(failure);
    if (isCancelled())
        throw ScanError::cancelled();

    record.bytesScanned += scan.settle();
    scan.addCounts(record);
    scan.adoptArenas(*tree);
    return finish(tree);
}

} // namespace tarvenik
