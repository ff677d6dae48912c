#include "TarvenikCore/Platform/Trash.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/Platform/TrashInfo.h"
#include "TarvenikCore/Platform/TrashSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>
#include <unordered_set>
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

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes (0700) or opens the folder `name` inside `parent` and accepts it only when it is a
// real folder of this user.
bool openOwnedFolder(int parent, const char* name, uid_t uid, Fd& out) {
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return false;
    Fd fd(::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return false;
    out = std::move(fd);
    return true;
}

// Where an item goes: the Trash folder and its two subfolders, and the Path= value.
struct TrashPlace {
    std::string root;
    Fd files;
    Fd info;
    std::string pathValue;
};

bool openSubfolders(int trash, uid_t uid, TrashPlace& place) {
    return openOwnedFolder(trash, "files", uid, place.files) &&
           openOwnedFolder(trash, "info", uid, place.info);
}

// The device the home Trash is on, or would be on once made: that of its nearest existing
// ancestor.
bool homeTrashDevice(const std::string& trash, dev_t& device) {
    std::string path = trash;
    while (true) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        if (errno != ENOENT)
            return false;
        std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || path == "/")
            return false;
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
}

Problem openHomeTrash(const std::string& trash, TrashPlace& place) {
    // The home Trash is the user's own folder: it may sit behind links the user made (a
    // moved data folder), so its own path is followed; only the item's path is not.
    if (!paths::makeFolders(trash + "/files") || !paths::makeFolders(trash + "/info"))
        return {TrashFailure::noTrash};
    place.files = Fd(::open((trash + "/files").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    place.info = Fd(::open((trash + "/info").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!place.files.valid() || !place.info.valid())
        return {TrashFailure::noTrash};
    place.root = trash;
    return {};
}

// The Trash of a top directory: $topdir/.Trash/$uid when $topdir/.Trash is a real folder with
// the sticky bit (an administrator made it for everyone), else $topdir/.Trash-$uid.
Problem openTopDirectoryTrash(const std::string& topdir, int topFd, TrashPlace& place) {
    uid_t uid = ::getuid();
    const std::string uidName = uidText();
    Fd shared(::openat(topFd, ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (shared.valid() && ::fstat(shared.get(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        Fd own;
        if (openOwnedFolder(shared.get(), uidName.c_str(), uid, own) &&
            openSubfolders(own.get(), uid, place)) {
            place.root = childPath(childPath(topdir, ".Trash"), uidName);
            return {};
        }
    }
    std::string name = ".Trash-" + uidName;
    Fd own;
    if (openOwnedFolder(topFd, name.c_str(), uid, own) && openSubfolders(own.get(), uid, place)) {
        place.root = childPath(topdir, name);
        return {};
    }
    return {TrashFailure::noTrash};
}

// The mount point that holds the item: the longest mount point whose components begin the
// item's path. Returns the number of components of that mount point.
std::size_t topDirectoryDepth(const std::vector<std::string>& mounts, const std::vector<std::string>& parts) {
    std::size_t best = 0;
    for (const std::string& mount : mounts) {
        std::vector<std::string> mountParts;
        if (!splitPath(mount, mountParts) || mountParts.size() >= parts.size() || mountParts.size() < best)
            continue;
        if (std::equal(mountParts.begin(), mountParts.end(), parts.begin()))
            best = mountParts.size();
    }
    return best;
}

// The (already opened) Trash that takes an item of `device`, and its Path= value.
Problem locateTrash(const std::string& homeTrash, const std::vector<std::string>& mounts, dev_t device,
                    const std::vector<std::string>& parts, TrashPlace& place) {
    dev_t homeDevice = 0;
    if (homeTrashDevice(homeTrash, homeDevice) && homeDevice == device) {
        if (Problem problem = openHomeTrash(homeTrash, place))
            return problem;
        place.pathValue = joined(parts, 0, parts.size(), true);
        return {};
    }
    std::size_t depth = topDirectoryDepth(mounts, parts);
    Fd top;
    if (Problem problem = openFolderNoFollow(parts, depth, top, TrashFailure::itemMissing))
        return problem;
    struct stat st;
    if (::fstat(top.get(), &st) != 0 || st.st_dev != device)
        return {TrashFailure::noTrash};
    if (Problem problem = openTopDirectoryTrash(joined(parts, 0, depth, true), top.get(), place))
        return problem;
    place.pathValue = joined(parts, depth, parts.size(), false);
    return {};
}

// The identities of this user's Trash folders that could hold the item: the home Trash and
// both Trash folders of the item's top directory (whichever exist).
std::vector<FileIdentity> trashFolderIdentities(const std::string& homeTrash,
                                                const std::vector<std::string>& mounts,
                                                const std::vector<std::string>& parts) {
    std::vector<FileIdentity> out;
    struct stat st;
    if (::stat(homeTrash.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        out.push_back(identityOf(st));
    Fd top;
    if (openFolderNoFollow(parts, topDirectoryDepth(mounts, parts), top, TrashFailure::itemMissing))
        return out;
    const std::string uidName = uidText();
    auto open = [](int folder, const std::string& name) {
        return Fd(::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    };
    // The shared .Trash is not a Trash itself, only its user folders are.
    Fd shared = open(top.get(), ".Trash");
    Fd own[] = {open(top.get(), ".Trash-" + uidName), shared.valid() ? open(shared.get(), uidName) : Fd()};
    for (const Fd& fd : own)
        if (fd.valid() && ::fstat(fd.get(), &st) == 0)
            out.push_back(identityOf(st));
    return out;
}

// A mount lies inside the folder when the folder is one of the folders on the way to its mount
// point. Compared by device and inode: the same folder reached through a bind mount has
// another path but the same identity.
bool hasMountInside(const std::vector<std::string>& mounts, FileIdentity folder) {
    std::unordered_set<std::string> checked;
    for (const std::string& mount : mounts) {
        std::vector<std::string> parts;
        if (!splitPath(mount, parts))
            continue;
        // From the mount point's parent up; "/" is no item. A folder checked before had its
        // own folders on the way checked with it.
        for (std::size_t depth = parts.size(); depth-- > 1;) {
            std::string ancestor = joined(parts, 0, depth, true);
            struct stat st;
            if (!checked.insert(ancestor).second)
                break;
            if (::lstat(ancestor.c_str(), &st) == 0 && identityOf(st) == folder)
                return true;
        }
    }
    return false;
}

// An item on another device than its folder: the root of a mount, or (not a mount) the top of
// a part of the same file system with a device of its own, such as a btrfs subvolume.
TrashFailure otherDeviceFailure(int parent, const char* name) {
    struct statx st;
    if (::statx(parent, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &st) == 0 &&
        (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && !(st.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return TrashFailure::subvolume;
    return TrashFailure::mountPoint;
}

std::string withDetail(std::string_view key, const std::string& detail) {
    std::string text(key);
    std::size_t at = text.find("%@");
    if (at != std::string::npos)
        text.replace(at, 2, detail);
    return text;
}

} // namespace

std::string_view trashFailureKey(TrashFailure failure) {
    switch (failure) {
    case TrashFailure::none:
        return "";
    case TrashFailure::invalidPath:
        return "Its path can’t be used for the Trash.";
    case TrashFailure::itemMissing:
        return "The item no longer exists.";
    case TrashFailure::kindChanged:
        return "A different kind of item now stands in its place.";
    case TrashFailure::parentChanged:
        return "A folder on its path has been replaced by a link or a file.";
    case TrashFailure::permissionDenied:
        return "You don’t have permission to move it.";
    case TrashFailure::readOnly:
        return "Its disk is read-only.";
    case TrashFailure::busy:
        return "It is in use by the system.";
    case TrashFailure::mountPoint:
        return "Another disk is mounted there.";
    case TrashFailure::subvolume:
        return "It is a separate part of its disk (a subvolume), so it can’t go as a whole. You can add the "
               "items inside it.";
    case TrashFailure::mountInside:
        return "Another disk is mounted inside it, so it can’t go as a whole. You can add the items inside "
               "it.";
    case TrashFailure::inTrash:
        return "It is already in the Trash.";
    case TrashFailure::noSpace:
        return "There isn’t enough space on its disk.";
    case TrashFailure::containsTrash:
        return "It contains its own Trash.";
    case TrashFailure::noTrash:
        return "Its disk has no Trash that can be used.";
    case TrashFailure::crossDevice:
        return "It is on another disk than its Trash.";
    case TrashFailure::swapped:
        return "Another item took its place while it was moved; that item is now in the Trash.";
    case TrashFailure::notInTrash:
        return "It is no longer in the Trash.";
    case TrashFailure::originalFolderMissing:
        return "The folder it came from no longer exists.";
    case TrashFailure::occupied:
        return "An item with that name already exists at the original place.";
    case TrashFailure::noReplaceUnsupported:
        return "Its disk can’t move it without the risk of replacing another item.";
    case TrashFailure::originalOnOtherDisk:
        return "The place it came from is now on another disk.";
    case TrashFailure::unexpected:
        return "The system reported an error: %@";
    }
    return "";
}

std::string TrashResult::reason() const {
    return withDetail(trashFailureKey(failure), detail);
}
std::string PutBackResult::reason() const {
    return withDetail(trashFailureKey(failure), detail);
}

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
    if (Problem problem =
            openFolderNoFollow(parts, parts.size() - 1, parent, TrashFailure::itemMissing, &onTheWay))
        return fail(problem);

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
    if (parentStat.st_dev != item.st_dev)
        return fail({otherDeviceFailure(parent.get(), name.c_str())});

    // Moving a Trash's own folders would lose its records, and an item in files/ would only
    // leave a dangling record: compared by identity, so no link or bind mount hides them.
    const MountTable table = mounts_();
    const std::vector<std::string> mounts = table.mountPoints();
    onTheWay.push_back(identityOf(item));
    const std::vector<FileIdentity> trashFolders = trashFolderIdentities(homeTrash_, mounts, parts);
    if (std::any_of(onTheWay.begin(), onTheWay.end(), [&](const FileIdentity& folderOnTheWay) {
            return std::find(trashFolders.begin(), trashFolders.end(), folderOnTheWay) != trashFolders.end();
        }))
        return fail({TrashFailure::inTrash});
    // A file system mounted inside would go with the folder, unseen by the scan: found by the
    // identity of the folders on the way to each mount point, and through the table's places
    // for a mount that a later one hides.
    if (folder &&
        (hasMountInside(mounts, identityOf(item)) || MountPlaces(table.entries()).hasMountBelow(itemPath)))
        return fail({TrashFailure::mountInside});
    // Renaming needs a writable mount; without one no Trash can take it.
    struct statvfs parentVolume;
    if (::fstatvfs(parent.get(), &parentVolume) == 0 && (parentVolume.f_flag & ST_RDONLY))
        return fail({TrashFailure::readOnly});

    TrashPlace place;
    if (Problem problem = locateTrash(homeTrash_, mounts, item.st_dev, parts, place))
        return fail(problem);

    const std::string info = TrashInfo{place.pathValue, deletionDate()}.encode();
    for (unsigned n = 1; n <= 100000; ++n) {
        const std::string trashName = candidateName(name, n);
        const std::string infoName = trashName + std::string(infoSuffix);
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
};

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

// The record the move wrote, still in place: the same file, naming the item's old place.
bool recordStillOurs(const TrashedItem& item, const OpenedTrash& trash, const std::string& originalPath) {
    Fd fd(::openat(trash.info.get(), trash.infoName.c_str(),
                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        identityOf(st) != item.infoIdentity)
        return false;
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
    std::optional<TrashInfo> info = TrashInfo::parse(text);
    if (!info || text.size() > infoReadLimit)
        return false;
    std::string recorded = info->path;
    if (recorded.front() != '/') {
        if (trash.topdir.empty())
            return false;
        recorded = childPath(trash.topdir, recorded);
    }
    return normalized(recorded) == originalPath;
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
    if (!item.identity.known() || identityOf(st) != item.identity ||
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
        identityOf(after) != item.identity) {
        moveWithoutReplacing(parent.get(), name.c_str(), trash.files.get(), trash.trashName.c_str(),
                             S_ISDIR(after.st_mode), options_.useNoReplaceFlag);
        return fail({TrashFailure::notInTrash});
    }
    // The item is back; a record that cannot be removed only leaves a stale entry behind.
    struct stat record;
    if (::fstatat(trash.info.get(), trash.infoName.c_str(), &record, AT_SYMLINK_NOFOLLOW) == 0 &&
        identityOf(record) == item.infoIdentity)
        ::unlinkat(trash.info.get(), trash.infoName.c_str(), 0);
    return result;
}

} // namespace tarvenik
