#pragma once

// Pieces both folder walks (fts and parallel) share, so that they count alike, and that the
// Trash uses to tell what an lstat result is.

#include "TarvenikCore/FileNode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <utility>

namespace tarvenik::scanning {

// The least time between two progress reports of a walk, in nanoseconds.
constexpr std::int64_t reportInterval = 100'000'000;

// What an entry occupies on disk: its allocated blocks, not its length.
inline std::int64_t allocatedBytes(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_blocks) * 512;
}

inline std::int64_t modifiedSeconds(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

inline FileNode::Kind kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return FileNode::Kind::directory;
    if (S_ISREG(mode))
        return FileNode::Kind::file;
    if (S_ISLNK(mode))
        return FileNode::Kind::symlink;
    return FileNode::Kind::other;
}

// A file with several names, identified across them: counted at the first name met.
struct InodeKey {
    dev_t device;
    ino_t inode;
    bool operator==(const InodeKey&) const = default;
};

struct InodeKeyHash {
    std::size_t operator()(const InodeKey& key) const noexcept {
        std::uint64_t h = static_cast<std::uint64_t>(key.inode) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (static_cast<std::uint64_t>(key.device) + (h >> 29)));
    }
};

// ---- Descriptors ------------------------------------------------------------------------------

inline bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

// Waiting for other threads to close descriptors, with a growing pause: 2 s in all.
class DescriptorWait {
public:
    // Pauses once; false, without pausing, once the wait is used up.
    bool pause() {
        if (waited_ >= longest)
            return false;
        std::this_thread::sleep_for(pause_);
        waited_ += pause_;
        pause_ = std::min<std::chrono::microseconds>(pause_ * 2, std::chrono::milliseconds(50));
        return true;
    }
    void reset() { *this = DescriptorWait(); }

private:
    static constexpr std::chrono::microseconds longest{2'000'000};
    std::chrono::microseconds pause_{500};
    std::chrono::microseconds waited_{0};
};

// An owned file descriptor (-1 for none), closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.fd_, -1));
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

} // namespace tarvenik::scanning
