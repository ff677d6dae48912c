#pragma once

// Stored scans: the last two scans of every scanned path (the current and the previous
// generation), one file each in one folder, read back after a restart without walking the
// disk again and compared with the next scan of the same path.
//
// A file is "QMSC", a version byte (2 is written, 1 and 2 are read), the header (path,
// name, date, expected bytes or -1, volume flag, error count) and one record per node in
// pre-order (name, flags = kind + 128 when unreadable, size, item count, modified in
// version 2, child count). Little-endian, no gaps, no checksum, no end marker; strings are
// a uint32 length and raw bytes (names keep their bytes, valid UTF-8 or not).

#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/Platform/AtomicFile.h"
#include "TarvenikCore/Platform/FolderMark.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarvenik {

// The header of a stored scan.
struct ScanSnapshotInfo {
    std::string path; // the key of the stored scan, raw bytes, compared exactly (no normalising)
    std::string name; // the display name of the scan target
    double date = 0;  // when the scan finished, seconds since 1970 UTC
    std::optional<std::int64_t> expectedBytes; // for a volume, its used space
    bool isVolume = false;
    std::int64_t errorCount = 0;
    std::optional<std::int64_t> scannedBytes; // the root's size when it was read; never stored

    ScanSnapshotInfo() = default;
    ScanSnapshotInfo(std::string path, std::string name, double date,
                     std::optional<std::int64_t> expectedBytes, bool isVolume, std::int64_t errorCount)
        : path(std::move(path)), name(std::move(name)), date(date), expectedBytes(expectedBytes),
          isVolume(isVolume), errorCount(errorCount) {}

    bool operator==(const ScanSnapshotInfo&) const = default;
};

// Where a stored scan was made: the scanned folder (its device and inode, both 0 when it was
// not known, and its marks: file system and birth time, where known) and the boot it was
// recorded in. Kept beside the stored scan in a small file of its own ("<file name>.place"),
// so the stored format stays as it is; that file names the stored file it belongs to and
// vouches for no other. Beside it, "<file name>.folders" keeps the identity of every folder
// of the tree (FileNode::folderId), which the move checks.
struct ScanPlace {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string bootId;
    FolderMark mark;
    bool known() const { return device != 0 || inode != 0; }
    bool operator==(const ScanPlace&) const = default;
};

// What stands beside one stored scan: no record (a file written before places were recorded,
// or by a tool), a record of its place, or a record that cannot vouch for it (damaged, or
// left by another file).
struct RecordedPlace {
    enum class Kind { absent, recorded, unusable };
    Kind kind = Kind::absent;
    ScanPlace place;
    int version = 2; // of a record: 1 kept no marks, and stood beside no folders record
};

// A stored scan that cannot be read: too short, wrong magic, unsupported version, a record
// cut off, or a value no scan can have. The single case is `corrupt`; all values are equal.
class ScanCacheError : public std::exception {
public:
    enum class Kind { corrupt };
    static ScanCacheError corrupt() { return ScanCacheError(); }
    Kind kind() const { return Kind::corrupt; }
    const char* what() const noexcept override { return "corrupt scan cache file"; }
    bool operator==(const ScanCacheError&) const { return true; }
};

// The store: static operations over the files in directory(). All take the scanned path as
// the key, exactly as passed in. Rotation, deletion and header reads are meant for the main
// thread; save and load for background tasks.
class ScanCache {
public:
    ScanCache() = delete;

    static constexpr std::string_view magic = "QMSC";
    static constexpr std::uint8_t writtenVersion = 2;
    // A header read (info, previousInfo, allInfos) reads at most this many bytes of a file.
    static constexpr std::size_t headerReadLimit = 65536;

    struct Loaded {
        std::shared_ptr<FileTree> tree; // tree->root() is the loaded root, rootPath = info.path
        ScanSnapshotInfo info;          // scannedBytes is the root's size
        std::uint8_t version = 0;       // the version byte of the file
        FileNode* root() const { return tree->root(); }
    };

    // ---- Where the files live -------------------------------------------------------------
    // Defaults to paths::programFolder() + "/Scans", made on first use. The program never
    // changes it; tests and tools point it at a folder of their own.
    static std::string directory();
    static void setDirectory(std::string folder);

    // 64-bit FNV-1a over the bytes.
    static std::uint64_t fnv1a(std::string_view bytes);
    // "<16 hex digits of fnv1a(path)>.qmscan" in directory(); the previous generation ends
    // in ".prev.qmscan".
    static std::string fileName(std::string_view path);
    static std::string filePath(std::string_view path);
    static std::string previousFilePath(std::string_view path);

    // ---- The store ------------------------------------------------------------------------
    // Makes the previous file (with its records) a copy of the current one, replacing an older
    // previous file; the current file stays until the next save replaces it, so a crash at any
    // moment leaves the path a current result. Without a current file nothing changes. Never
    // fails.
    static void rotateToPrevious(std::string_view path);

    struct SaveControl {
        // Polled every few thousand nodes; when it returns true the save is abandoned: the
        // temporary file is removed, the stored file stays as it was and save() returns
        // std::errc::operation_canceled.
        StopCheck shouldStop;
        // Called once every record has been produced, before the file is flushed and renamed:
        // the tree is no longer touched after it, so a reader may drop its ReadAccess here
        // instead of holding the lock through fsync and rename.
        std::function<void()> treeDone;
    };

    // Writes the current file of info.path (info.scannedBytes is not stored) by streaming the
    // records into a unique temporary file in directory() that then replaces the target, so a
    // reader sees the old file or the new one, whole. Creates directory() when missing.
    // Returns the failure instead of throwing:
    //   - the file system's error (creating the folder, writing, renaming);
    //   - std::errc::operation_canceled when control.shouldStop fired;
    //   - std::errc::value_too_large for what the format cannot hold (a string of more than
    //     4,294,967,295 bytes), std::errc::invalid_argument for a value the reader refuses
    //     (non-finite date, negative size or item count, a non-root name that is empty, ".",
    //     "..", or holds "/" or NUL). Nothing is truncated; the stored file stays as it was.
    // Saves of one path must not overlap out of order: issue them through SaveSerializer.
    // With `place`, the place is recorded beside the file once it is written; when that record
    // cannot be written the new file is removed too and the error returned, so no file of this
    // process stands without its place. At every moment of a save the path has a whole current
    // result with its records, the old one or the new one (a crash in the middle of replacing
    // it is finished on the folder's first use at the next start).
    [[nodiscard]] static std::error_code save(const FileNode& root, const ScanSnapshotInfo& info,
                                              const SaveControl& control = {},
                                              const std::optional<ScanPlace>& place = std::nullopt);

    // Reads the current (previous) file of `path`. None when there is no file or the file holds
    // another path. Throws ScanCacheError when the file is corrupt and std::system_error when
    // it cannot be read (also when it is not a regular file).
    static std::optional<Loaded> load(std::string_view path);
    static std::optional<Loaded> loadPrevious(std::string_view path);

    // The header of the current (previous) file with the root's size as scannedBytes (none
    // when the root record does not end within the first headerReadLimit bytes or is damaged).
    // None when there is no readable, undamaged file for `path`. Never fails.
    static std::optional<ScanSnapshotInfo> info(std::string_view path);
    static std::optional<ScanSnapshotInfo> previousInfo(std::string_view path);

    // The headers of all current-generation files, scannedBytes none, in listing order. A file
    // whose name is not the one its header's path gives is left out (this drops previous
    // generations). Never fails: a missing folder gives an empty list.
    static std::vector<ScanSnapshotInfo> allInfos();

    // The place recorded beside the current (previous) file of `path`.
    static RecordedPlace recordedPlace(std::string_view path);
    static RecordedPlace recordedPreviousPlace(std::string_view path);
    // The file that records the place of the current file of `path` (tests).
    static std::string placeFilePath(std::string_view path);
    // This boot's id (/proc/sys/kernel/random/boot_id); empty when it cannot be read.
    static const std::string& bootId();
    // Whether a stored scan with `record` may be shown over the folder that stands at its path
    // now (`now`: device and inode as opened without following links, both 0: not known, and
    // its marks). Never over a folder whose marks say it is another one (another volume in the
    // slot, a folder made again), whatever the boot. Within the boot it was recorded in only
    // over that same folder; across a reboot, where device numbers may change, over the folder
    // there unless its marks tell otherwise; a file without a record over whatever folder is there.
    static bool belongs(const RecordedPlace& record, const ScanPlace& now);
    static bool belongs(const RecordedPlace& record, std::uint64_t device, std::uint64_t inode) {
        return belongs(record, ScanPlace{device, inode, {}, {}});
    }

    // Removes both files of `path` and their places; failures are ignored.
    static void remove(std::string_view path);

    // Moves the stored scans of `from` (both generations) to `to`, rewritten for that path and
    // named `name`, with their recorded places. Nothing happens when `to` has stored scans of its own or
    // `from` has none. False when nothing moved; on a failure to read or write, the scans of `from` stay.
    static bool move(std::string_view from, std::string_view to, std::string_view name);

    // ---- Single files and bytes (tools, tests, the fuzzer) ----------------------------------
    // Like load(), for any file; without `expectedPath` any header's path is accepted.
    static std::optional<Loaded> loadFile(const std::string& file,
                                          std::optional<std::string_view> expectedPath);
    // Like info(), for any file.
    static std::optional<ScanSnapshotInfo> infoOfFile(const std::string& file,
                                                      std::optional<std::string_view> expectedPath);
    // Reads a whole file's bytes. Throws ScanCacheError; none when the header's path differs.
    static std::optional<Loaded> readTree(std::string_view bytes,
                                          std::optional<std::string_view> expectedPath);
    // The same, decoded on `threads` threads (1: the calling one alone) in runs of about
    // `runRecords` records; 0 chooses by the file's size and the machine. Any choice gives
    // the same tree, or the same error.
    static std::optional<Loaded> readTree(std::string_view bytes,
                                          std::optional<std::string_view> expectedPath, unsigned threads,
                                          std::uint64_t runRecords);
    // Reads a header and, when it is there, the root record from the first bytes of a file.
    static std::optional<ScanSnapshotInfo> readInfo(std::string_view bytes,
                                                    std::optional<std::string_view> expectedPath);
    // Produces a whole file into `sink` (what save() streams into its temporary file).
    // Errors as save(); a sink that returns false gives std::errc::io_error.
    static std::error_code write(const FileNode& root, const ScanSnapshotInfo& info, const ChunkSink& sink,
                                 const SaveControl& control = {});

    class SaveSerializer;
};

// Keeps the saves of one path in the order they were issued, so that an older save never
// replaces the file of a newer one (saves run on a thread pool, which may start them in any
// order and run them side by side).
//
// How the model uses it: when it schedules a save (on the main thread, in order) it takes a
// ticket and hands it to the task; the task waits for its turn before it takes the tree's
// ReadAccess, skips the write when a newer save of the path was issued meanwhile, and ends
// its turn by dropping the ticket:
//
//     auto ticket = std::make_shared<ScanCache::SaveSerializer::Ticket>(
//         ScanCache::SaveSerializer::issue(info.path));
//     pool.start([tree, info, ticket] {
//         ticket->waitForTurn();
//         if (ticket->superseded())
//             return; // the newer save writes the newer tree
//         std::optional<FileTree::ReadAccess> access(std::in_place, *tree);
//         (void)ScanCache::save(*tree->root(), info,
//                               {.shouldStop = [&] { return access->interrupted(); },
//                                .treeDone = [&] { access.reset(); }});
//     }); // an interrupted save is dropped: the edit that interrupted it saves again
//
// A ticket dropped without waiting (a task that never ran) gives its place up, so it never
// blocks the saves behind it.
class ScanCache::SaveSerializer {
public:
    class Ticket {
    public:
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { finish(); }

        // Blocks until every step of the same path issued before this one has finished.
        void waitForTurn();
        // True when a save of the same path was issued after this one with no rotation
        // between them (a rotation keeps the file this save writes as the previous one).
        bool superseded() const;
        // Ends the turn (or gives the place up when the turn has not come); idempotent.
        void finish();

    private:
        friend class SaveSerializer;
        Ticket(std::string path, std::uint64_t number) : path_(std::move(path)), number_(number) {}
        std::string path_;
        std::uint64_t number_ = 0;
        bool finished_ = false;
    };

    // What a place in the line is for: writing the current file, moving it to the previous
    // one (rotateToPrevious), or reading the previous one (which must follow a rotation).
    enum class Step { save, rotation, read };

    SaveSerializer() = delete;
    // Takes the next place in the line of `path`.
    static Ticket issue(std::string_view path, Step step = Step::save);
};

} // namespace tarvenik

template <> struct std::hash<tarvenik::ScanSnapshotInfo> {
    std::size_t operator()(const tarvenik::ScanSnapshotInfo& info) const noexcept;
};
