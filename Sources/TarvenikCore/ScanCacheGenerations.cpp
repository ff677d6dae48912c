#include "TarvenikCore/ScanCacheGenerations.h"

#include "TarvenikCore/ScanCachePlace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

namespace tarvenik::scan_cache {
namespace {

constexpr std::string_view currentExtension = ".qmscan";
constexpr std::string_view pendingExtension = ".next.qmscan";

std::error_code lastError() {
    return std::error_code(errno, std::generic_category());
}

std::string folderOf(const std::string& file) {
    const auto slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes the renames durable: the folder's entries, not only the files' bytes.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// The records beside a stored file, in the order a commit moves them (the place last: it
// vouches for the file only once everything beside it names it).
std::array<std::string, 2> recordsOf(const std::string& file) {
    return {foldersFileOf(file), placeFileOf(file)};
}

// An open-file-description lock on the whole file: it conflicts with every other opening of
// the file and goes with the holder's last descriptor (a crashed writer's too).
bool lockWholeFile(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Moves the pending file's records, then the file, over the current ones. A record that is
// not there was moved by a commit that was cut off, or never written (a result without
// records, whose current records went before the pending file was named).
std::error_code commit(const std::string& current) {
    const std::string pending = pendingFileOf(current);
    const auto from = recordsOf(pending);
    const auto to = recordsOf(current);
    for (std::size_t i = 0; i < from.size(); ++i)
        if (::rename(from[i].c_str(), to[i].c_str()) != 0 && errno != ENOENT)
            return lastError();
    if (::rename(pending.c_str(), current.c_str()) != 0)
        return lastError();
    syncFolder(folderOf(current));
    return {};
}

// Commits the pending result of `current` when one stands and no live writer holds it.
void commitUnheld(const std::string& current) {
    const std::string pending = pendingFileOf(current);
    struct stat before {};
    if (::lstat(pending.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return;
    int fd = ::open(pending.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened {
    }, now{};
    // Held: its writer commits it. A file system without these locks keeps it for the path's
    // next save, which replaces it.
    if (::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino &&
        lockWholeFile(fd) && ::lstat(pending.c_str(), &now) == 0 && now.st_ino == opened.st_ino &&
        now.st_dev == opened.st_dev)
        (void)commit(current);
    ::close(fd);
}

// A name for a temporary second name of a file; one left by a crash goes at the next start
// with the other temporary files.
std::string temporaryName(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "link-%ld-%u", static_cast<long>(::getpid()), counter++);
    return folder + "/" + std::string(atomicTempPrefix) + suffix;
}

// Gives the file at `target` the name `name` too, replacing what had it in one step.
bool linkAs(const std::string& target, const std::string& name) {
    const std::string folder = folderOf(name);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string temp = temporaryName(folder);
        if (::link(target.c_str(), temp.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(temp.c_str(), name.c_str()) == 0) {
            // Both names of one file already (a second rotation): rename() leaves them both.
            (void)::unlink(temp.c_str());
            return true;
        }
        const int failure = errno;
        (void)::unlink(temp.c_str());
        if (failure != ENOENT) // gone: another start's clean-up took the temporary name
            return false;
    }
    return false;
}

// The previous generation as a copy of its own, for a folder without hard links: its records
// are written for the copy. A record that vouches for nothing is not carried.
void copyAsFile(const std::string& current, const std::string& previous) {
    int in = ::open(current.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return;
    const RecordedPlace place = readPlace(current);
    const std::optional<TreeIdentities> ids = readFolderIds(current);
    std::string buffer(1 << 20, '\0');
    (void)writeFileAtomically(
        previous,
        [&](const ChunkSink& sink) {
            for (;;) {
                const ssize_t n = ::read(in, buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return n == 0;
                if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(n))))
                    return false;
            }
        },
        [&](int fd) -> std::error_code {
            if (ids) {
                if (std::error_code ec = writeFolderIds(previous, *ids, fd))
                    return ec;
            } else {
                (void)::unlink(foldersFileOf(previous).c_str());
            }
            if (place.kind == RecordedPlace::Kind::recorded)
                return writePlace(previous, place.place, fd);
            if (place.kind == RecordedPlace::Kind::absent)
                (void)::unlink(placeFileOf(previous).c_str());
            return {};
        });
    ::close(in);
}

} // namespace

std::string pendingFileOf(const std::string& currentFile) {
    std::string_view base(currentFile);
    if (base.ends_with(currentExtension))
        base.remove_suffix(currentExtension.size());
    return std::string(base) + std::string(pendingExtension);
}

void finishInterruptedSaves(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> currents;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() > pendingExtension.size() && name.ends_with(pendingExtension))
            currents.push_back(folder + "/" +
                               std::string(name.substr(0, name.size() - pendingExtension.size())) +
                               std::string(currentExtension));
    }
    ::closedir(dir);
    for (const std::string& current : currents)
        commitUnheld(current);
}

std::error_code
replaceCurrent(const std::string& currentFile, const std::function<bool(const ChunkSink&)>& produce,
               const std::function<std::error_code(const std::string& pending, int fd)>& recordFor) {
    const std::string pending = pendingFileOf(currentFile);
    // What an earlier save of this path left: a pending result is whole and goes in first; the
    // records of one that never got its name go.
    commitUnheld(currentFile);
    if (!isRegularFile(pending))
        for (const std::string& record : recordsOf(pending))
            (void)::unlink(record.c_str());
    // A second descriptor of the temporary file keeps the writer's lock on it, under its
    // pending name, until the commit is done.
    int held = -1;
    const auto beforeRename = [&](int fd) -> std::error_code {
        held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (held < 0)
            return lastError();
        if (recordFor)
            return recordFor(pending, fd);
        // A result without records: the records of the file it replaces vouch for nothing.
        for (const std::string& record : recordsOf(currentFile))
            if (::unlink(record.c_str()) != 0 && errno != ENOENT)
                return lastError();
        return {};
    };
    std::error_code ec = writeFileAtomically(pending, produce, beforeRename);
    if (!ec)
        ec = commit(currentFile);
    if (held >= 0)
        ::close(held);
    return ec;
}

void copyToPrevious(const std::string& currentFile, const std::string& previousFile) {
    if (!isRegularFile(currentFile))
        return;
    // The records first: until the file follows them they name another file than the previous
    // one, so for that moment the previous result vouches for nothing, never for a wrong one.
    const auto from = recordsOf(currentFile);
    const auto to = recordsOf(previousFile);
    bool linked = true;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (isRegularFile(from[i]))
            linked = linkAs(from[i], to[i]) && linked;
        else
            (void)::unlink(to[i].c_str());
    }
    if (linked && linkAs(currentFile, previousFile)) {
        syncFolder(folderOf(previousFile));
        return;
    }
    copyAsFile(currentFile, previousFile);
}

void removePending(const std::string& currentFile) {
    const std::string pending = pendingFileOf(currentFile);
    for (const std::string& record : recordsOf(pending))
        (void)::unlink(record.c_str());
    (void)::unlink(pending.c_str());
}

} // namespace tarvenik::scan_cache
