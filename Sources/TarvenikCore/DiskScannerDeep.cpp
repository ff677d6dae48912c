// The fts walk below the longest path: fts reaches every entry by its whole path, so an entry
// deeper than that has no status there and is walked here, relative to open folders.

#include "TarvenikCore/FtsScan.h"
#include "TarvenikCore/Platform/FolderMark.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace tarvenik::fts_scan {

// The parent folder was listed by its path, so that path is short enough to open; from there
// everything is reached relative to open folders.
void FtsScan::reachDeep(const FTSENT* entry) {
    const Frame& parent = frames_.back();
    std::string_view folder = parentPath(entry);
    std::size_t baseLength = folder == "/" ? 0 : folder.size();
    if (deepBaseOf_ != parent.node) {
        deepBase_.reset();
        deepBaseOf_ = nullptr;
        std::string path(folder);
        int fd = openRetrying(AT_FDCWD, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, path);
        if (fd < 0) {
            record_.errorCount += 1;
            return;
        }
        deepBase_.reset(fd);
        deepBaseOf_ = parent.node;
    }
    deepPath_.assign(folder.substr(0, baseLength));
    if (FileNode* node = walkDeep(deepBase_.get(), baseLength, entryName(entry)))
        attach(node);
}

// Opens `relative` inside `folderFd`, waiting for descriptors when there are none; -1 (with
// errno) when it cannot be opened, and the scan fails when descriptors stay exhausted.
int FtsScan::openRetrying(int folderFd, const char* relative, int flags, const std::string& path) {
    DescriptorWait wait;
    for (;;) {
        int fd = openat(folderFd, relative, flags);
        if (fd >= 0 || !outOfDescriptors(errno))
            return fd;
        if (!wait.pause())
            throw ScanError::cannotOpen(path);
        if (scanner_.isCancelled())
            throw ScanError::cancelled();
    }
}

bool FtsScan::isAncestor(const struct stat& st) const {
    InodeKey key{st.st_dev, st.st_ino};
    for (const Frame& frame : frames_)
        if (frame.identity == key)
            return true;
    for (const DeepFolder& folder : deepFolders_)
        if (folder.identity == key)
            return true;
    return false;
}

// Walks the entry `name` in the folder open as `baseFd` (whose path is deepPath_, of
// `baseLength` bytes) as fts would: the same nodes, counts and errors. A path relative to the
// nearest anchor (an open folder) stays well within the longest path: past that length, the
// folder being entered becomes the next anchor. Returns the entry's node, or none.
FileNode* FtsScan::walkDeep(int baseFd, std::size_t baseLength, std::string_view name) {
    // Folders longer from their anchor than this become anchors; a name adds at most 256.
    constexpr std::size_t anchorSpan = 2048;
    std::vector<Anchor> anchors;
    auto anchorFd = [&] { return anchors.empty() ? baseFd : anchors.back().fd.get(); };
    auto anchorBase = [&] { return anchors.empty() ? baseLength : anchors.back().base; };
    FileNode* result = nullptr;
    auto attachDeep = [&](FileNode* node) {
        if (deepFolders_.empty())
            result = node;
        else
            deepChildren_.push_back(node);
    };

    // Examines the entry at deepPath_.
    auto visit = [&](std::string_view entryName) {
        tick(deepPath_.data(), deepPath_.size());
        const char* relative = deepPath_.c_str() + anchorBase() + 1;
        struct stat st;
        if (fstatat(anchorFd(), relative, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            record_.errorCount += 1;
            return;
        }
        if (!S_ISDIR(st.st_mode)) {
            attachDeep(makeLeaf(entryName, st));
            return;
        }
        if ((!excluding_.empty() && excluding_.count(deepPath_)) || isAncestor(st))
            return;
        std::int64_t size = scanning::allocatedBytes(st);
        FileNode* node = tree_->makeNode(entryName, FileNode::Kind::directory, size, 0);
        node->setModified(scanning::modifiedSeconds(st));
        attachDeep(node);
        record_.directoriesScanned += 1;
        record_.bytesScanned += size;

        Descriptor listing(
            openRetrying(anchorFd(), relative, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, deepPath_));
        if (listing.get() < 0) {
            record_.errorCount += 1;
            node->setUnreadable(true);
            node->finalize();
            return;
        }
        bool anchored = false;
        if (deepPath_.size() - anchorBase() > anchorSpan) {
            int fd =
                openRetrying(anchorFd(), relative, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, deepPath_);
            if (fd < 0) {
                record_.errorCount += 1;
                node->setUnreadable(true);
                node->finalize();
                return;
            }
            anchors.push_back({Descriptor(fd), deepPath_.size()});
            anchored = true;
        }
        // The folder above: the one being listed, or the frame the deep walk starts from.
        const dev_t above =
            deepFolders_.empty() ? frames_.back().identity.device : deepFolders_.back().identity.device;
        const std::uint64_t subvolume = st.st_dev != above ? subvolumeMarkOf(listing.get()) : 0;
        DeepFolder folder{
            node, {}, 0, deepChildren_.size(), deepPath_.size(), anchored, {st.st_dev, st.st_ino}, subvolume};
        DIR* dir = fdopendir(listing.get());
        if (dir) {
            listing.release();
            // A listing that breaks off keeps what it gave, as in fts: an error.
            if (!forEachName(dir, [&](std::string_view child) { folder.names.emplace_back(child); }))
                record_.errorCount += 1;
            closedir(dir);
        } else {
            record_.errorCount += 1;
            node->setUnreadable(true);
        }
        deepFolders_.push_back(std::move(folder));
    };

    deepPath_.push_back('/');
    deepPath_.append(name);
    visit(name);
    while (!deepFolders_.empty()) {
        DeepFolder& top = deepFolders_.back();
        if (top.next == top.names.size()) {
            tree_->setChildren(top.node, std::span<FileNode* const>(deepChildren_.data() + top.firstChild,
                                                                    deepChildren_.size() - top.firstChild));
            tree_->setFolderId(top.node, scannedFolderId(top.identity.inode, top.subvolume));
            deepChildren_.resize(top.firstChild);
            top.node->finalize();
            if (top.anchored)
                anchors.pop_back();
            deepFolders_.pop_back();
            continue;
        }
        std::string child = std::move(top.names[top.next++]);
        deepPath_.resize(top.pathLength);
        deepPath_.push_back('/');
        deepPath_.append(child);
        visit(child);
    }
    return result;
}

} // namespace tarvenik::fts_scan
