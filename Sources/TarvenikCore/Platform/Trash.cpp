#include "TarvenikCore/Platform/Trash.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/ScanSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

namespace tarvenik {
namespace {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

struct Problem {
    TrashFailure failure = TrashFailure::none;
    std::string detail;
    explicit operator bool() const { return failure != TrashFailure::none; }
};

// For a Trash operation: a function that records a problem in `result` and returns a copy
// of it, so that every failure path reads `return fail(problem);`.
template <class Result> auto failingWith(Result& result) {
    return [&result](Problem problem) {
        result.failure = problem.failure;
        result.detail = std::move(problem.detail);
        return result;
    };
}

std::string systemText(int error) {
    const char* text = strerrordesc_np(error);
    return text ? text : "error " + std::to_string(error);
}

// The common meanings of an error number; `whenMissing` says what ENOENT means at this step.
Problem fromErrno(int error, TrashFailure whenMissing) {
    switch (error) {
    case ENOENT:
        return {whenMissing};
    case EACCES:
    case EPERM:
        return {TrashFailure::permissionDenied};
    case EROFS:
        return {TrashFailure::readOnly};
    case EBUSY:
        return {TrashFailure::busy};
    case ENOSPC:
    case EDQUOT:
        return {TrashFailure::noSpace};
    case EXDEV:
        return {TrashFailure::crossDevice};
    case ENOTDIR:
    case ELOOP:
        return {TrashFailure::parentChanged};
    default:
        return {TrashFailure::unexpected, systemText(error)};
    }
}

// The components of an absolute path. Empty components (doubled or trailing "/") are
// skipped; "." and ".." are refused, since they would make the walk below mean something
// other than the path the caller saw, and so is a NUL byte.
bool splitPath(std::string_view path, std::vector<std::string>& parts) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos)
            slash = path.size();
        std::string_view part = path.substr(pos, slash - pos);
        if (part == "." || part == "..")
            return false;
        if (!part.empty())
            parts.emplace_back(part);
        pos = slash + 1;
    }
    return true;
}

std::string joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to, bool absolute) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (absolute || i > from)
            out += '/';
        out += parts[i];
    }
    if (absolute && out.empty())
        out = "/";
    return out;
}

std::string childPath(const std::string& folder, std::string_view name) {
    std::string out = folder;
    if (out.empty() || out.back() != '/')
        out += '/';
    out += name;
    return out;
}

// Opens the folder made of the first `count` components, one component at a time from "/",
// never following a symbolic link: a link or a non-folder on the way is `parentChanged`.
// O_PATH suffices for the *at calls made from it and also passes folders we may not read.
Problem openFolderNoFollow(const std::vector<std::string>& parts, std::size_t count, Fd& out,
                           TrashFailure whenMissing) {
    Fd fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return fromErrno(errno, whenMissing);
    for (std::size_t i = 0; i < count; ++i) {
        int next = ::openat(fd.get(), parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            int error = errno;
            if (error == ENOTDIR || error == ELOOP)
                return {TrashFailure::parentChanged};
            return fromErrno(error, whenMissing);
        }
        fd = Fd(next);
    }
    out = std::move(fd);
    return {};
}

using scanning::kindOf;

// RFC 2396 escaping of a path for the Path= key: unreserved characters and "/" stay, every
// other byte (space, "%", control bytes, anything outside ASCII) becomes %XX.
std::string percentEncoded(std::string_view raw) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(raw.size());
    for (char ch : raw) {
        auto byte = static_cast<unsigned char>(ch);
        bool keep =
            (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
        switch (byte) {
        case '-':
        case '_':
        case '.':
        case '!':
        case '~':
        case '*':
        case '\'':
        case '(':
        case ')':
        case '/':
            keep = true;
            break;
        default:
            break;
        }
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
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
    std::string uidText = std::to_string(uid);
    Fd shared(::openat(topFd, ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (shared.valid() && ::fstat(shared.get(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        Fd own;
        if (openOwnedFolder(shared.get(), uidText.c_str(), uid, own) &&
            openSubfolders(own.get(), uid, place)) {
            place.root = childPath(childPath(topdir, ".Trash"), uidText);
            return {};
        }
    }
    std::string name = ".Trash-" + uidText;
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
Problem locateTrash(const std::string& homeTrash, const MountPointSource& mountPoints, dev_t device,
                    const std::vector<std::string>& parts, TrashPlace& place) {
    dev_t homeDevice = 0;
    if (homeTrashDevice(homeTrash, homeDevice) && homeDevice == device) {
        if (Problem problem = openHomeTrash(homeTrash, place))
            return problem;
        place.pathValue = joined(parts, 0, parts.size(), true);
        return {};
    }
    std::size_t depth = topDirectoryDepth(mountPoints(), parts);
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
    case TrashFailure::noSpace:
        return "There isn’t enough space on its disk.";
    case TrashFailure::containsTrash:
        return "It contains its own Trash.";
    case TrashFailure::noTrash:
        return "Its disk has no Trash that can be used.";
    case TrashFailure::crossDevice:
        return "It is on another disk than its Trash.";
    case TrashFailure::notInTrash:
        return "It is no longer in the Trash.";
    case TrashFailure::originalFolderMissing:
        return "The folder it came from no longer exists.";
    case TrashFailure::occupied:
        return "An item with that name already exists at the original place.";
    case TrashFailure::noReplaceUnsupported:
        return "Its disk can’t put it back without the risk of replacing another item.";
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

std::vector<std::string> systemMountPoints() {
    std::optional<MountTable> table = MountTable::read();
    return table ? table->mountPoints() : std::vector<std::string>{};
}

FreedesktopTrash::FreedesktopTrash(std::string homeTrash, MountPointSource mountPoints)
    : homeTrash_(homeTrash.empty() ? paths::dataFolder() + "/Trash" : std::move(homeTrash)),
      mountPoints_(mountPoints ? std::move(mountPoints) : MountPointSource(systemMountPoints)) {}

TrashResult FreedesktopTrash::moveToTrash(const TrashRequest& request) {
    TrashResult result;
    auto fail = failingWith(result);

    std::vector<std::string> parts;
    if (request.kind == FileNode::Kind::hidden || !splitPath(request.path, parts) || parts.empty())
        return fail({TrashFailure::invalidPath});
    const std::string& name = parts.back();

    Fd parent;
    if (Problem problem = openFolderNoFollow(parts, parts.size() - 1, parent, TrashFailure::itemMissing))
        return fail(problem);

    // The item must still be what the caller saw, examined through the opened parent.
    struct stat item;
    if (::fstatat(parent.get(), name.c_str(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(fromErrno(errno, TrashFailure::itemMissing));
    if (kindOf(item.st_mode) != request.kind)
        return fail({TrashFailure::kindChanged});
    struct stat parentStat;
    if (::fstat(parent.get(), &parentStat) != 0)
        return fail(fromErrno(errno, TrashFailure::itemMissing));
    if (parentStat.st_dev != item.st_dev)
        return fail({TrashFailure::mountPoint});

    TrashPlace place;
    if (Problem problem = locateTrash(homeTrash_, mountPoints_, item.st_dev, parts, place))
        return fail(problem);

    const std::string info =
        "[Trash Info]\nPath=" + percentEncoded(place.pathValue) + "\nDeletionDate=" + deletionDate() + "\n";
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
        if (!writeAll(infoFile.get(), info) || ::fsync(infoFile.get()) != 0) {
            int error = errno;
            dropInfo();
            return fail(fromErrno(error, TrashFailure::noTrash));
        }
        infoFile.reset();

        int moved =
            ::renameat2(parent.get(), name.c_str(), place.files.get(), trashName.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // No RENAME_NOREPLACE on this file system (or the item holds the Trash, which the
            // plain rename reports again). files/<trashName> was free a moment ago and its
            // record is ours.
            moved = ::renameat(parent.get(), name.c_str(), place.files.get(), trashName.c_str());
        }
        if (moved != 0) {
            int error = errno;
            dropInfo();
            if (error == EEXIST)
                continue;
            if (error == EINVAL)
                return fail({TrashFailure::containsTrash});
            return fail(fromErrno(error, TrashFailure::itemMissing));
        }

        // Something swapped in between the check and the rename is not what the caller asked
        // to move: it goes back where it was.
        struct stat after;
        if (::fstatat(place.files.get(), trashName.c_str(), &after, AT_SYMLINK_NOFOLLOW) == 0 &&
            (after.st_ino != item.st_ino || after.st_dev != item.st_dev) &&
            ::renameat2(place.files.get(), trashName.c_str(), parent.get(), name.c_str(), RENAME_NOREPLACE) ==
                0) {
            dropInfo();
            return fail({TrashFailure::kindChanged});
        }

        result.item.originalPath = joined(parts, 0, parts.size(), true);
        result.item.trashedPath = childPath(childPath(place.root, "files"), trashName);
        result.item.infoPath = childPath(childPath(place.root, "info"), infoName);
        return result;
    }
    return fail({TrashFailure::noTrash});
}

PutBackResult FreedesktopTrash::putBack(const TrashedItem& item) {
    PutBackResult result;
    auto fail = failingWith(result);

    std::vector<std::string> trashParts;
    std::vector<std::string> originalParts;
    if (!splitPath(item.trashedPath, trashParts) || trashParts.empty() ||
        !splitPath(item.originalPath, originalParts) || originalParts.empty())
        return fail({TrashFailure::invalidPath});
    const std::string& trashName = trashParts.back();
    const std::string& name = originalParts.back();

    // The Trash's own folder is ours (see openHomeTrash); the way back is not followed
    // through links.
    Fd files(
        ::open(joined(trashParts, 0, trashParts.size() - 1, true).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!files.valid())
        return fail(fromErrno(errno, TrashFailure::notInTrash));
    struct stat st;
    if (::fstatat(files.get(), trashName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(fromErrno(errno, TrashFailure::notInTrash));

    Fd parent;
    if (Problem problem = openFolderNoFollow(originalParts, originalParts.size() - 1, parent,
                                             TrashFailure::originalFolderMissing))
        return fail(problem);

    // Never a plain rename: that would replace whatever now stands at the old place.
    if (::renameat2(files.get(), trashName.c_str(), parent.get(), name.c_str(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        switch (error) {
        case EEXIST:
        case ENOTEMPTY:
            return fail({TrashFailure::occupied});
        case EINVAL:
        case ENOSYS:
            return fail({TrashFailure::noReplaceUnsupported});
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
    // The item is back; a record that cannot be removed only leaves a stale entry behind.
    // Only a .trashinfo in an info folder is ever removed here.
    std::string_view info = item.infoPath;
    std::size_t slash = info.rfind('/');
    if (slash != std::string_view::npos && info.size() > infoSuffix.size() && info.ends_with(infoSuffix) &&
        info.substr(0, slash).ends_with("/info"))
        ::unlink(item.infoPath.c_str());
    return result;
}

} // namespace tarvenik
