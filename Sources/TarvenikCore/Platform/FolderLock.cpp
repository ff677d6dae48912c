#include "TarvenikCore/Platform/FolderLock.h"

#include "TarvenikCore/Platform/AppPaths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarvenik {
namespace {

constexpr char lockFileName[] = "tarvenik.lock";

int lockAtOnce(int fd) {
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// The file system refuses a lock on a folder (as opposed to another process holding it).
bool locksNoFolders(int error) {
    return error == EBADF || error == EINVAL || error == ENOLCK || error == EOPNOTSUPP;
}

} // namespace

FolderLock::Result FolderLock::take(const std::string& folder) {
    if (!paths::makeFolders(folder)) {
        error_ = errno;
        return Result::failed;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        error_ = errno;
        return Result::failed;
    }
    // The folder this lock holds already (it looked moved for a moment): a second lock on it
    // would meet our own and be taken for another instance's.
    struct stat opened {
    }, held{};
    if (folder_ >= 0 && ::fstat(dir, &opened) == 0 && ::fstat(folder_, &held) == 0 &&
        opened.st_dev == held.st_dev && opened.st_ino == held.st_ino) {
        ::close(dir);
        error_ = 0;
        return Result::taken;
    }
    int lock = dir;
    int error = lockAtOnce(dir);
    if (error != 0 && locksNoFolders(error)) {
        lock = ::openat(dir, lockFileName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        error = lock < 0 ? errno : lockAtOnce(lock);
    }
    if (error != 0) {
        if (lock >= 0 && lock != dir)
            ::close(lock);
        ::close(dir);
        if (error == EWOULDBLOCK)
            return Result::heldByAnother;
        error_ = error;
        return Result::failed;
    }
    release();
    folder_ = dir;
    lock_ = lock;
    error_ = 0;
    return Result::taken;
}

bool FolderLock::standsAt(const std::string& folder) const {
    if (folder_ < 0)
        return false;
    struct stat held {
    }, there{};
    return ::fstat(folder_, &held) == 0 && ::stat(folder.c_str(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

void FolderLock::release() {
    if (lock_ >= 0 && lock_ != folder_)
        ::close(lock_);
    if (folder_ >= 0)
        ::close(folder_);
    lock_ = folder_ = -1;
}

} // namespace tarvenik
