#pragma once

// The fts walk's state, shared by its files: DiskScannerFts.cpp walks with fts and
// DiskScannerDeep.cpp walks what lies deeper than the longest path.

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ScanSupport.h"

#include <dirent.h>
#include <fts.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tarvenik::fts_scan {

using scanning::Descriptor;
using scanning::DescriptorWait;
using scanning::InodeKey;
using scanning::InodeKeyHash;
using scanning::outOfDescriptors;

inline std::string_view entryName(const FTSENT* entry) {
    return {entry->fts_name, entry->fts_namelen};
}

// The folder `entry` lies in, as fts reached it.
inline std::string_view parentPath(const FTSENT* entry) {
    return {entry->fts_path, static_cast<std::size_t>(entry->fts_parent->fts_pathlen)};
}

// Gives `each` every name the open folder `dir` lists, without "." and ".."; false when the
// listing broke off.
template <typename Each> bool forEachName(DIR* dir, Each&& each) {
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry)
            return errno == 0;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            each(name);
    }
}

// An open folder: its node, its fts level, where its children start in the shared stack of
// pending children (a folder's children stay contiguous because a subfolder's own children
// are taken off the stack when the subfolder completes), its identity for finding cycles, and
// the subvolume folded into its recorded identity (subvolumeMarkOf; 0 on its parent's device).
struct Frame {
    FileNode* node;
    int level;
    std::size_t firstChild;
    InodeKey identity;
    std::uint64_t subvolume;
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
    std::uint64_t subvolumeOf(const FTSENT* entry, const InodeKey& identity) const;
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
        std::uint64_t subvolume;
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

} // namespace tarvenik::fts_scan
