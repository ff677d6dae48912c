/*
 * Opens subfolders for the workers and tracks who still needs a parent's descriptor. A kept folder
 * carries two counts: subfolders not yet opened, which decides when the keeping reference goes,
 * and references, which decides when the descriptor closes. Running out of descriptors ends
 * keeping for the rest of the walk, so later folders close theirs once listed and their subfolders
 * are reached by name from the root. The root's descriptor is outside this counting and is not
 * closed here.
 */
#include "TarvenikCore/ParallelScanDescriptors.h"
#include "TarvenikCore/ParallelWalk.h"
#include "TarvenikCore/ScanSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tarvenik::parallel_scan {

using scanning::outOfDescriptors;

FolderDescriptors::FolderDescriptors(int rootFd, const FileNode* rootNode, const Folder* rootFolder,
                                     const std::atomic<bool>& stop)
    : rootFd_(rootFd), rootNode_(rootNode), rootFolder_(rootFolder), stop_(stop),
      budget_(parallel::openFolderBudget()) {}

int FolderDescriptors::open(Folder* folder, OpenScratch& scratch) {
    int fd = openOnce(folder, scratch);
    if (fd >= 0 || !outOfDescriptors(errno))
        return fd;
    scanning::DescriptorWait wait;
    for (;;) {
        // Repeated each round: a worker that saw `keeping_` still true may publish a kept
        // descriptor after an earlier sweep.
        relieve();
        fd = openOnce(folder, scratch);
        if (fd >= 0 || !outOfDescriptors(errno))
            return fd;
        if (stop_.load(std::memory_order_relaxed) || !wait.pause())
            return descriptorsExhausted;
    }
}

int FolderDescriptors::openOnce(Folder* folder, OpenScratch& scratch) {
    Folder* parent = folder->parent;
    scratch.name.assign(folder->node->name());
    if (parent == rootFolder_)
        return openat(rootFd_, scratch.name.c_str(), folderFlags);
    if (!acquire(parent))
        return openThroughChain(folder->node, scratch);
    int fd = openat(parent->fd, scratch.name.c_str(), folderFlags);
    // letGo may close the descriptor and so change errno, which open() reads to tell exhaustion
    // from an unreadable folder.
    int error = errno;
    letGo(parent);
    errno = error;
    return fd;
}

int FolderDescriptors::openThroughChain(const FileNode* node, OpenScratch& scratch) {
    scratch.chain.clear();
    // Collected from the folder upwards, so opened from the back: for a/b/c the chain is c, b, a.
    for (const FileNode* at = node; at && at != rootNode_; at = at->parent())
        scratch.chain.push_back(at->name());
    int fd = rootFd_;
    for (std::size_t i = scratch.chain.size(); i-- > 0;) {
        scratch.name.assign(scratch.chain[i]);
        // Folders on the way are only passed through, so O_PATH does without read permission on
        // them; the last one is opened for listing.
        int flags = i == 0 ? folderFlags : (O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int next = openat(fd, scratch.name.c_str(), flags);
        int error = errno;
        if (fd != rootFd_)
            close(fd);
        if (next < 0) {
            errno = error;
            return -1;
        }
        fd = next;
    }
    return fd;
}

// A reference to the folder's kept descriptor, unless it is closed (no reference is left,
// and none can be taken again).
bool FolderDescriptors::acquire(Folder* folder) {
    std::uint32_t users = folder->fdUsers.load(std::memory_order_relaxed);
    // Never raises the count from 0: the descriptor may be closed by then and its number reused
    // for another file. A failed exchange reloads `users`.
    while (users > 0)
        if (folder->fdUsers.compare_exchange_weak(users, users + 1, std::memory_order_acquire,
                                                  std::memory_order_relaxed))
            return true;
    return false;
}

void FolderDescriptors::letGo(Folder* folder) {
    if (folder->fdUsers.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    close(folder->fd);
    folder->fd = -1;
    kept_.fetch_sub(1, std::memory_order_relaxed);
}

void FolderDescriptors::dropKeepingReference(Folder* folder) {
    // releaseParent and relieve can both get here for one folder; the exchange lets just one of
    // them drop the reference.
    if (folder->keepingReference.exchange(false, std::memory_order_acq_rel))
        letGo(folder);
}

void FolderDescriptors::releaseParent(Folder* folder) {
    Folder* parent = folder->parent;
    if (!parent || parent == rootFolder_ || !parent->keepsFd)
        return;
    if (parent->unopened.fetch_sub(1, std::memory_order_acq_rel) == 1)
        dropKeepingReference(parent);
}

void FolderDescriptors::keepForSubfolders(Folder* folder, int fd, std::size_t subfolders) {
    if (folder == rootFolder_)
        return;
    if (subfolders == 0 || !keeping_.load(std::memory_order_relaxed)) {
        close(fd);
        return;
    }
    // Counts first and checks after, so workers racing here cannot exceed the budget: with a
    // budget of 100, the one that gets 99 keeps its descriptor and the one that gets 100 undoes
    // its count.
    if (kept_.fetch_add(1, std::memory_order_relaxed) >= budget_) {
        kept_.fetch_sub(1, std::memory_order_relaxed);
        close(fd);
        return;
    }
    // Published to the subfolders' opens by handing the subfolders out afterwards.
    folder->fd = fd;
    folder->keepsFd = true;
    folder->unopened.store(static_cast<std::uint32_t>(subfolders), std::memory_order_relaxed);
    folder->fdUsers.store(1, std::memory_order_relaxed);
    // Set last, with release: relieve may find this folder from another thread at once, and must
    // then see the descriptor and its count of 1.
    folder->keepingReference.store(true, std::memory_order_release);
}

void FolderDescriptors::abandon(const Folder* folder, int fd) {
    if (fd != rootFd_ && !folder->keepsFd)
        close(fd);
}

void FolderDescriptors::relieve() {
    keeping_.store(false, std::memory_order_relaxed);
    for (FolderSlabs* records : records_)
        records->forEach([this](Folder& folder) {
            if (folder.keepingReference.load(std::memory_order_relaxed))
                dropKeepingReference(&folder);
        });
}

} // namespace tarvenik::parallel_scan
