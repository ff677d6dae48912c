#include "TarvenikCore/Platform/TrashPlace.h"

#include "TarvenikCore/Platform/AppPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace tarvenik::trash {
namespace {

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
} // namespace

std::vector<std::size_t> topDirectoryDepths(const std::vector<std::string>& mounts,
                                            const std::vector<std::string>& parts,
                                            const std::vector<FileIdentity>& seen) {
    std::vector<std::size_t> depths{0};
    for (const std::string& mount : mounts) {
        std::vector<std::string> mountParts;
        if (splitPath(mount, mountParts) && mountParts.size() < parts.size() &&
            std::equal(mountParts.begin(), mountParts.end(), parts.begin()))
            depths.push_back(mountParts.size());
    }
    // A folder with a device of its own that no mount explains: the top of a btrfs subvolume,
    // where the file system keeps its items apart (a rename out of it crosses devices).
    const std::size_t known = std::min(seen.size(), parts.size());
    for (std::size_t depth = 1; depth < known; ++depth)
        if (seen[depth].device != seen[depth - 1].device)
            depths.push_back(depth);
    std::sort(depths.begin(), depths.end());
    depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
    return depths;
}

Problem locateTrash(const std::string& homeTrash, const std::vector<std::string>& mounts, dev_t device,
                    const std::vector<std::string>& parts, const std::vector<FileIdentity>& seen,
                    TrashPlace& place) {
    dev_t homeDevice = 0;
    if (homeTrashDevice(homeTrash, homeDevice) && homeDevice == device) {
        if (Problem problem = openHomeTrash(homeTrash, place))
            return problem;
        place.pathValue = joined(parts, 0, parts.size(), true);
        return {};
    }
    const std::size_t depth = topDirectoryDepths(mounts, parts, seen).back();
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

} // namespace tarvenik::trash
