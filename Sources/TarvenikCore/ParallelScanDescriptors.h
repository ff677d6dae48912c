#pragma once

// Folder descriptors in the parallel walk. A subfolder is opened relative to its parent's
// descriptor, which the parent keeps open until its last subfolder is open, as long as the
// budget of open folders allows; otherwise through the chain of names from the root.
//
// A kept descriptor is shared: the keeping reference and every open in flight hold it, and
// whoever lets go of the last reference closes it. When the process runs out of descriptors
// (EMFILE, ENFILE), every kept descriptor is let go of, no more are kept, and the open is
// tried again, waiting for other threads to close theirs; only when that keeps failing does
// the open give up, and the scan fails rather than leave the folder out.

#include "TarvenikCore/ParallelScanFolders.h"

#include <fcntl.h>

#include <atomic>
#include <cstddef>
#include <functional>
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

// Out of descriptors, also after letting go of the kept ones and waiting.
constexpr int descriptorsExhausted = -2;

class FolderDescriptors {
public:
    // `stop`: the walk is ending; an open waiting for descriptors gives up at once.
    FolderDescriptors(int rootFd, const FileNode* rootNode, const Folder* rootFolder,
                      const std::atomic<bool>& stop);

    int rootFd() const { return rootFd_; }
    // Where kept descriptors may be found when they must be let go of: every worker's records.
    void setRecords(std::vector<FolderSlabs*> records) { records_ = std::move(records); }

    // Opens a subfolder (not the root) for listing: its descriptor, -1 when it cannot be
    // read, or `descriptorsExhausted`.
    int open(Folder* folder, OpenScratch& scratch);
    // The subfolder no longer needs its parent's descriptor (call once per subfolder, after
    // its open or instead of it); the last one lets go of the parent's keeping reference.
    void releaseParent(Folder* folder);
    // After the listing of `folder` (open as `fd`) found `subfolders`: it keeps the
    // descriptor for them while the budget allows, or closes it.
    void keepForSubfolders(Folder* folder, int fd, std::size_t subfolders);
    // After a failed listing: closes `fd` unless it is the root's or the folder keeps it.
    void abandon(const Folder* folder, int fd);

    // Lets go of every kept descriptor and keeps no more (tests call it to force the chain).
    void relieve();

private:
    int openOnce(Folder* folder, OpenScratch& scratch);
    int openThroughChain(const FileNode* node, OpenScratch& scratch);
    bool acquire(Folder* folder);
    void letGo(Folder* folder);
    void dropKeepingReference(Folder* folder);

    const int rootFd_;
    const FileNode* const rootNode_;
    const Folder* const rootFolder_;
    const std::atomic<bool>& stop_;
    const int budget_;
    std::atomic<int> kept_{0};
    std::atomic<bool> keeping_{true};
    std::vector<FolderSlabs*> records_;
};

} // namespace tarvenik::parallel_scan
