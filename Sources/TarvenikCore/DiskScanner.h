#pragma once

// Walks one folder or volume into a FileTree: allocated sizes, folders summed bottom-up and
// sorted largest first, with progress reports, cancellation and an error count.

#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/Platform/MountTable.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tarvenik {

struct ScanProgress {
    std::int64_t filesScanned = 0;
    std::int64_t directoriesScanned = 0;
    std::int64_t bytesScanned = 0;
    std::int64_t errorCount = 0;
    std::string currentPath; // raw bytes
    bool operator==(const ScanProgress&) const = default;
};

class ScanError : public std::exception {
public:
    enum class Kind { cannotOpen, cancelled };
    static ScanError cannotOpen(std::string path) { return ScanError(Kind::cannotOpen, std::move(path)); }
    static ScanError cancelled() { return ScanError(Kind::cancelled, {}); }

    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    // The English text of the user-facing description (the model translates it).
    std::string description() const;
    const char* what() const noexcept override {
        return kind_ == Kind::cancelled ? "cancelled" : "cannot open";
    }

private:
    ScanError(Kind kind, std::string path) : kind_(kind), path_(std::move(path)) {}
    Kind kind_;
    std::string path_;
};

using PathSet = std::unordered_set<std::string>;
using ProgressCallback = std::function<void(const ScanProgress&)>;

// One scanner per scan. cancel() and isCancelled() may be called from any thread.
class DiskScanner {
public:
    enum class Walk { fts, parallel };

    DiskScanner() = default;
    DiskScanner(const DiskScanner&) = delete;
    DiskScanner& operator=(const DiskScanner&) = delete;

    void cancel();
    bool isCancelled() const;

    // Which walk scan() uses (parallel by default: it builds the same tree as the fts walk)
    // and how many threads the parallel walk may use (0: the machine's).
    void setWalk(Walk walk) { walk_ = walk; }
    Walk walk() const { return walk_; }
    void setThreadCount(unsigned threads) { threads_ = threads; }
    unsigned threadCount() const { return threads_; }

    // The monotonic clock in nanoseconds that paces progress reports; tests replace it to
    // make the pacing deterministic. The fts walk reads it at the start and on every 256th
    // entry; the parallel walk on the calling thread between its reports.
    using Clock = std::function<std::int64_t()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    static std::int64_t monotonicNanos();

    // Where the parallel walk reads the mount table from, to know which file systems are
    // mounted more than once (see CycleGuard); tests replace it. By default the process's own.
    using MountSource = std::function<std::optional<MountTable>()>;
    void setMountSource(MountSource source) { mountSource_ = std::move(source); }

    // Mount points the scan of `path` must not enter (see ScanMounts.h), written below `path`
    // as given, plus the fixed system locations for "/". Reads the mount table and resolves
    // the links above `path` once.
    static PathSet defaultExclusions(std::string_view path);
    // Same, with the real path of `path` (scan_mounts::realScanPath) and the mount table given.
    static PathSet defaultExclusions(std::string_view path, std::string_view realPath,
                                     const std::vector<MountEntry>& mounts);

    // Synchronous on the calling thread; throws ScanError. The progress callback runs on the
    // scanning thread and must hand the record on quickly.
    std::shared_ptr<FileTree> scan(std::string_view path, std::optional<std::string> rootName,
                                   const PathSet& excluding, const ProgressCallback& progress);

private:
    std::shared_ptr<FileTree> scanWithFts(std::string_view path, const std::optional<std::string>& rootName,
                                          const PathSet& excluding, const ProgressCallback& progress);
    std::shared_ptr<FileTree> scanInParallel(std::string_view path,
                                             const std::optional<std::string>& rootName,
                                             const PathSet& excluding, const ProgressCallback& progress);

    std::int64_t now() const { return clock_ ? clock_() : monotonicNanos(); }

    mutable std::mutex lock_;
    bool cancelled_ = false;
    Walk walk_ = Walk::parallel;
    unsigned threads_ = 0;
    Clock clock_;
    MountSource mountSource_;
};

// Drops one trailing "/" from a path longer than one character.
std::string normalizedScanPath(std::string_view path);

// Gives every folder of `tree` the identity of its entries (names and kinds; see
// scannedFolderId), for a file system whose inode numbers do not survive a mount.
void identifyFoldersByEntries(FileTree& tree);

} // namespace tarvenik
