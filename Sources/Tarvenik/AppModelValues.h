#pragma once

// The values the model hands to its screens and keeps for its tasks: volumes, saved folders,
// scan targets, the undo record of a move to the Trash, stoppable tasks.

#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/Platform/Trash.h"
#include "TarvenikCore/ScanCache.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvenik {

// One mounted volume. Identified by its path (the mount point).
struct VolumeInfo {
    std::string path; // mount point, raw bytes (the volume's URL)
    std::string name; // display name, raw bytes
    std::int64_t total = 0;
    std::int64_t available = 0; // space the user may still write
    // Free space including blocks reserved for the system: total − free is the space in use,
    // the expected bytes of a scan of the volume.
    std::int64_t free = 0;
    bool isRoot = false; // the startup volume, mounted at "/"
    bool isInternal = false;
    std::optional<ScanSnapshotInfo> lastScan;
    std::optional<ScanSnapshotInfo> previousScan;

    QUrl url() const;
    const std::string& id() const { return path; }
    bool operator==(const VolumeInfo&) const = default;
};

// A folder the user keeps on the home screen. Identified by its path.
struct SavedFolder {
    std::string path; // normalised, valid UTF-8 (the folder's URL)
    std::string name;
    bool exists = false; // the path exists and is a folder
    std::optional<ScanSnapshotInfo> lastScan;
    std::optional<ScanSnapshotInfo> previousScan;

    QUrl url() const;
    const std::string& id() const { return path; }
    bool operator==(const SavedFolder&) const = default;
};

// What a scan or a stored result is about. Its path keys every scan-cache operation and is
// where the walk starts.
struct ScanTarget {
    std::string path; // raw bytes (the target's URL)
    std::string name; // display name, the name of the walk's root
    std::optional<std::int64_t> expectedBytes;
    bool isVolume = false;

    QUrl url() const;
    bool operator==(const ScanTarget&) const = default;
};

// The last move to the Trash, kept for undo. Holds the tree its nodes belong to.
struct TrashBatch {
    struct Item {
        FileNode* node = nullptr;   // detached from the tree
        FileNode* parent = nullptr; // the folder that held it
        std::string originalPath;   // where it was (the node's path)
        bool isDirectory = false;
        std::optional<TrashedItem> trashed; // where it went; none when no place was reported

        QUrl originalURL() const;
        std::optional<QUrl> trashedURL() const;
    };
    CleanupRecord record;
    std::vector<Item> items;
    std::shared_ptr<FileTree> tree;
};

// A task of the model that can be stopped: a timer step on the main thread and, for work that
// continues in the background, a flag the work polls.
struct TaskHandle {
    std::shared_ptr<std::atomic<bool>> cancelledFlag = std::make_shared<std::atomic<bool>>(false);
    QPointer<QTimer> timer;

    bool isCancelled() const { return cancelledFlag->load(); }
    void cancel();
};

} // namespace tarvenik
