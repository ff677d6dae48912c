#pragma once

// The freedesktop Trash: moving one item into the Trash of its own file system and back.
//
// Nothing here ever copies, overwrites or deletes a user's item. An item moves by one rename
// from its parent folder, which is opened without following symbolic links; anything that
// would need a copy (another file system) or could replace what stands at the destination is a
// failure with a short reason for the user, and the item stays where it was.

#include "TarvenikCore/Platform/FolderMark.h"
#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/Platform/TrashLimits.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik {

// Why a move into or out of the Trash did not happen. Each has one English text (below), a
// localizable key; `unexpected` carries the system's error text in place of "%@".
enum class TrashFailure {
    none,
    invalidPath,           // not an absolute path of an item below "/", or "." / ".." in it
    itemMissing,           // nothing stands at the path (also: a folder on the way is gone)
    kindChanged,           // something of another kind stands at the path now
    parentChanged,         // a folder on the way is now a symbolic link, not a folder, or (for a
                           // request's `through`) another folder than the one recorded
    changedSinceScan,      // a folder on the way below `through`, or the item, is not the one scanned
    permissionDenied,      // EACCES / EPERM
    readOnly,              // EROFS
    busy,                  // EBUSY
    mountPoint,            // another file system is mounted on the item
    subvolume,             // the top of a part of its file system with its own device, not a
                           // mount, that its file system would not rename into the Trash
    mountInside,           // another file system is mounted somewhere inside the folder
    inTrash,               // the item is a Trash folder of this user or lies inside one
    noSpace,               // ENOSPC / EDQUOT while recording it in the Trash
    containsTrash,         // the item holds its own Trash
    programData,           // the item is the program's data folder, lies in it or holds it
    noTrash,               // its file system has no Trash this user may use
    crossDevice,           // the rename would cross file systems: never copied instead
    swapped,               // another item took its place during the move and stays in the Trash
    notInTrash,            // putting back: the item is gone from the Trash, or another stands there
    originalFolderMissing, // putting back: the folder it came from no longer exists
    occupied,              // putting back: something now stands at the old place
    noReplaceUnsupported,  // the file system can neither refuse to overwrite nor link
    originalOnOtherDisk,   // putting back: the old place is now on another file system
    unexpected,            // any other error; `detail` holds the system's text
};

// The English text of a failure: a localizable key (with "%@" for `unexpected`).
std::string_view trashFailureKey(TrashFailure failure);

// What stands at a path, as far as the Trash cares.
enum class TrashItemKind { folder, file, symlink, other };

// Which file an entry is: its device and inode (zero: not known).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known() const { return device != 0 || inode != 0; }
    bool operator==(const FileIdentity&) const = default;
};

// An item in the Trash and where it came from. Paths are raw bytes.
struct TrashedItem {
    std::string originalPath; // absolute path it had before
    std::string trashedPath;  // <trash>/files/<name>
    std::string infoPath;     // <trash>/info/<name>.trashinfo
    // Which files the move left there: put back takes only these, never another program's
    // item that later took the same names.
    FileIdentity identity;
    FileIdentity infoIdentity;
    // What still tells them apart once their disk is mounted again (a card plugged in again,
    // where device and inode numbers are new): the Trash's volume by a lasting identity (empty:
    // none), the item's kind and length, and the record's text.
    std::string volume;
    bool lastingInodes = true; // its numbers survive a mount where they are not made up by lookup
    TrashItemKind kind = TrashItemKind::other;
    std::uint64_t length = 0;
    std::string record;
};

// A folder as the caller saw it: its path without links and which folder stood there.
struct FolderPlace {
    std::string path;      // absolute, raw bytes, no link in it when recorded
    FileIdentity identity; // not known: the folder could not be opened, or changed while recorded
    FolderMark mark;       // its file system and birth, where known
    bool operator==(const FolderPlace&) const = default;
};

// The folder at `realPath` now, opened from "/" one component at a time without following
// links (a link on the way, or at `realPath` itself, leaves the identity unknown), with its marks.
FolderPlace folderPlace(const std::string& realPath);

// What the caller believes stands at `path`; checked at the moment of moving.
struct TrashRequest {
    std::string path; // absolute, raw bytes
    TrashItemKind kind;
    // The folder the way to the item must still pass through, at its recorded path (a scan's
    // root): a link or another folder put over it (by identity, or by its marks: another volume
    // in the slot, the folder made again) or any folder above it, or a link below it, refuses
    // the item as `parentChanged`, and so does a place whose identity is not known.
    // Checked on the very folders the item is moved from, so nothing else can take its place.
    std::optional<FolderPlace> through;
    // The program's own data folder (lock, socket, history, stored scans), by each spelling
    // known: the item must not be it, lie inside it or hold it, by path or by identity (device
    // and inode: no link or bind mount hides it). Refused as `programData`.
    std::vector<std::string> programFolders;
    // What the scan saw below `through` (checked only with it): the identity of each folder on
    // the way from it to the item, in order, as scannedFolderId gives it, and the item itself:
    // a folder by its identity, anything else by its length (lengthStamp). Another folder or
    // length, or one the scan's record does not know (0), refuses the item as
    // `changedSinceScan`. `place`: the scanned folder's own identity, checked where inodes do
    // not survive a mount (there folders are known by their entries).
    struct Scanned {
        std::vector<std::uint32_t> folders;
        std::uint32_t folder = 0;
        std::uint32_t length = 0;
        std::uint32_t place = 0;
    };
    std::optional<Scanned> scanned;
    // Told where the item is about to go (its identity, the names in the Trash; no record
    // identity yet) before the Trash is touched, for a journal that must outlive a crash. False
    // (with errno set) refuses the item, and nothing is left in the Trash.
    std::function<bool(const TrashedItem& planned)> beforeRecording;
};

// What became of a move the program was stopped in (a crash between recording an item in the
// Trash and moving it there).
enum class UnfinishedMove {
    inTrash,  // the item reached the Trash with its record
    notMoved, // it still stands at its place; a record of ours made for it is gone
    unknown,  // neither can be told: nothing was touched
};

struct TrashResult {
    TrashFailure failure = TrashFailure::none;
    std::string detail; // the system's error text for `unexpected`, else empty
    TrashedItem item;   // set when moved

    bool moved() const { return failure == TrashFailure::none; }
    // The English reason ("%@" replaced by `detail`), empty when moved.
    std::string reason() const;
};

struct PutBackResult {
    TrashFailure failure = TrashFailure::none;
    std::string detail;

    bool ok() const { return failure == TrashFailure::none; }
    std::string reason() const;
};

// The two disk operations of the Delete List. The model takes one; tests give it a fake.
class TrashService {
public:
    virtual ~TrashService() = default;
    // What the Trash would refuse in a scan of `scanRoot` (as the scan names it) whose folder
    // really lies at `realRoot`, recorded with the scan (empty: at `scanRoot`); no link is
    // resolved now. None by default.
    virtual TrashLimits limits(const std::string& scanRoot, const std::string& realRoot) {
        (void)scanRoot;
        (void)realRoot;
        return {};
    }
    // The Trash folders the cleanup walks never enter: the home Trash (and its real path) and,
    // at the top of each mount point, ".Trash" and ".Trash-<uid>". None by default.
    virtual std::vector<std::string> trashFolders() { return {}; }
    // Moves the item to the Trash of its file system, recording where it came from.
    virtual TrashResult moveToTrash(const TrashRequest& request) = 0;
    // Moves a trashed item back to its old place, never replacing what stands there now, and
    // removes its record from the Trash.
    virtual PutBackResult putBack(const TrashedItem& item) = 0;
    // Settles a move that `beforeRecording` announced as `planned` but that may have been cut
    // short: the item in the Trash under the planned names, or still at its place, where a
    // record naming it without its item (only that one) is removed. Unknown by default.
    virtual UnfinishedMove settleUnfinished(const TrashedItem& planned) {
        (void)planned;
        return UnfinishedMove::unknown;
    }
};

// The mount table the Trash goes by (MountTable::fromMountPoints for places alone).
using MountTableSource = std::function<MountTable()>;
// This process's mount table (empty when it cannot be read).
MountTable systemMountTable();
// Its mount points in table order.
std::vector<std::string> systemMountPoints();

// Ways to make FreedesktopTrash behave as on other systems, for tests.
struct FreedesktopTrashOptions {
    // False: act as on a file system without RENAME_NOREPLACE.
    bool useNoReplaceFlag = true;
    // Called just before (false) and just after (true) the item moves into the Trash.
    std::function<void(bool moved)> aroundMove;
};

// The freedesktop.org Trash standard (version 1.0).
//  - Items on the file system of the home Trash go there (files/ and info/ made 0700 when
//    missing); Path= is the absolute path.
//  - Items elsewhere go to the Trash of the top directory: the nearest folder above them that
//    is a mount point or has another device than its parent (a btrfs subvolume not mounted of
//    its own, which a rename cannot leave); the top of such a subvolume itself goes to the
//    Trash of its parent's place. There: $topdir/.Trash/$uid when $topdir/.Trash is a real
//    folder with the sticky bit, else $topdir/.Trash-$uid (made 0700 when missing; must be a
//    folder owned by this user, not a link); Path= is relative to the top directory.
//  - The .trashinfo is created first (O_EXCL, unique name: "name", "name.2", …), written and
//    synced; then the item moves into files/ under the same name. Every failure removes the
//    .trashinfo again.
//  - Refused: a Trash folder of this user and anything in one, a folder with another file
//    system mounted inside it (that data was never scanned and would go with it; decided by
//    device and inode, so a folder reached through a bind mount is refused too), and an item
//    on a read-only mount.
//  - Put back takes the item only while the Trash still holds the very files the move left
//    (device and inode of the item and its .trashinfo, and Path= naming the old place).
class FreedesktopTrash final : public TrashService {
public:
    // `homeTrash` defaults to paths::dataFolder() + "/Trash"; `mounts` to systemMountTable.
    explicit FreedesktopTrash(std::string homeTrash = {}, MountTableSource mounts = {},
                              FreedesktopTrashOptions options = {});

    TrashResult moveToTrash(const TrashRequest& request) override;
    PutBackResult putBack(const TrashedItem& item) override;
    UnfinishedMove settleUnfinished(const TrashedItem& planned) override;
    TrashLimits limits(const std::string& scanRoot, const std::string& realRoot) override;
    std::vector<std::string> trashFolders() override;

    const std::string& homeTrash() const { return homeTrash_; }

private:
    std::string homeTrash_;
    MountTableSource mounts_;
    FreedesktopTrashOptions options_;
};

} // namespace tarvenik
