#pragma once

// Folder descriptors in the parallel walk. A subfolder is opened relative to its parent's
// descriptor, which the parent keeps open until its last subfolder is open, as long as the
// budget of open folders allows; otherwise through the chain of names from the root.

#include "TarvenikCore/ParallelScanFolders.h"

#include <fcntl.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik::parallel_scan {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A worker's scratch buffers for opening folders.
struct OpenScratch {
    std::string name;
    std::vector<std::string_view> chain;
};

class FolderDescriptors {
public:
    FolderDescriptors(int rootFd, const FileNode* rootNode, const Folder* rootFolder);

    int rootFd() const { return rootFd_; }

    // Opens a subfolder (not the root) for listing; -1 on failure. Lets go of the parent's
    // descriptor as far as this subfolder needed it.
    int open(Folder* folder, OpenScratch& scratch);
    // The subfolder no longer needs its parent's descriptor; the last one closes it.
    void releaseParent(Folder* folder);
    // After the listing of `folder` (open as `fd`) found `subfolders`: it keeps the
    // descriptor for them while the budget allows, or closes it.
    void keepForSubfolders(Folder* folder, int fd, std::size_t subfolders);
    // After a failed listing: closes `fd` unless it is the root's or the folder kept it.
    void abandon(const Folder* folder, int fd);

private:
    int openThroughChain(const FileNode* node, OpenScratch& scratch);

    const int rootFd_;
    const FileNode* const rootNode_;
    const Folder* const rootFolder_;
    const int budget_;
    std::atomic<int> openFolders_{0};
};

} // namespace tarvenik::parallel_scan
