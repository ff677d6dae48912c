#include "TarvenikCore/Platform/Trash.h"
#include "TarvenikCore/Platform/AtomicFile.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/Platform/TrashChecks.h"
#include "TarvenikCore/Platform/TrashInfo.h"
#include "TarvenikCore/Platform/TrashPlace.h"
#include "TarvenikCore/Platform/TrashSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>
#include <utility>

namespace tarvenik {

using namespace trash;

namespace {

// For a Trash operation: a function that records a problem in `result` and returns a copy
// of it, so that every failure path reads `return fail(problem);`.
template <class Result> auto failingWith(Result& result) {
    return [&result](Problem problem) {
        result.failure = problem.failure;
        result.detail = std::move(problem.detail);
        return result;
    };
}

std::string deletionDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(buffer, length);
}

constexpr std::string_view infoSuffix = ".trashinfo";
// Far above any record this Trash or another program writes.
constexpr std::size_t infoReadLimit = 64 * 1024;

// The n-th candidate name in the Trash: "name", then "name.2", "name.3"… Shortened so that the
// .trashinfo name still fits the file system's limit (the full name is kept in Path=),
// without cutting into a UTF-8 sequence.
std::string candidateName(std::string_view name, unsigned n) {
    std::string suffix = n == 1 ? std::string() : "." + std::to_string(n);
    std::size_t limit = NAME_MAX - infoSuffix.size() - suffix.size();
    std::size_t keep = std::min(name.size(), limit);
    for (int step = 0; step < 3 && keep < name.size() && keep > 0 &&
                       (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80;
         ++step)
        --keep;
    return std::string(name.substr(0, keep)) + suffix;
}

} // namespace

MountTable systemMountTable() {
    std::optional<MountTable> table = MountTable::read();
    return table ? std::move(*table) : MountTable();
}

std::vector<std::string> systemMountPoints() {
    return systemMountTable().mountPoints();
}

FreedesktopTrash::FreedesktopTrash(std::string homeTrash, MountTableSource mounts,
                                   FreedesktopTrashOptions options)
    : homeTrash_(homeTrash.empty() ? paths::dataFolder() + "/Trash" : std::move(homeTrash)),
      mounts_(mounts ? std::move(mounts) : MountTableSource(systemMountTable)), options_(std::move(options)) {
}

TrashResult FreedesktopTrash::moveToTrash(const TrashRequest& request) {
    TrashResult result;
    auto fail = failingWith(result);

    std::vector<std::string> parts;
    if (!splitPath(request.path, parts) || parts.empty())
        return fail({TrashFailure::invalidPath});
    const std::string& name = parts.back();
    const std::string itemPath = joined(parts, 0, parts.size(), true);

    Fd parent;
    std::vector<FileIdentity> onTheWay;
    // The marks of the folder met at the recorded place's depth, taken on the very descriptor
    // the walk goes on from.
    std::vector<std::string> placeParts;
    const bool placeSplit = request.through && splitPath(request.through->path, placeParts);
    FolderMark markSeen;
    // Where the place's inodes do not survive a mount: the entries of it and of each folder
    // below it on the way, which stand in for them.
    std::vector<std::uint32_t> entries;
    // Below the place, each folder on another device than the one above it (a subvolume's top)
    // with its subvolume, as the scan folded it into what it recorded; 0 for the others.
    std::vector<std::uint64_t> subvolumes;
    auto noteMark = [&](std::size_t depth, int fd) {
        if (placeSplit && depth == placeParts.size())
            markSeen = folderMarkOf(fd);
        if (placeSplit && request.scanned && depth >= placeParts.size() && !markSeen.lastingInodes)
            entries.push_back(entriesFolderIdOf(fd));
        if (placeSplit && request.scanned && depth > placeParts.size())
            subvolumes.push_back(onTheWay[depth].device != onTheWay[depth - 1].device ? subvolumeMarkOf(fd)
                                                                                      : 0);
    };
    Problem walk =
        openFolderNoFollow(parts, parts.size() - 1, parent, TrashFailure::itemMissing, &onTheWay, noteMark);
    if (request.through) {
        // Another folder at the recorded place explains whatever the walk met below it; a walk
        // that stopped above the place says why itself.
        Problem way = passesThrough(*request.through, parts, onTheWay, markSeen);
        const bool walked = !walk;
        if (way.failure == TrashFailure::parentChanged || (way && walked))
            return fail(way);
    }
    if (walk)
        return fail(walk);

    // The item must still be what the caller saw, examined through the opened parent.
    struct stat item;
    if (::fstatat(parent.get(), name.c_str(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(fromErrno(errno, TrashFailure::itemMissing));
    if (kindOfMode(item.st_mode) != request.kind)
        return fail({TrashFailure::kindChanged});
    const bool folder = S_ISDIR(item.st_mode);
    struct stat parentStat;
    if (::fstat(parent.get(), &parentStat) != 0)
        return fail(fromErrno(errno, TrashFailure::itemMissing));
    // An item with a device of its own is a mount point, which stays, or the top of a btrfs
    // subvolume, which the file system renames as a whole like a folder: it goes to the Trash
    // of its parent's place.
    const bool subvolume = parentStat.st_dev != item.st_dev;
    if (subvolume) {
        if (TrashFailure boundary = otherDeviceFailure(parent.get(), name.c_str());
            boundary != TrashFailure::subvolume)
            return fail({boundary});
    }

    // Moving a Trash's own folders would lose its records, and an item in files/ would only
    // leave a dangling record: compared by identity, so no link or bind mount hides them.
    const MountTable table = mounts_();
    const std::vector<std::string> mounts = table.mountPoints();
    onTheWay.push_back(identityOf(item));
    const std::vector<FileIdentity> trashFolders = trashFolderIdentities(homeTrash_, mounts, parts, onTheWay);
    if (std::any_of(onTheWay.begin(), onTheWay.end(), [&](const FileIdentity& folderOnTheWay) {
            return std::find(trashFolders.begin(), trashFolders.end(), folderOnTheWay) != trashFolders.end();
        }))
        return fail({TrashFailure::inTrash});
    // A Trash folder, or a folder inside one, mounted again elsewhere shows the same place:
    // told by the mount table's roots.
    if (limits(std::string(), std::string()).refusal(itemPath) == TrashFailure::inTrash)
        return fail({TrashFailure::inTrash});
    if (touchesProgramFolder(request.programFolders, itemPath, onTheWay, folder))
        return fail({TrashFailure::programData});
    // A file system mounted inside would go with the folder, unseen by the scan: found by the
    // identity of the folders on the way to each mount point, and through the table's places
    // for a mount that a later one hides.
    if (folder &&
        (hasMountInside(mounts, identityOf(item)) || MountPlaces(table.entries()).hasMountBelow(itemPath)))
        return fail({TrashFailure::mountInside});
    if (onReadOnlyDisk(parent.get()))
        return fail({TrashFailure::readOnly});
    // A subvolume is a top directory itself: its own Trash would go with it, and the records
    // in it name places relative to where it stood.
    if (subvolume) {
        Fd self(::openat(parent.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (self.valid() && !topDirectoryTrashIdentities(self.get()).empty())
            return fail({TrashFailure::containsTrash});
    }
    // The folders below the scanned one and the item itself, as the scan saw them (after the
    // refusals above, which say more about what now stands there).
    if (request.through && request.scanned && placeSplit) {
        const std::vector<FileIdentity> folders(onTheWay.begin(), onTheWay.end() - 1);
        if (folder && (!markSeen.lastingInodes || subvolume)) {
            Fd itemFd(::openat(parent.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!markSeen.lastingInodes)
                entries.push_back(itemFd.valid() ? entriesFolderIdOf(itemFd.get()) : 0);
            // One that cannot be opened folds in nothing, which a subvolume's record does not match.
            if (subvolume)
                subvolumes.push_back(itemFd.valid() ? subvolumeMarkOf(itemFd.get()) : 0);
        }
        if (Problem changed = stillAsScanned(*request.scanned, placeParts.size(), folders, item, subvolumes,
                                             markSeen.lastingInodes ? nullptr : &entries))
            return fail(changed);
    }

    TrashPlace place;
    if (Problem problem = locateTrash(homeTrash_, mounts, parentStat.st_dev, parts, onTheWay, place))
        return fail(problem);

    const std::string info = TrashInfo{place.pathValue, deletionDate()}.encode();
    for (unsigned n = 1; n <= 100000; ++n) {
        const std::string trashName = candidateName(name, n);
        const std::string infoName = trashName + std::string(infoSuffix);
        if (request.beforeRecording) {
            // A name seen taken is passed over before the journal is told of it.
            struct stat taken;
            if (::fstatat(place.info.get(), infoName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            TrashedItem planned;
            planned.originalPath = itemPath;
            planned.trashedPath = childPath(childPath(place.root, "files"), trashName);
            planned.infoPath = childPath(childPath(place.root, "info"), infoName);
            planned.identity = identityOf(item);
            if (!request.beforeRecording(planned))
                return fail(fromErrno(errno, TrashFailure::unexpected));
        }
        // The .trashinfo claims the name first: every freedesktop program creates it with
        // O_EXCL before touching files/, so holding it keeps the name ours.
        Fd infoFile(::openat(place.info.get(), infoName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFile.valid()) {
            if (errno == EEXIST)
                continue;
            return fail(fromErrno(errno, TrashFailure::noTrash));
        }
        auto dropInfo = [&] {
            infoFile.reset();
            ::unlinkat(place.info.get(), infoName.c_str(), 0);
        };
        struct stat existing;
        if (::fstatat(place.files.get(), trashName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            dropInfo(); // a leftover without its record
            continue;
        }
        if (errno != ENOENT) {
            int error = errno;
            dropInfo();
            return fail(fromErrno(error, TrashFailure::noTrash));
        }
        struct stat infoStat;
        if (!writeAll(infoFile.get(), info) || ::fsync(infoFile.get()) != 0 ||
            ::fstat(infoFile.get(), &infoStat) != 0) {
            int error = errno;
            dropInfo();
            return fail(fromErrno(error, TrashFailure::noTrash));
        }
        infoFile.reset();

        if (options_.aroundMove)
            options_.aroundMove(false);
        int error = moveWithoutReplacing(parent.get(), name.c_str(), place.files.get(), trashName.c_str(),
                                         folder, options_.useNoReplaceFlag);
        if (error != 0) {
            dropInfo();
            if (error == EEXIST || error == ENOTEMPTY)
                continue;
            if (error == EINVAL)
                return fail({TrashFailure::containsTrash});
            if (error == EXDEV && subvolume)
                return fail({TrashFailure::subvolume});
            return fail(fromErrno(error, TrashFailure::itemMissing));
        }
        if (options_.aroundMove)
            options_.aroundMove(true);

        // Something swapped in between the check and the move is not what the caller asked to
        // move: it goes back where it was. Where that fails it stays in the Trash with its
        // record, so it can be put back from there; either way nothing moved for the caller.
        struct stat after;
        if (::fstatat(place.files.get(), trashName.c_str(), &after, AT_SYMLINK_NOFOLLOW) == 0 &&
            identityOf(after) != identityOf(item)) {
            if (moveWithoutReplacing(place.files.get(), trashName.c_str(), parent.get(), name.c_str(),
                                     S_ISDIR(after.st_mode), options_.useNoReplaceFlag) != 0)
                return fail({TrashFailure::swapped});
            dropInfo();
            return fail({TrashFailure::kindChanged});
        }

        result.item.originalPath = itemPath;
        result.item.trashedPath = childPath(childPath(place.root, "files"), trashName);
        result.item.infoPath = childPath(childPath(place.root, "info"), infoName);
        result.item.identity = identityOf(item);
        result.item.infoIdentity = identityOf(infoStat);
        const FolderMark trashMark = folderMarkOf(place.files.get());
        result.item.volume = trashMark.volume;
        result.item.lastingInodes = trashMark.lastingInodes;
        result.item.kind = kindOfMode(item.st_mode);
        result.item.length = static_cast<std::uint64_t>(item.st_size);
        result.item.record = info;
        return result;
    }
    return fail({TrashFailure::noTrash});
}

namespace {

// The Trash folder of a trashed item, opened again: the home Trash along its own path (see
// openHomeTrash), any other without following links. Both paths must name one Trash.
struct OpenedTrash {
    Fd files;
    Fd info;
    std::string trashName;
    std::string infoName;
    std::string topdir; // what a relative Path= is relative to; empty for the home Trash
    // Its disk mounted again since the move (same lasting volume, other numbers): the item and
    // its record are known by what they hold, not by their numbers.
    bool remounted = false;
};

// Whether the item at `st` in `trash` can be the one `item` names, its disk mounted again
// since the move: the same lasting volume, kind and length, and numbers a mount may change.
bool remountedItem(const TrashedItem& item, const OpenedTrash& trash, const struct stat& st) {
    // The very numbers, on a file system that keeps them: the item as moved (no mount table
    // read for each item of a large put back).
    if (identityOf(st) == item.identity && item.lastingInodes)
        return false;
    if (item.volume.empty() || item.record.empty() || kindOfMode(st.st_mode) != item.kind ||
        (item.kind != TrashItemKind::folder && static_cast<std::uint64_t>(st.st_size) != item.length))
        return false;
    const FolderMark now = folderMarkOf(trash.files.get());
    FolderMark recorded;
    recorded.volume = item.volume;
    return sameLastingVolume(recorded, now) && (st.st_dev != item.identity.device || !now.lastingInodes);
}

Problem reopenTrash(const TrashedItem& item, const std::string& homeTrash, OpenedTrash& out) {
    std::vector<std::string> trashParts;
    std::vector<std::string> infoParts;
    if (!splitPath(item.trashedPath, trashParts) || !splitPath(item.infoPath, infoParts) ||
        trashParts.size() < 3 || infoParts.size() != trashParts.size() ||
        trashParts[trashParts.size() - 2] != "files" || infoParts[infoParts.size() - 2] != "info" ||
        !std::equal(trashParts.begin(), trashParts.end() - 2, infoParts.begin()) ||
        infoParts.back() != trashParts.back() + std::string(infoSuffix))
        return {TrashFailure::invalidPath};
    const std::size_t rootDepth = trashParts.size() - 2;
    const std::string root = joined(trashParts, 0, rootDepth, true);
    Fd rootFd;
    if (root == normalized(homeTrash)) {
        rootFd = Fd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!rootFd.valid())
            return fromErrno(errno, TrashFailure::notInTrash);
    } else {
        if (Problem problem = openFolderNoFollow(trashParts, rootDepth, rootFd, TrashFailure::notInTrash))
            return problem.failure == TrashFailure::parentChanged ? Problem{TrashFailure::notInTrash}
                                                                  : problem;
        const std::string& last = trashParts[rootDepth - 1];
        if (last.rfind(".Trash-", 0) == 0)
            out.topdir = joined(trashParts, 0, rootDepth - 1, true);
        else if (rootDepth >= 2 && trashParts[rootDepth - 2] == ".Trash")
            out.topdir = joined(trashParts, 0, rootDepth - 2, true);
    }
    out.files = Fd(::openat(rootFd.get(), "files", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    out.info = Fd(::openat(rootFd.get(), "info", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!out.files.valid() || !out.info.valid())
        return {TrashFailure::notInTrash};
    out.trashName = trashParts.back();
    out.infoName = infoParts.back();
    return {};
}

// What the record at the trashed item's names says of it.
enum class RecordVerdict {
    ours,      // the file the move wrote (where its identity is known), naming the old place
    other,     // missing, another file, or naming another place
    unfinished // a regular file that does not read as a record: cut short while being written
};

RecordVerdict recordOf(const TrashedItem& item, const OpenedTrash& trash, const std::string& originalPath) {
    Fd fd(::openat(trash.info.get(), trash.infoName.c_str(),
                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        (item.infoIdentity.known() && identityOf(st) != item.infoIdentity && !trash.remounted))
        return RecordVerdict::other;
    std::string text;
    char buffer[4096];
    while (text.size() <= infoReadLimit) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    // Mounted again: the very text written, to the second of its date.
    if (trash.remounted && text != item.record)
        return RecordVerdict::other;
    std::optional<TrashInfo> info = TrashInfo::parse(text);
    if (!info || text.size() > infoReadLimit)
        return text.size() > infoReadLimit ? RecordVerdict::other : RecordVerdict::unfinished;
    std::string recorded = info->path;
    if (recorded.front() != '/') {
        if (trash.topdir.empty())
            return RecordVerdict::other;
        recorded = childPath(trash.topdir, recorded);
    }
    return normalized(recorded) == originalPath ? RecordVerdict::ours : RecordVerdict::other;
}

bool recordStillOurs(const TrashedItem& item, const OpenedTrash& trash, const std::string& originalPath) {
    return recordOf(item, trash, originalPath) == RecordVerdict::ours;
}

} // namespace

PutBackResult FreedesktopTrash::putBack(const TrashedItem& item) {
    PutBackResult result;
    auto fail = failingWith(result);

    std::vector<std::string> originalParts;
    if (!splitPath(item.originalPath, originalParts) || originalParts.empty())
        return fail({TrashFailure::invalidPath});
    const std::string& name = originalParts.back();
    const std::string originalPath = joined(originalParts, 0, originalParts.size(), true);

    // Only the very item the move left, with its record: after the Trash was emptied another
    // program may have trashed something else under the same names.
    OpenedTrash trash;
    if (Problem problem = reopenTrash(item, homeTrash_, trash))
        return fail(problem);
    struct stat st;
    if (::fstatat(trash.files.get(), trash.trashName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(fromErrno(errno, TrashFailure::notInTrash));
    // Numbers made up at each lookup may even come back the same for other files.
    trash.remounted = item.identity.known() && remountedItem(item, trash, st);
    if (!item.identity.known() || (identityOf(st) != item.identity && !trash.remounted) ||
        !recordStillOurs(item, trash, originalPath))
        return fail({TrashFailure::notInTrash});

    Fd parent;
    if (Problem problem = openFolderNoFollow(originalParts, originalParts.size() - 1, parent,
                                             TrashFailure::originalFolderMissing))
        return fail(problem);

    // Never a plain rename: that would replace whatever now stands at the old place.
    const bool folder = S_ISDIR(st.st_mode);
    if (int error = moveWithoutReplacing(trash.files.get(), trash.trashName.c_str(), parent.get(),
                                         name.c_str(), folder, options_.useNoReplaceFlag)) {
        switch (error) {
        case EEXIST:
        case ENOTEMPTY:
            return fail({TrashFailure::occupied});
        case EXDEV:
            return fail({TrashFailure::originalOnOtherDisk});
        case ENOENT: {
            struct stat parentStat;
            if (::fstat(parent.get(), &parentStat) == 0 && parentStat.st_nlink == 0)
                return fail({TrashFailure::originalFolderMissing});
            return fail({TrashFailure::notInTrash});
        }
        default:
            return fail(fromErrno(error, TrashFailure::notInTrash));
        }
    }
    // Another item swapped into the Trash in the meantime goes back there.
    struct stat after;
    if (::fstatat(parent.get(), name.c_str(), &after, AT_SYMLINK_NOFOLLOW) == 0 &&
        identityOf(after) != identityOf(st)) {
        moveWithoutReplacing(parent.get(), name.c_str(), trash.files.get(), trash.trashName.c_str(),
                             S_ISDIR(after.st_mode), options_.useNoReplaceFlag);
        return fail({TrashFailure::notInTrash});
    }
    // The item is back; a record that cannot be removed only leaves a stale entry behind. One
    // of unknown identity (named by a journal) was read as naming this item above.
    struct stat record;
    if (::fstatat(trash.info.get(), trash.infoName.c_str(), &record, AT_SYMLINK_NOFOLLOW) == 0 &&
        (!item.infoIdentity.known() || identityOf(record) == item.infoIdentity || trash.remounted))
        ::unlinkat(trash.info.get(), trash.infoName.c_str(), 0);
    return result;
}

UnfinishedMove FreedesktopTrash::settleUnfinished(const TrashedItem& planned) {
    std::vector<std::string> originalParts;
    OpenedTrash trash;
    if (!splitPath(planned.originalPath, originalParts) || originalParts.empty() ||
        !planned.identity.known() || reopenTrash(planned, homeTrash_, trash))
        return UnfinishedMove::unknown;
    const std::string originalPath = joined(originalParts, 0, originalParts.size(), true);
    struct stat st;
    if (::fstatat(trash.files.get(), trash.trashName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return identityOf(st) == planned.identity && recordStillOurs(planned, trash, originalPath)
                   ? UnfinishedMove::inTrash
                   : UnfinishedMove::unknown;
    }
    if (errno != ENOENT)
        return UnfinishedMove::unknown;
    // The item never arrived: while it still stands at its place, a record naming it there is
    // the one this move made, which would show it in the Trash. Anything else is left alone.
    Fd parent;
    if (openFolderNoFollow(originalParts, originalParts.size() - 1, parent, TrashFailure::itemMissing) ||
        ::fstatat(parent.get(), originalParts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        identityOf(st) != planned.identity)
        return UnfinishedMove::unknown;
    // A record cut short while being written is ours too: the journal named it just before it
    // was made, when the name was free.
    if (recordOf(planned, trash, originalPath) != RecordVerdict::other &&
        ::unlinkat(trash.info.get(), trash.infoName.c_str(), 0) != 0 && errno != ENOENT)
        return UnfinishedMove::unknown;
    return UnfinishedMove::notMoved;
}

} // namespace tarvenik
