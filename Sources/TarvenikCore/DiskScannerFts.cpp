// The fts walk: glibc's fts, physical, never changing the working folder (the scanner runs
// beside other threads, and the working folder belongs to the whole process). Where fts
// would lose entries without a word, the walk makes up for it:
// - a listing that breaks off ends the folder's entries early in fts, which says nothing but
//   leaves readdir's error in errno: the folder counts as an error, as in the parallel walk;
// - a folder that cannot be opened for want of descriptors is read again after waiting for
//   other threads to close theirs; when that keeps failing, the scan fails (a tree with the
//   folder left out would look complete);
// - fts reaches every entry by its whole path, so an entry deeper than the longest path has
//   no status there: it is walked relative to open folders (DiskScannerDeep.cpp).

#include "TarvenikCore/FtsScan.h"
#include "TarvenikCore/Platform/FolderMark.h"

#include <dirent.h>
#include <fcntl.h>
#include <fts.h>

#include <optional>
#include <string>

namespace tarvenik {
namespace fts_scan {
namespace {

class FtsHandle {
public:
    explicit FtsHandle(char* path) {
        char* roots[] = {path, nullptr};
        fts_ = fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    }
    ~FtsHandle() {
        if (fts_)
            fts_close(fts_);
    }
    FtsHandle(const FtsHandle&) = delete;
    FtsHandle& operator=(const FtsHandle&) = delete;
    FTS* get() const { return fts_; }

private:
    FTS* fts_ = nullptr;
};

// How many names (without "." and "..") the folder at `path` holds; none when it cannot be
// listed to its end.
std::optional<std::size_t> countNames(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return std::nullopt;
    std::size_t count = 0;
    const bool complete = forEachName(dir, [&](std::string_view) { ++count; });
    closedir(dir);
    return complete ? std::optional(count) : std::nullopt;
}

} // namespace

std::shared_ptr<FileTree> FtsScan::run() {
    std::string pathCopy = normalized_; // fts wants a mutable, NUL-terminated string
    FtsHandle walk(pathCopy.data());
    if (!walk.get())
        throw ScanError::cannotOpen(normalized_);
    FTS* fts = walk.get();
    lastReport_ = now_();

    bool listing = false; // this read lists the folder entered last
    bool again = false;   // this read returns the top frame's folder once more, to be read again
    for (;;) {
        errno = 0;
        FTSENT* entry = fts_read(fts);
        const int readError = errno;
        if (!entry) {
            if (scanner_.isCancelled())
                throw ScanError::cancelled();
            // The walk gave up on its own: what was built is incomplete, never a result.
            if (readError != 0)
                throw ScanError::cannotOpen(normalized_);
            break;
        }
        tick(entry->fts_path, entry->fts_pathlen);
        if (std::exchange(listing, false))
            checkListing(entry, readError);

        const int level = entry->fts_level;
        if (std::exchange(again, false)) {
            if (entry->fts_info == FTS_D) {
                listing = true; // its frame is open already
                continue;
            }
            folderGone(level);
            continue;
        }
        switch (entry->fts_info) {
        case FTS_D: {
            if (level > FTS_ROOTLEVEL && !excluding_.empty()) {
                folderPath_.assign(entry->fts_path, entry->fts_pathlen);
                if (excluding_.count(folderPath_)) {
                    fts_set(fts, entry, FTS_SKIP);
                    break;
                }
            }
            std::int64_t size = scanning::allocatedBytes(*entry->fts_statp);
            FileNode* node = makeFolder(entry, size);
            node->setModified(scanning::modifiedSeconds(*entry->fts_statp));
            attach(node);
            const InodeKey identity{entry->fts_statp->st_dev, entry->fts_statp->st_ino};
            frames_.push_back({node, level, pendingChildren_.size(), identity, subvolumeOf(entry, identity)});
            record_.directoriesScanned += 1;
            record_.bytesScanned += size;
            wait_.reset();
            listing = true;
            break;
        }
        case FTS_F:
        case FTS_SL:
        case FTS_SLNONE:
        case FTS_DEFAULT: {
            std::string_view name = level == FTS_ROOTLEVEL ? std::string_view(normalized_) : entryName(entry);
            attach(makeLeaf(name, *entry->fts_statp));
            break;
        }
        case FTS_DNR:
        case FTS_ERR: {
            const bool top = !frames_.empty() && frames_.back().level == level;
            if (top && entry->fts_info == FTS_DNR && outOfDescriptors(entry->fts_errno)) {
                retryLater(fts, entry);
                again = true;
                break;
            }
            record_.errorCount += 1;
            if (top) {
                // The folder just entered could not be listed: it keeps its own blocks only.
                frames_.back().node->setUnreadable(true);
                completeTop();
            } else if (entry->fts_info == FTS_DNR) {
                std::int64_t size = scanning::allocatedBytes(*entry->fts_statp);
                FileNode* node = makeFolder(entry, size);
                node->setUnreadable(true);
                attach(node);
                record_.bytesScanned += size;
            }
            break;
        }
        case FTS_NS:
            // Deeper than the longest path the system takes: read on from the parent folder.
            if (entry->fts_errno == ENAMETOOLONG && !frames_.empty() && frames_.back().level == level - 1)
                reachDeep(entry);
            else
                record_.errorCount += 1;
            break;
        case FTS_DP:
            // A skipped folder's second visit comes at its own level, one below the top frame.
            if (!frames_.empty() && frames_.back().level == level)
                completeTop();
            break;
        default: // cycles, dot entries, whiteouts, entries without requested status
            break;
        }
    }

    while (!frames_.empty())
        completeTop();
    if (!root_)
        throw ScanError::cannotOpen(normalized_);
    if (progress_)
        progress_(record_);
    return tree_;
}

void FtsScan::tick(const char* path, std::size_t length) {
    if ((++entryCount_ & 255) != 0)
        return;
    if (scanner_.isCancelled())
        throw ScanError::cancelled();
    if (!progress_)
        return;
    std::int64_t reading = now_();
    if (reading - lastReport_ >= scanning::reportInterval) {
        record_.currentPath.assign(path, length);
        progress_(record_);
        lastReport_ = reading;
    }
}

void FtsScan::attach(FileNode* node) {
    if (!frames_.empty())
        pendingChildren_.push_back(node);
    else if (!root_) {
        root_ = node;
        tree_->setRoot(node);
    }
}

void FtsScan::completeTop() {
    Frame& top = frames_.back();
    tree_->setChildren(top.node, std::span<FileNode* const>(pendingChildren_.data() + top.firstChild,
                                                            pendingChildren_.size() - top.firstChild));
    tree_->setFolderId(top.node, scannedFolderId(top.identity.inode, top.subvolume));
    pendingChildren_.resize(top.firstChild);
    top.node->finalize();
    if (top.node == deepBaseOf_) {
        deepBase_.reset();
        deepBaseOf_ = nullptr;
    }
    frames_.pop_back();
}

// The top of a subvolume (on another device than the folder above it in the walk; the root
// has none) is told from another one put at its place by its subvolume.
std::uint64_t FtsScan::subvolumeOf(const FTSENT* entry, const InodeKey& identity) const {
    if (frames_.empty() || frames_.back().identity.device == identity.device)
        return 0;
    Descriptor folder(::open(entry->fts_path, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folder.get() < 0 ? 0 : subvolumeMarkOf(folder.get());
}

FileNode* FtsScan::makeFolder(const FTSENT* entry, std::int64_t size) {
    if (entry->fts_level == FTS_ROOTLEVEL)
        return tree_->makeNode(rootLabel_, FileNode::Kind::directory, size, 0, std::string_view(normalized_));
    return tree_->makeNode(entryName(entry), FileNode::Kind::directory, size, 0);
}

FileNode* FtsScan::makeLeaf(std::string_view name, const struct stat& st) {
    std::int64_t size = scanning::allocatedBytes(st);
    if (st.st_nlink > 1 && !multiplyLinked_.insert({st.st_dev, st.st_ino}).second)
        size = 0;
    FileNode* node = tree_->makeNode(name, scanning::kindOf(st.st_mode), size, 1);
    node->setModified(scanning::modifiedSeconds(st));
    node->setLengthStamp(lengthStamp(static_cast<std::uint64_t>(st.st_size)));
    record_.filesScanned += 1;
    record_.bytesScanned += size;
    return node;
}

void FtsScan::checkListing(const FTSENT* entry, int readError) {
    if (readError == 0 || frames_.empty())
        return;
    const int listed = frames_.back().level;
    // Nothing listed: only readdir ran, and it failed. Entries listed: their first.
    if ((entry->fts_info == FTS_DP && entry->fts_level == listed) ||
        (entry->fts_level == listed + 1 && listingBrokeOff(entry, readError)))
        record_.errorCount += 1;
}

// fts ignores readdir's error but leaves it in errno, where an entry without status leaves
// its own as well: an error that none of the entries explains is readdir's. Where one could,
// the folder's names are counted again.
bool FtsScan::listingBrokeOff(const FTSENT* first, int readError) const {
    std::size_t listed = 0;
    bool explained = false;
    for (const FTSENT* entry = first; entry; entry = entry->fts_link) {
        ++listed;
        explained = explained || (entry->fts_info == FTS_NS && entry->fts_errno == readError);
    }
    if (!explained)
        return true;
    std::optional<std::size_t> names = countNames(std::string(parentPath(first)));
    return !names || *names > listed;
}

void FtsScan::retryLater(FTS* fts, FTSENT* entry) {
    deepBase_.reset(); // reopened when needed
    deepBaseOf_ = nullptr;
    if (!wait_.pause())
        throw ScanError::cannotOpen(std::string(entry->fts_path, entry->fts_pathlen));
    if (scanner_.isCancelled())
        throw ScanError::cancelled();
    // fts would report the folder's post-order visit as an error while this one is set.
    entry->fts_errno = 0;
    fts_set(fts, entry, FTS_AGAIN);
}

// A folder to be read again is no folder any more, or has no status: it was not read.
void FtsScan::folderGone(int level) {
    record_.errorCount += 1;
    if (!frames_.empty() && frames_.back().level == level) {
        frames_.back().node->setUnreadable(true);
        completeTop();
    }
}

} // namespace fts_scan

std::shared_ptr<FileTree> DiskScanner::scanWithFts(std::string_view path,
                                                   const std::optional<std::string>& rootName,
                                                   const PathSet& excluding,
                                                   const ProgressCallback& progress) {
    const std::string normalized = normalizedScanPath(path);
    if (normalized.find('\0') != std::string::npos)
        throw ScanError::cannotOpen(normalized);
    const std::string_view rootLabel = rootName ? std::string_view(*rootName) : std::string_view(normalized);
    fts_scan::FtsScan scan(
        *this, [this] { return now(); }, normalized, rootLabel, excluding, progress);
    return scan.run();
}

} // namespace tarvenik