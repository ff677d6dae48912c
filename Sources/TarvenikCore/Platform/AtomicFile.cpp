#include "TarvenikCore/Platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <sys/mman.h>
#include <vector>

#include "TarvenikCore/ParallelWalk.h"

namespace tarvenik {
namespace {

std::error_code lastError() {
    return std::error_code(errno, std::generic_category());
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The first write into a folder in this process removes what an interrupted write left there.
// It runs under the lock, before any write of this process can have made a temporary file in
// that folder.
void tidyOnFirstUse(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> tidied;
    std::lock_guard lock(mutex);
    if (tidied.insert(folder).second)
        removeStaleTemporaryFiles(folder);
}

// Takes (or tests for) the write lock on the whole file. An open-file-description lock: it
// belongs to this descriptor, so it conflicts with every other opening of the file, in this
// process or another, and goes away with the last descriptor (a crashed writer's too).
bool lockWholeFile(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Creates the temporary file and holds its lock for as long as it is written, so a clean-up
// in another process never takes it for stale. A clean-up that removed the file between its
// creation and the lock left it without a name: then another one is made.
int createTemporary(const std::string& folder, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "/" + std::string(atomicTempPrefix) + "XXXXXX";
        int fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        const bool locked = lockWholeFile(fd);
        // A file system without these locks is written unlocked; its clean-up keeps everything.
        const bool contended = !locked && (errno == EAGAIN || errno == EACCES);
        struct stat st;
        if (!contended && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        // Removed meanwhile, or being removed by the clean-up that holds its lock.
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Makes the rename itself durable: the folder's entry, not only the file's bytes.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd); // the new file is in place already; a folder that cannot sync stays as it is
    ::close(fd);
}

} // namespace

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::error_code writeFileAtomically(const std::string& path,
                                    const std::function<bool(const ChunkSink&)>& produce,
                                    const std::function<std::error_code(int fd)>& beforeRename) {
    const std::string folder = folderOf(path);
    tidyOnFirstUse(folder);
    std::string temp;
    int fd = createTemporary(folder, temp);
    if (fd < 0)
        return lastError();
    fchmod(fd, 0600);
    // Buffer small chunks so a stream of records becomes few large writes.
    std::string buffer;
    buffer.reserve(1 << 20);
    bool ok = true;
    int failure = 0;
    ChunkSink sink = [&](std::string_view chunk) {
        if (!ok)
            return false;
        if (buffer.size() + chunk.size() > (1u << 20)) {
            if (!writeAll(fd, buffer)) {
                ok = false;
                failure = errno;
                return false;
            }
            buffer.clear();
        }
        if (chunk.size() >= (1u << 20)) {
            if (!writeAll(fd, chunk)) {
                ok = false;
                failure = errno;
                return false;
            }
            return true;
        }
        buffer.append(chunk);
        return true;
    };
    bool produced = produce(sink);
    if (ok && !produced) {
        ok = false;
        failure = ECANCELED;
    }
    if (ok && !writeAll(fd, buffer)) {
        ok = false;
        failure = errno;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        failure = errno;
    }
    if (ok && beforeRename) {
        if (std::error_code ec = beforeRename(fd)) {
            ok = false;
            failure = ec.value();
        }
    }
    // The descriptor, and with it the lock, stays open until the file has its final name or
    // is gone; fsync has reported every write error by then.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok)
        ::unlink(temp.c_str());
    ::close(fd);
    if (!ok)
        return std::error_code(failure ? failure : EIO, std::generic_category());
    syncFolder(folder);
    return {};
}

std::error_code writeFileAtomically(const std::string& path, std::string_view content) {
    return writeFileAtomically(path, [&](const ChunkSink& sink) { return sink(content); });
}

void removeStaleTemporaryFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    int dfd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.substr(0, atomicTempPrefix.size()) != atomicTempPrefix)
            continue;
        // Only a regular file can be ours; nothing else is opened (a device could act on it).
        struct stat before;
        if (::fstatat(dfd, entry->d_name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode))
            continue;
        int fd = ::openat(dfd, entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer holds the lock while it writes: only a file nobody writes is stale. The
        // name is removed while the lock is held, and only while it still names that file.
        struct stat opened, now;
        if (::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino &&
            lockWholeFile(fd) && ::fstatat(dfd, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
            ::unlinkat(dfd, entry->d_name, 0);
        ::close(fd);
    }
    closedir(dir);
}

namespace {

// Files at least this large are read in slices side by side.
constexpr std::size_t sliceBytes = std::size_t{8} << 20;
constexpr unsigned mostReadThreads = 8;
constexpr std::size_t hugePageBytes = std::size_t{2} << 20;

// Reads the first `want` bytes of `fd` into `data` with pread, in slices on several threads.
// False when any slice came back short or failed (the file changed or cannot be read): the
// caller then reads it again in order.
bool readSlices(int fd, char* data, std::size_t want) {
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(
        {parallel::usableCores(), mostReadThreads, (want + sliceBytes - 1) / sliceBytes}));
    if (threads < 2)
        return false;
    const std::size_t share = (want / threads + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
    std::atomic<bool> complete{true};
    auto readShare = [&](unsigned index) {
        std::size_t from = std::min(want, index * share);
        const std::size_t to = std::min(want, from + share);
        while (from < to) {
            ssize_t n = ::pread(fd, data + from, to - from, static_cast<off_t>(from));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                complete.store(false, std::memory_order_relaxed);
                return;
            }
            from += static_cast<std::size_t>(n);
        }
    };
    parallel::runOnThreads(threads, readShare);
    return complete.load(std::memory_order_relaxed) && ::lseek(fd, static_cast<off_t>(want), SEEK_SET) >= 0;
}

// Reads a regular file into storage that `grow` provides: grow(n) makes room for n bytes
// and returns where they start. The size only sizes the first buffer, since the file may
// change while it is read. With `inSlices`, a large file is first read in slices side by side.
template <typename Grow>
std::error_code readRegular(const std::string& path, std::size_t limit, std::size_t& have, Grow&& grow,
                            bool inSlices = false) {
    have = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return lastError();
    struct stat st;
    if (fstat(fd, &st) != 0) {
        auto ec = lastError();
        ::close(fd);
        return ec;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::error_code(EINVAL, std::generic_category());
    }
    std::size_t want = std::min<std::size_t>(limit, static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
    std::size_t capacity = std::min<std::size_t>(want, std::size_t{1} << 30) + 1;
    char* data = grow(capacity);
    // The first buffer holds at most 1 GiB; the rest of a larger file follows in order.
    if (const std::size_t first = std::min(want, capacity - 1);
        inSlices && first >= 2 * sliceBytes && readSlices(fd, data, first))
        have = first;
    while (have < limit) {
        if (have == capacity) {
            capacity = std::min(limit, capacity * 2);
            data = grow(capacity);
        }
        ssize_t n = ::read(fd, data + have, std::min(capacity, limit) - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            auto ec = lastError();
            ::close(fd);
            have = 0;
            return ec;
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {};
}

} // namespace

std::error_code readRegularFile(const std::string& path, std::string& out, std::size_t limit) {
    std::size_t have = 0;
    out.clear();
    std::error_code ec = readRegular(path, limit, have, [&](std::size_t capacity) {
        out.resize(capacity);
        return out.data();
    });
    out.resize(ec ? 0 : have);
    return ec;
}

void FileBytes::Free::operator()(char* data) const {
    std::free(data);
}

std::error_code readRegularFile(const std::string& path, FileBytes& out, std::size_t limit) {
    std::size_t have = 0;
    auto grow = [&](std::size_t capacity) {
        char* memory = nullptr;
        if (capacity >= hugePageBytes) {
            const std::size_t rounded = (capacity + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
            if (posix_memalign(reinterpret_cast<void**>(&memory), hugePageBytes, rounded) == 0) {
#ifdef MADV_HUGEPAGE
                madvise(memory, rounded, MADV_HUGEPAGE);
#endif
            } else {
                memory = nullptr;
            }
        } else {
            memory = static_cast<char*>(std::malloc(std::max<std::size_t>(capacity, 1)));
        }
        if (!memory)
            throw std::bad_alloc();
        std::unique_ptr<char, FileBytes::Free> bigger(memory); // no zero fill
        if (have)
            std::memcpy(bigger.get(), out.data_.get(), have);
        out.data_ = std::move(bigger);
        return out.data_.get();
    };
    std::error_code ec = readRegular(path, limit, have, grow, /*inSlices=*/true);
    out.size_ = ec ? 0 : have;
    return ec;
}

} // namespace tarvenik
