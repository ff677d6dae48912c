#include "TarvenikCore/Platform/TrashSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarvenik::trash {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void Fd::reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

TrashItemKind kindOfMode(mode_t mode) {
    if (S_ISDIR(mode))
        return TrashItemKind::folder;
    if (S_ISREG(mode))
        return TrashItemKind::file;
    if (S_ISLNK(mode))
        return TrashItemKind::symlink;
    return TrashItemKind::other;
}

std::string uidText() {
    return std::to_string(::getuid());
}

namespace {

std::string systemText(int error) {
    const char* text = strerrordesc_np(error);
    return text ? text : "error " + std::to_string(error);
}

} // namespace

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
    case EOPNOTSUPP:
        return {TrashFailure::noReplaceUnsupported};
    default:
        return {TrashFailure::unexpected, systemText(error)};
    }
}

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

std::string normalized(std::string_view path) {
    std::vector<std::string> parts;
    if (!splitPath(path, parts))
        return {};
    return joined(parts, 0, parts.size(), true);
}

Problem openFolderNoFollow(const std::vector<std::string>& parts, std::size_t count, Fd& out,
                           TrashFailure whenMissing, std::vector<FileIdentity>* seen,
                           const std::function<void(std::size_t, int)>& opened) {
    auto note = [seen](int fd) {
        struct stat st;
        if (!seen)
            return true;
        if (::fstat(fd, &st) != 0)
            return false;
        seen->push_back(identityOf(st));
        return true;
    };
    Fd fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid() || !note(fd.get()))
        return fromErrno(errno, whenMissing);
    if (opened)
        opened(0, fd.get());
    for (std::size_t i = 0; i < count; ++i) {
        int next = ::openat(fd.get(), parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            int error = errno;
            if (error == ENOTDIR || error == ELOOP)
                return {TrashFailure::parentChanged};
            return fromErrno(error, whenMissing);
        }
        fd = Fd(next);
        if (!note(fd.get()))
            return fromErrno(errno, whenMissing);
        if (opened)
            opened(i + 1, fd.get());
    }
    out = std::move(fd);
    return {};
}

namespace {

// The folder fallback: an empty folder made at the new place holds it; rename replaces only an
// empty folder, so anything another program put there meanwhile stops the move.
int moveFolderOverReservation(int from, const char* fromName, int to, const char* toName) {
    if (::mkdirat(to, toName, 0700) != 0)
        return errno;
    if (::renameat(from, fromName, to, toName) == 0)
        return 0;
    int error = errno;
    ::unlinkat(to, toName, AT_REMOVEDIR); // the reservation, while it is still empty
    return error;
}

// The fallback for anything but a folder: a second name at the new place (link fails when the
// place is taken), then the old name goes, but only while it still names the same item.
int moveByLink(int from, const char* fromName, int to, const char* toName) {
    if (::linkat(from, fromName, to, toName, 0) != 0) {
        int error = errno;
        // No hard links on this file system (or not for this item): there is no safe move.
        return error == EPERM || error == EOPNOTSUPP || error == EMLINK ? EOPNOTSUPP : error;
    }
    struct stat linked;
    struct stat old;
    if (::fstatat(to, toName, &linked, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (::fstatat(from, fromName, &old, AT_SYMLINK_NOFOLLOW) != 0) {
        int error = errno;
        if (error == ENOENT)
            return 0; // the old name is gone already: the item stands at the new place only
        ::unlinkat(to, toName, 0);
        return error;
    }
    // The old name taken over meanwhile names another item, which stays; ours has moved.
    if (old.st_dev != linked.st_dev || old.st_ino != linked.st_ino)
        return 0;
    if (::unlinkat(from, fromName, 0) == 0)
        return 0;
    int error = errno;
    ::unlinkat(to, toName, 0);
    return error;
}

} // namespace

int moveWithoutReplacing(int from, const char* fromName, int to, const char* toName, bool folder,
                         bool useFlag) {
    if (useFlag) {
        if (::renameat2(from, fromName, to, toName, RENAME_NOREPLACE) == 0)
            return 0;
        // EINVAL: the file system lacks the flag, or a folder would go into itself; the
        // fallback tells the two apart (its rename fails with EINVAL again).
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
    }
    return folder ? moveFolderOverReservation(from, fromName, to, toName)
                  : moveByLink(from, fromName, to, toName);
}

} // namespace tarvenik::trash
