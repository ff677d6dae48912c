#include "TarvenikCore/ParallelScanDescriptors.h"
#include "TarvenikCore/ParallelWalk.h"

#include <fcntl.h>
#include <unistd.h>

namespace tarvenik::parallel_scan {

FolderDescriptors::FolderDescriptors(int rootFd, const FileNode* rootNode, const Folder* rootFolder)
    : rootFd_(rootFd), rootNode_(rootNode), rootFolder_(rootFolder), budget_(parallel::openFolderBudget()) {}

int FolderDescriptors::open(Folder* folder, OpenScratch& scratch) {
    Folder* parent = folder->parent;
    if (parent->fd < 0)
        return openThroughChain(folder->node, scratch);
    scratch.name.assign(folder->node->name());
    int fd = openat(parent->fd, scratch.name.c_str(), folderFlags);
    releaseParent(folder);
    return fd;
}

int FolderDescriptors::openThroughChain(const FileNode* node, OpenScratch& scratch) {
    scratch.chain.clear();
    for (const FileNode* at = node; at && at != rootNode_; at = at->parent())
        scratch.chain.push_back(at->name());
    int fd = rootFd_;
    for (std::size_t i = scratch.chain.size(); i-- > 0;) {
        scratch.name.assign(scratch.chain[i]);
        int flags = i == 0 ? folderFlags : (O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int next = openat(fd, scratch.name.c_str(), flags);
        if (fd != rootFd_)
            close(fd);
        if (next < 0)
            return -1;
        fd = next;
    }
    return fd;
}

void FolderDescriptors::releaseParent(Folder* folder) {
    Folder* parent = folder->parent;
    if (!parent || parent == rootFolder_ || parent->fd < 0)
        return;
    if (parent->unopened.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        close(parent->fd);
        parent->fd = -1;
        openFolders_.fetch_sub(1, std::memory_order_relaxed);
    }
}

void FolderDescriptors::keepForSubfolders(Folder* folder, int fd, std::size_t subfolders) {
    if (folder == rootFolder_)
        return;
    if (subfolders > 0 && openFolders_.fetch_add(1, std::memory_order_relaxed) < budget_) {
        folder->unopened.store(static_cast<std::uint32_t>(subfolders), std::memory_order_relaxed);
        folder->fd = fd;
        return;
    }
    if (subfolders > 0)
        openFolders_.fetch_sub(1, std::memory_order_relaxed);
    close(fd);
}

void FolderDescriptors::abandon(const Folder* folder, int fd) {
    if (fd != rootFd_ && folder->fd != fd)
        close(fd);
}

} // namespace tarvenik::parallel_scan
