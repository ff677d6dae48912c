#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ScanMounts.h"
#include "TarvenikCore/ScanSupport.h"

#include "TarvenikCore/Platform/FolderMark.h"
#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <ctime>
#include <unordered_set>
#include <vector>

namespace tarvenik {

// ---- ScanError ----------------------------------------------------------------------------

std::string ScanError::description() const {
    if (kind_ == Kind::cancelled)
        return "The scan was cancelled.";
    return "Couldn\u2019t open \u201c" + unicode::displayText(path_) + "\u201d.";
}

// ---- Scanner set-up -------------------------------------------------------------------------

void DiskScanner::cancel() {
    std::lock_guard guard(lock_);
    cancelled_ = true;
}

bool DiskScanner::isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

std::int64_t DiskScanner::monotonicNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::string normalizedScanPath(std::string_view path) {
    if (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

PathSet DiskScanner::defaultExclusions(std::string_view path) {
    std::optional<MountTable> table = MountTable::read();
    return defaultExclusions(path, scan_mounts::realScanPath(path),
                             table ? table->entries() : std::vector<MountEntry>{});
}

PathSet DiskScanner::defaultExclusions(std::string_view path, std::string_view realPath,
                                       const std::vector<MountEntry>& mounts) {
    const std::string scanned = normalizedScanPath(path);
    const std::string real = normalizedScanPath(realPath);
    PathSet out;
    // Mount points are real paths; the walk meets them below the path as given.
    for (const std::string& place : scan_mounts::placesLeftOut(mounts, real))
        out.insert(scan_mounts::rebased(place, real, scanned));
    if (scanned == "/") {
        // Locations that are not data on this system: devices, kernel views and the places
        // where other volumes appear. "/home" holds the users' files here, so it is walked.
        for (const char* fixed : {"/System/Volumes", "/dev", "/Volumes", "/.nofollow", "/.resolve", "/.vol",
                                  "/net", "/proc", "/sys"})
            out.insert(fixed);
    }
    return out;
}

std::shared_ptr<FileTree> DiskScanner::scan(std::string_view path, std::optional<std::string> rootName,
                                            const PathSet& excluding, const ProgressCallback& progress) {
    std::shared_ptr<FileTree> tree = walk_ == Walk::parallel
                                         ? scanInParallel(path, rootName, excluding, progress)
                                         : scanWithFts(path, rootName, excluding, progress);
    // A walk stays on the file system of its root: where that one's inode numbers do not
    // survive a mount, every folder is known by its entries instead.
    struct stat st;
    const std::string normalized = normalizedScanPath(path);
    if (tree && tree->root() && ::stat(normalized.c_str(), &st) == 0) {
        std::optional<MountTable> table = mountSource_ ? mountSource_() : MountTable::read();
        for (const MountEntry& entry : table ? table->entries() : std::vector<MountEntry>{})
            if (makedev(entry.major, entry.minor) == st.st_dev) {
                if (!inodesLastAcrossMounts(entry.fsType))
                    identifyFoldersByEntries(*tree);
                break;
            }
    }
    return tree;
}

void identifyFoldersByEntries(FileTree& tree) {
    forEachPreOrder(tree.root(), [&](FileNode* node) {
        if (!node->isDirectory())
            return false;
        std::uint32_t sum = 0;
        for (const FileNode* child : node->children())
            if (!child->isSynthetic())
                sum += entryHash(child->name(), static_cast<unsigned>(child->kind()));
        tree.setFolderId(node, entriesFolderId(sum));
        return true;
    });
}

} // namespace tarvenik
