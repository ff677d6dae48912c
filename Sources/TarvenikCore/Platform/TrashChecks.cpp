#include "TarvenikCore/Platform/TrashChecks.h"

#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/Platform/TrashPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_set>

namespace tarvenik::trash {

std::vector<FileIdentity> topDirectoryTrashIdentities(int top) {
    std::vector<FileIdentity> out;
    const std::string uidName = uidText();
    auto open = [](int folder, const std::string& name) {
        return Fd(::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    };
    // The shared .Trash is not a Trash itself, only its user folders are.
    Fd shared = open(top, ".Trash");
    Fd own[] = {open(top, ".Trash-" + uidName), shared.valid() ? open(shared.get(), uidName) : Fd()};
    struct stat st;
    for (const Fd& fd : own)
        if (fd.valid() && ::fstat(fd.get(), &st) == 0)
            out.push_back(identityOf(st));
    return out;
}

std::vector<FileIdentity> trashFolderIdentities(const std::string& homeTrash,
                                                const std::vector<std::string>& mounts,
                                                const std::vector<std::string>& parts,
                                                const std::vector<FileIdentity>& seen) {
    std::vector<FileIdentity> out;
    struct stat st;
    if (::stat(homeTrash.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        out.push_back(identityOf(st));
    for (std::size_t depth : topDirectoryDepths(mounts, parts, seen)) {
        Fd top;
        if (openFolderNoFollow(parts, depth, top, TrashFailure::itemMissing))
            continue;
        std::vector<FileIdentity> found = topDirectoryTrashIdentities(top.get());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

bool touchesProgramFolder(const std::vector<std::string>& programFolders, const std::string& itemPath,
                          const std::vector<FileIdentity>& onTheWay, bool folder) {
    if (onTheWay.empty())
        return false;
    const FileIdentity item = onTheWay.back();
    for (const std::string& given : programFolders) {
        std::string path = normalized(given);
        if (path.empty())
            continue;
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        const std::string real = resolved ? normalized(resolved.get()) : std::string();
        for (const std::string& spelling : {path, real})
            if (!spelling.empty() && (mount_paths::isWithin(itemPath, spelling) ||
                                      (folder && mount_paths::isWithin(spelling, itemPath))))
                return true;
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (std::find(onTheWay.begin(), onTheWay.end(), identityOf(st)) != onTheWay.end())
            return true;
        // A folder holding it: one of the folders above its real place ("/" is no item).
        std::vector<std::string> parts;
        if (!folder || real.empty() || !splitPath(real, parts))
            continue;
        for (std::size_t depth = parts.size(); depth-- > 1;)
            if (::lstat(joined(parts, 0, depth, true).c_str(), &st) == 0 && identityOf(st) == item)
                return true;
    }
    return false;
}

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

TrashFailure otherDeviceFailure(int parent, const char* name) {
    struct statx st;
    if (::statx(parent, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &st) == 0 &&
        (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && !(st.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return TrashFailure::subvolume;
    return TrashFailure::mountPoint;
}

bool onReadOnlyDisk(int folder) {
    struct statvfs volume;
    return ::fstatvfs(folder, &volume) == 0 && (volume.f_flag & ST_RDONLY);
}

Problem passesThrough(const FolderPlace& place, const std::vector<std::string>& parts,
                      const std::vector<FileIdentity>& seen, const FolderMark& markSeen) {
    std::vector<std::string> placeParts;
    if (!splitPath(place.path, placeParts) || placeParts.size() >= parts.size() ||
        placeParts.size() >= seen.size() || !std::equal(placeParts.begin(), placeParts.end(), parts.begin()))
        return {TrashFailure::invalidPath};
    if (!place.identity.known())
        return {TrashFailure::parentChanged};
    const FileIdentity& now = seen[placeParts.size()];
    // Mounted again under another device number: the volume's lasting identity stands for the
    // device, with the inode where inodes survive a mount.
    const bool mountedAgain = now.device != place.identity.device && sameLastingVolume(place.mark, markSeen) &&
                              (!markSeen.lastingInodes || now.inode == place.identity.inode);
    if (now != place.identity && !mountedAgain)
        return {TrashFailure::parentChanged};
    // Another card in the same slot, or the folder made again, has the same numbers.
    if (compareMarks(place.mark, markSeen, true) == MarkVerdict::other)
        return {TrashFailure::parentChanged};
    return {};
}

Problem stillAsScanned(const TrashRequest::Scanned& scanned, std::size_t placeDepth,
                       const std::vector<FileIdentity>& seen, const struct stat& item,
                       const std::vector<std::uint64_t>& subvolumes,
                       const std::vector<std::uint32_t>* entries) {
    // seen[placeDepth] is the place; the folders below it up to the item's parent follow.
    if (seen.size() < placeDepth + 1 || seen.size() - placeDepth - 1 != scanned.folders.size())
        return {TrashFailure::changedSinceScan};
    const bool folder = S_ISDIR(item.st_mode);
    // An identity not known vouches for nothing (a result opened without its records).
    auto differs = [&](std::uint32_t recorded, std::size_t index, std::uint64_t inode) {
        if (recorded == 0)
            return true;
        if (entries)
            return index >= entries->size() || (*entries)[index] != recorded;
        // Index 0 is the place, which passesThrough judges; the subvolumes start below it.
        const std::uint64_t subvolume = index - 1 < subvolumes.size() ? subvolumes[index - 1] : 0;
        return isEntriesFolderId(recorded) || recorded != scannedFolderId(inode, subvolume);
    };
    if (entries && differs(scanned.place, 0, 0))
        return {TrashFailure::changedSinceScan};
    for (std::size_t i = 0; i < scanned.folders.size(); ++i)
        if (differs(scanned.folders[i], i + 1, seen[placeDepth + 1 + i].inode))
            return {TrashFailure::changedSinceScan};
    if (folder)
        return differs(scanned.folder, scanned.folders.size() + 1, item.st_ino)
                   ? Problem{TrashFailure::changedSinceScan}
                   : Problem{};
    // A file by its length: its allocated blocks may change while it does not (preallocation
    // trimmed at unmount, compression settling after the write).
    if (scanned.length == 0 || scanned.length != lengthStamp(static_cast<std::uint64_t>(item.st_size)))
        return {TrashFailure::changedSinceScan};
    return {};
}

} // namespace tarvenik::trash

namespace tarvenik {

FolderPlace folderPlace(const std::string& realPath) {
    FolderPlace place{trash::normalized(realPath), {}};
    std::vector<std::string> parts;
    std::vector<FileIdentity> seen;
    trash::Fd folder;
    if (trash::splitPath(place.path, parts) &&
        !trash::openFolderNoFollow(parts, parts.size(), folder, TrashFailure::itemMissing, &seen)) {
        place.identity = seen.back();
        place.mark = folderMarkOf(folder.get());
    }
    return place;
}

} // namespace tarvenik
