#include "TarvenikCore/ParallelWalk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace tarvenik::parallel {

DirectoryBuffer::DirectoryBuffer(std::size_t bytes) : data_(new char[bytes]), size_(bytes) {}

long DirectoryBuffer::fill(int fd) {
    for (;;) {
        ssize_t got = getdents64(fd, data_.get(), size_);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR)
            return -1;
    }
}

namespace {

// statfs f_type values of file systems reached over a network (linux/magic.h and the
// kernel's fs sources; not all of them are in the installed headers).
constexpr long networkFileSystems[] = {
    0x6969,                        // NFS
    0x517B,                        // SMB
    0xFF534D42,                    // CIFS
    0xFE534D42,                    // SMB2
    0x65735546,                    // FUSE (sshfs and other user-space file systems)
    0x01021997,                    // 9P
    0x00C36400,                    // Ceph
    0x5346414F,                    // AFS
    0x73757245,                    // Coda
    0x564C,                        // NCP
    0x013111A8,                    // IBRIX
    0x19830326,                    // FhGFS / BeeGFS
    0x0BD00BD0,                    // Lustre
    static_cast<long>(0x47504653), // GPFS
};

bool readFlag(const std::string& file, bool& value) {
    FILE* in = std::fopen(file.c_str(), "re");
    if (!in)
        return false;
    int c = std::fgetc(in);
    std::fclose(in);
    if (c != '0' && c != '1')
        return false;
    value = c == '1';
    return true;
}

// A disk that says it rotates. Virtual disks (virtio, Xen, Hyper-V) report the flag of
// their driver's default, not of the storage behind them, so they never count as rotating.
bool onRotatingDisk(dev_t device) {
    if (major(device) == 0)
        return false; // no block device: tmpfs, overlay, network
    std::string base =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    char resolved[PATH_MAX];
    if (!realpath(base.c_str(), resolved))
        return false;
    std::string real = resolved;
    for (const char* virtualBus : {"/virtio", "/xen", "/vmbus", "/vbd-"})
        if (real.find(virtualBus) != std::string::npos)
            return false;
    bool rotating = false;
    // A partition's queue belongs to its disk, one folder up.
    if (readFlag(real + "/queue/rotational", rotating) || readFlag(real + "/../queue/rotational", rotating))
        return rotating;
    return false;
}

} // namespace

StorageKind storageKindOf(int folderFd) {
    struct statfs fs;
    if (fstatfs(folderFd, &fs) == 0) {
        long type = static_cast<long>(fs.f_type);
        for (long network : networkFileSystems)
            if (type == network || static_cast<long>(static_cast<std::uint32_t>(type)) == network)
                return StorageKind::network;
    }
    struct stat st;
    if (fstat(folderFd, &st) == 0 && onRotatingDisk(st.st_dev))
        return StorageKind::rotating;
    return StorageKind::local;
}

unsigned usableCores() {
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    // Fewer when the process may run only on some of them (taskset, container limits).
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        threads = std::min(threads, static_cast<unsigned>(CPU_COUNT(&allowed)));
    return threads;
}

namespace {
std::atomic<int> startsAllowed{-1};
} // namespace

std::thread startThread(std::function<void()> body) {
    int allowed = startsAllowed.load(std::memory_order_relaxed);
    while (allowed >= 0) {
        if (allowed == 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "thread start refused");
        if (startsAllowed.compare_exchange_weak(allowed, allowed - 1, std::memory_order_relaxed))
            break;
    }
    return std::thread(std::move(body));
}

void failThreadStartsAfter(int allowed) {
    startsAllowed.store(allowed < 0 ? -1 : allowed, std::memory_order_relaxed);
}

void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work) {
    std::vector<std::thread> helpers;
    helpers.reserve(threads);
    std::vector<unsigned> leftOver;
    leftOver.reserve(threads);
    for (unsigned i = 1; i < threads; ++i) {
        // A thread the system cannot start, or cannot find the memory for (its state is
        // allocated), leaves its part to this one.
        try {
            helpers.push_back(startThread([&work, i] { work(i); }));
        } catch (const std::system_error&) {
            leftOver.push_back(i);
        } catch (const std::bad_alloc&) {
            leftOver.push_back(i);
        }
    }
    work(0);
    for (unsigned i : leftOver)
        work(i);
    for (std::thread& helper : helpers)
        helper.join();
}

unsigned walkThreadCount(int folderFd, unsigned requested) {
    if (requested > 0)
        return std::min(requested, maxThreads);
    unsigned threads = usableCores();
    switch (storageKindOf(folderFd)) {
    case StorageKind::rotating:
    case StorageKind::network:
        threads = std::min(threads, 4u);
        break;
    case StorageKind::local:
        break;
    }
    return std::min(threads, maxThreads);
}

int openFolderBudget() {
    struct rlimit limit;
    rlim_t soft = 1024;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        soft = limit.rlim_cur;
    else if (getrlimit(RLIMIT_NOFILE, &limit) == 0)
        soft = 1 << 20;
    return static_cast<int>(std::clamp<rlim_t>(soft / 4, 16, 4096));
}

} // namespace tarvenik::parallel
