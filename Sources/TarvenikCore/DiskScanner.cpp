#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ScanMounts.h"
#include "TarvenikCore/ScanSupport.h"

#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <fts.h>
#include <sys/stat.h>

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
    if (walk_ == Walk::parallel)
        return scanInParallel(path, rootName, excluding, progress);
    return scanWithFts(path, rootName, excluding, progress);
}

// ---- The fts walk ---------------------------------------------------------------------------

namespace {

using scanning::InodeKey;
using scanning::InodeKeyHash;

// An open folder: its node, its fts level, and where its children start in the shared
// stack of pending children (a folder's children stay contiguous because a subfolder's own
// children are taken off the stack when the subfolder completes).
struct Frame {
    FileNode* node;
    int level;
    std::size_t firstChild;
};

class FtsWalk {
public:
    explicit FtsWalk(char* path) {
        char* roots[] = {path, nullptr};
        fts_ = fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    }
    ~FtsWalk() {
        if (fts_)
            fts_close(fts_);
    }
    FtsWalk(const FtsWalk&) = delete;
    FtsWalk& operator=(const FtsWalk&) = delete;
    FTS* get() const { return fts_; }

private:
    FTS* fts_ = nullptr;
};

std::int64_t allocatedSize(const FTSENT* entry) {
    return scanning::allocatedBytes(*entry->fts_statp);
}

std::int64_t modifiedSeconds(const FTSENT* entry) {
    return scanning::modifiedSeconds(*entry->fts_statp);
}

std::string_view entryName(const FTSENT* entry) {
    return {entry->fts_name, entry->fts_namelen};
}

} // namespace

std::shared_ptr<FileTree> DiskScanner::scanWithFts(std::string_view path,
                                                   const std::optional<std::string>& rootName,
                                                   const PathSet& excluding,
                                                   const ProgressCallback& progress) {
    const std::string normalized = normalizedScanPath(path);
    if (normalized.find('\0') != std::string::npos)
        throw ScanError::cannotOpen(normalized);
    std::string pathCopy = normalized; // fts wants a mutable, NUL-terminated string
    FtsWalk walk(pathCopy.data());
    if (!walk.get())
        throw ScanError::cannotOpen(normalized);
    FTS* fts = walk.get();

    auto tree = std::make_shared<FileTree>();
    FileNode* root = nullptr;
    ScanProgress record;
    std::int64_t lastReport = now();
    std::unordered_set<InodeKey, InodeKeyHash> multiplyLinked;
    std::vector<Frame> frames;
    std::vector<FileNode*> pendingChildren;
    std::string folderPath; // reused for exclusion lookups
    std::uint64_t entryCount = 0;
    const std::string_view rootLabel = rootName ? std::string_view(*rootName) : std::string_view(normalized);

    auto attach = [&](FileNode* node) {
        if (!frames.empty())
            pendingChildren.push_back(node);
        else if (!root) {
            root = node;
            tree->setRoot(node);
        }
    };
    auto completeTop = [&] {
        Frame& top = frames.back();
        tree->setChildren(top.node, std::span<FileNode* const>(pendingChildren.data() + top.firstChild,
                                                               pendingChildren.size() - top.firstChild));
        pendingChildren.resize(top.firstChild);
        top.node->finalize();
        frames.pop_back();
    };
    auto makeFolder = [&](const FTSENT* entry, std::int64_t size) {
        if (entry->fts_level == FTS_ROOTLEVEL)
            return tree->makeNode(rootLabel, FileNode::Kind::directory, size, 0,
                                  std::string_view(normalized));
        return tree->makeNode(entryName(entry), FileNode::Kind::directory, size, 0);
    };

    for (;;) {
        errno = 0;
        FTSENT* entry = fts_read(fts);
        if (!entry) {
            int walkError = errno;
            if (isCancelled())
                throw ScanError::cancelled();
            // The walk gave up on its own: what was built is incomplete, never a result.
            if (walkError != 0)
                throw ScanError::cannotOpen(normalized);
            break;
        }

        if ((++entryCount & 255) == 0) {
            if (isCancelled())
                throw ScanError::cancelled();
            if (progress) {
                std::int64_t reading = now();
                if (reading - lastReport >= scanning::reportInterval) {
                    record.currentPath.assign(entry->fts_path, entry->fts_pathlen);
                    progress(record);
                    lastReport = reading;
                }
            }
        }

        const int level = entry->fts_level;
        switch (entry->fts_info) {
        case FTS_D: {
            if (level > FTS_ROOTLEVEL && !excluding.empty()) {
                folderPath.assign(entry->fts_path, entry->fts_pathlen);
                if (excluding.count(folderPath)) {
                    fts_set(fts, entry, FTS_SKIP);
                    break;
                }
            }
            std::int64_t size = allocatedSize(entry);
            FileNode* node = makeFolder(entry, size);
            node->setModified(modifiedSeconds(entry));
            attach(node);
            frames.push_back({node, level, pendingChildren.size()});
            record.directoriesScanned += 1;
            record.bytesScanned += size;
            break;
        }
        case FTS_F:
        case FTS_SL:
        case FTS_SLNONE:
        case FTS_DEFAULT: {
            const struct stat* st = entry->fts_statp;
            std::int64_t size = allocatedSize(entry);
            if (st->st_nlink > 1 && !multiplyLinked.insert({st->st_dev, st->st_ino}).second)
                size = 0;
            FileNode::Kind kind = entry->fts_info == FTS_F         ? FileNode::Kind::file
                                  : entry->fts_info == FTS_DEFAULT ? FileNode::Kind::other
                                                                   : FileNode::Kind::symlink;
            std::string_view name = level == FTS_ROOTLEVEL ? std::string_view(normalized) : entryName(entry);
            FileNode* node = tree->makeNode(name, kind, size, 1);
            node->setModified(scanning::modifiedSeconds(*st));
            attach(node);
            record.filesScanned += 1;
            record.bytesScanned += size;
            break;
        }
        case FTS_DNR:
        case FTS_ERR: {
            record.errorCount += 1;
            if (!frames.empty() && frames.back().level == level) {
                // The folder just entered could not be listed: it keeps its own blocks only.
                frames.back().node->setUnreadable(true);
                completeTop();
            } else if (entry->fts_info == FTS_DNR) {
                std::int64_t size = allocatedSize(entry);
                FileNode* node = makeFolder(entry, size);
                node->setUnreadable(true);
                attach(node);
                record.bytesScanned += size;
            }
            break;
        }
        case FTS_NS:
            record.errorCount += 1;
            break;
        case FTS_DP:
            // A skipped folder's second visit comes at its own level, one below the top frame.
            if (!frames.empty() && frames.back().level == level)
                completeTop();
            break;
        default: // cycles, dot entries, whiteouts, entries without requested status
            break;
        }
    }

    while (!frames.empty())
        completeTop();
    if (!root)
        throw ScanError::cannotOpen(normalized);
    if (progress)
        progress(record);
    return tree;
}

} // namespace tarvenik
