// The fts walk: glibc's fts, physical, never changing the working folder (the scanner runs
// beside other threads, and the working folder belongs to the whole process). Where fts
// would lose entries without a word, the walk makes up for it:
// - a listing that breaks off ends the folder's entries early in fts, which says nothing but
//   leaves readdir's error in errno: the folder counts as an error, as in the parallel walk;
// - a folder that cannot be opened for want of descriptors is read again after waiting for
//   other threads to close theirs; when that keeps failing, the scan fails (a tree with the
//   folder left out would look complete);
// - fts reaches every entry by its whole path, so an entry deeper than the longest path has
//   no status there: it is walked here, relative to open folders.

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ScanSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <fts.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tarvenik {
namespace {

using scanning::InodeKey;
using scanning::InodeKeyHash;

bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

// Waiting for descriptors to come free, with a growing pause, as long in all as the parallel
// walk waits.
class DescriptorWait {
public:
    // False once the wait is used up.
    bool pause() {
        if (waited_ >= longest)
            return false;
        std::this_thread::sleep_for(pause_);
        waited_ += pause_;
        pause_ = std::min<std::chrono::microseconds>(pause_ * 2, std::chrono::milliseconds(50));
        return true;
    }
    void reset() { *this = DescriptorWait(); }

private:
    static constexpr std::chrono::microseconds longest{2'000'000};
    std::chrono::microseconds pause_{500};
    std::chrono::microseconds waited_{0};
};

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.fd_, -1));
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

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

std::string_view entryName(const FTSENT* entry) {
    return {entry->fts_name, entry->fts_namelen};
}

// The folder `entry` lies in, as fts reached it.
std::string_view parentPath(const FTSENT* entry) {
    return {entry->fts_path, static_cast<std::size_t>(entry->fts_parent->fts_pathlen)};
}

// How many names (without "." and "..") the folder at `path` holds; none when it cannot be
// listed to its end.
std::optional<std::size_t> countNames(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return std::nullopt;
    std::size_t count = 0;
    for (;;) {
        errno = 0;
        dirent* entry = readdir(dir);
        if (!entry)
            break;
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            ++count;
    }
    const bool complete = errno == 0;
    closedir(dir);
    return complete ? std::optional(count) : std::nullopt;
}

// An open folder: its node, its fts level, where its children start in the shared stack of
// pending children (a folder's children stay contiguous because a subfolder's own children
// are taken off the stack when the subfolder completes), and its identity for finding cycles.
struct Frame {
    FileNode* node;
    int level;
    std::size_t firstChild;
    InodeKey identity;
};

class FtsScan {
public:
    FtsScan(const DiskScanner& scanner, std::function<std::int64_t()> now, std::string normalized,
            std::string_view rootLabel, const PathSet& excluding, const ProgressCallback& progress)
        : scanner_(scanner), now_(std::move(now)), normalized_(std::move(normalized)), rootLabel_(rootLabel),
          excluding_(excluding), progress_(progress), tree_(std::make_shared<FileTree>()) {}

    std::shared_ptr<FileTree> run();

private:
    // Every 256th entry: cancellation, and a progress report when one is due.
    void tick(const char* path, std::size_t length);
    void attach(FileNode* node);
    void completeTop();
    FileNode* makeFolder(const FTSENT* entry, std::int64_t size);
    // After the read that listed the top frame's folder: whether the listing broke off.
    void checkListing(const FTSENT* entry, int readError);
    bool listingBrokeOff(const FTSENT* first, int readError) const;
    // The folder could not be opened for want of descriptors: waits and asks fts to read it
    // again, or fails the scan.
    void retryLater(FTS* fts, FTSENT* entry);
    void folderGone(int level);

    // The walk below the longest path (see walkDeep).
    void reachDeep(const FTSENT* entry);
    FileNode* walkDeep(int baseFd, std::size_t baseLength, std::string_view name);
    int openRetrying(int folderFd, const char* relative, int flags, const std::string& path);
    bool isAncestor(const struct stat& st) const;
    FileNode* makeLeaf(std::string_view name, const struct stat& st);

    const DiskScanner& scanner_;
    std::function<std::int64_t()> now_;
    const std::string normalized_;
    const std::string_view rootLabel_;
    const PathSet& excluding_;
    const ProgressCallback& progress_;

    std::shared_ptr<FileTree> tree_;
    FileNode* root_ = nullptr;
    ScanProgress record_;
    std::int64_t lastReport_ = 0;
    std::uint64_t entryCount_ = 0;
    std::unordered_set<InodeKey, InodeKeyHash> multiplyLinked_;
    std::vector<Frame> frames_;
    std::vector<FileNode*> pendingChildren_;
    std::string folderPath_; // reused for exclusion lookups
    DescriptorWait wait_;

    // The walk below the longest path: the folder it starts from (kept open for the siblings
    // that follow), the path of what it examines, and its own open folders.
    struct DeepFolder {
        FileNode* node;
        std::vector<std::string> names;
        std::size_t next;
        std::size_t firstChild;
        std::size_t pathLength;
        bool anchored;
        InodeKey identity;
    };
    struct Anchor {
        Descriptor fd;
        std::size_t base; // deepPath_'s length at the anchor folder
    };
    Descriptor deepBase_;
    const FileNode* deepBaseOf_ = nullptr;
    std::string deepPath_;
    std::vector<DeepFolder> deepFolders_;
    std::vector<FileNode*> deepChildren_;
};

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
            frames_.push_back(
                {node, level, pendingChildren_.size(), {entry->fts_statp->st_dev, entry->fts_statp->st_ino}});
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
    pendingChildren_.resize(top.firstChild);
    top.node->finalize();
    if (top.node == deepBaseOf_) {
        deepBase_.reset();
        deepBaseOf_ = nullptr;
    }
    frames_.pop_back();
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

// ---- Below the longest path -----------------------------------------------------------------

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
        DeepFolder folder{
            node, {}, 0, deepChildren_.size(), deepPath_.size(), anchored, {st.st_dev, st.st_ino}};
        DIR* dir = fdopendir(listing.get());
        if (dir) {
            listing.release();
            for (;;) {
                errno = 0;
                dirent* entry = readdir(dir);
                if (!entry)
                    break;
                std::string_view child = entry->d_name;
                if (child != "." && child != "..")
                    folder.names.emplace_back(child);
            }
            // A listing that breaks off keeps what it gave, as in fts: an error.
            if (errno != 0)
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

} // namespace

std::shared_ptr<FileTree> DiskScanner::scanWithFts(std::string_view path,
                                                   const std::optional<std::string>& rootName,
                                                   const PathSet& excluding,
                                                   const ProgressCallback& progress) {
    const std::string normalized = normalizedScanPath(path);
    if (normalized.find('\0') != std::string::npos)
        throw ScanError::cannotOpen(normalized);
    const std::string_view rootLabel = rootName ? std::string_view(*rootName) : std::string_view(normalized);
    FtsScan scan(
        *this, [this] { return now(); }, normalized, rootLabel, excluding, progress);
    return scan.run();
}

} // namespace tarvenik
