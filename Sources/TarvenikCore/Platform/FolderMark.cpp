#include "TarvenikCore/Platform/FolderMark.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace tarvenik {
namespace {

// The kernel's FS_IOC_GETFSUUID (Linux 6.8), which older headers lack.
struct SuperblockUuid {
    std::uint8_t length;
    std::uint8_t bytes[16];
};
constexpr unsigned long getSuperblockUuid = _IOR(0x15, 0, SuperblockUuid);

std::string kindOf(const std::string& volume) {
    return volume.substr(0, volume.find(':'));
}

std::string hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xF]);
    }
    return out;
}

// The device database's UUID of block device `device`: udev's record of it, else the
// /dev/disk/by-uuid link that leads to it.
std::string databaseUuid(dev_t device) {
    char record[64];
    std::snprintf(record, sizeof record, "/run/udev/data/b%u:%u", ::major(device), ::minor(device));
    std::ifstream in(record);
    constexpr std::string_view key = "E:ID_FS_UUID=";
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key) && isVolumeWord("uuid:" + line.substr(key.size())))
            return "uuid:" + line.substr(key.size());
    DIR* links = ::opendir("/dev/disk/by-uuid");
    if (!links)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(links)) {
        struct stat st;
        if (entry->d_name[0] == '.' || ::fstatat(::dirfd(links), entry->d_name, &st, 0) != 0)
            continue;
        if (S_ISBLK(st.st_mode) && st.st_rdev == device && isVolumeWord(std::string("uuid:") + entry->d_name)) {
            found = std::string("uuid:") + entry->d_name;
            break;
        }
    }
    ::closedir(links);
    return found;
}

std::string volumeOf(int fd, dev_t device) {
    if (std::string uuid = databaseUuid(device); !uuid.empty())
        return uuid;
    // The ioctl needs a descriptor that is open for real, not an O_PATH one.
    int open = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (open >= 0) {
        SuperblockUuid uuid{};
        uuid.length = sizeof uuid.bytes;
        // An all-zero UUID (an image made without one) tells no volume from another.
        const bool known = ::ioctl(open, getSuperblockUuid, &uuid) == 0 && uuid.length > 0 &&
                           uuid.length <= sizeof uuid.bytes &&
                           std::any_of(uuid.bytes, uuid.bytes + uuid.length, [](std::uint8_t b) { return b != 0; });
        ::close(open);
        if (known)
            return "sb:" + hex(uuid.bytes, uuid.length);
    }
    struct statfs fs;
    if (::fstatfs(fd, &fs) == 0) {
        unsigned char id[sizeof fs.f_fsid];
        static_assert(sizeof id == 8);
        std::memcpy(id, &fs.f_fsid, sizeof id);
        if (std::any_of(std::begin(id), std::end(id), [](unsigned char b) { return b != 0; }))
            return "fsid:" + hex(id, sizeof id);
    }
    return {};
}

} // namespace

bool isVolumeWord(const std::string& word) {
    if (word.empty() || word.size() > 128)
        return false;
    for (unsigned char c : word)
        if (c <= ' ' || c >= 0x7F)
            return false;
    return true;
}

MarkVerdict compareMarks(const FolderMark& recorded, const FolderMark& now, bool sameBoot) {
    bool decided = false;
    if (!recorded.volume.empty() && !now.volume.empty() && kindOf(recorded.volume) == kindOf(now.volume) &&
        (sameBoot || kindOf(recorded.volume) != "fsid")) {
        if (recorded.volume != now.volume)
            return MarkVerdict::other;
        decided = true;
    }
    if (recorded.bornKnown() && now.bornKnown()) {
        if (recorded.bornSeconds != now.bornSeconds || recorded.bornNanoseconds != now.bornNanoseconds)
            return MarkVerdict::other;
        decided = true;
    }
    return decided ? MarkVerdict::same : MarkVerdict::unknown;
}

FolderMark folderMarkOf(int fd) {
    FolderMark mark;
    struct statx st;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return mark;
    if (st.stx_mask & STATX_BTIME) {
        mark.bornSeconds = st.stx_btime.tv_sec;
        mark.bornNanoseconds = st.stx_btime.tv_nsec;
    }
    mark.volume = volumeOf(fd, ::makedev(st.stx_dev_major, st.stx_dev_minor));
    return mark;
}

} // namespace tarvenik
