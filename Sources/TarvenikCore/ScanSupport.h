#pragma once

// Pieces both folder walks (fts and parallel) share, so that they count alike, and that the
// Trash uses to tell what an lstat result is.

#include "TarvenikCore/FileNode.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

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

} // namespace tarvenik::scanning
