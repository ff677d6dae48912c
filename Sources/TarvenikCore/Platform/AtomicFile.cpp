#include "TarvenikCore/Platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace tarvenik {
namespace {

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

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

} // namespace

std::error_code writeFileAtomically(const std::string& path, const std::function<bool(const ChunkSink&)>& produce) {
    std::string temp = folderOf(path) + "/" + std::string(atomicTempPrefix) + "XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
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
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return std::error_code(failure ? failure : EIO, std::generic_category());
    }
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
        if (name.substr(0, atomicTempPrefix.size()) == atomicTempPrefix)
            unlinkat(dfd, entry->d_name, 0);
    }
    closedir(dir);
}

std::error_code readRegularFile(const std::string& path, std::string& out, std::size_t limit) {
    out.clear();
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
    // The size only sizes the first buffer: the file may change while it is read.
    std::size_t want = std::min<std::size_t>(limit, static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
    out.resize(std::min<std::size_t>(want, std::size_t{1} << 30) + 1);
    std::size_t have = 0;
    while (have < limit) {
        if (have == out.size())
            out.resize(std::min(limit, out.size() * 2));
        ssize_t n = ::read(fd, out.data() + have, std::min(out.size(), limit) - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            auto ec = lastError();
            ::close(fd);
            out.clear();
            return ec;
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    out.resize(have);
    ::close(fd);
    return {};
}

} // namespace tarvenik
