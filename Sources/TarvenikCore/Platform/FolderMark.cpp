#include "TarvenikCore/Platform/FolderMark.h"

#include "TarvenikCore/Platform/MountTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace tarvenik {
namespace {

// The kernel's FS_IOC_GETFSUUID (Linux 6.8), which older headers lack.
struct SuperblockUuid {
    std::uint8_t length;
    std::uint8_t bytes[16];
};
constexpr unsigned long getSuperblockUuid = _IOR(0x15, 0, SuperblockUuid);

// The kernel's BTRFS_IOC_GET_SUBVOL_INFO (Linux 4.18), which anyone may ask of a folder
// they can open: of what it tells, only the subvolume's UUID counts here.
struct SubvolumeInfo {
    std::uint64_t treeId;
    char name[256];
    std::uint64_t parentId;
    std::uint64_t folderId;
    std::uint64_t generation;
    std::uint64_t flags;
    std::uint8_t uuid[16];
    std::uint8_t parentUuid[16];
    std::uint8_t receivedUuid[16];
    std::uint64_t transactions[4];
    struct {
        std::uint64_t seconds;
        std::uint32_t nanoseconds;
    } times[4];
    std::uint64_t reserved[8];
};
static_assert(sizeof(SubvolumeInfo) == 504 && offsetof(SubvolumeInfo, uuid) == 296);
constexpr unsigned long getSubvolumeInfo = _IOR(0x94, 60, SubvolumeInfo);

// FNV-1a over `count` bytes, on from `hash`.
std::uint64_t hashBytes(const void* bytes, std::size_t count, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= at[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The UUID of the btrfs subvolume that holds the folder open at `fd`; false elsewhere.
bool subvolumeUuidOf(int fd, std::uint8_t (&uuid)[16]) {
    // The ioctl needs a descriptor that is open for real, not an O_PATH one.
    int open = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (open < 0)
        return false;
    SubvolumeInfo info{};
    // Some kernels answer 1 for a subvolume's top, with the answer filled in all the same.
    const bool known =
        ::ioctl(open, getSubvolumeInfo, &info) >= 0 &&
        std::any_of(std::begin(info.uuid), std::end(info.uuid), [](std::uint8_t b) { return b != 0; });
    ::close(open);
    if (known)
        std::memcpy(uuid, info.uuid, sizeof uuid);
    return known;
}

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
        if (S_ISBLK(st.st_mode) && st.st_rdev == device &&
            isVolumeWord(std::string("uuid:") + entry->d_name)) {
            found = std::string("uuid:") + entry->d_name;
            break;
        }
    }
    ::closedir(links);
    return found;
}

// The volume serial a FAT or exFAT boot sector holds, in the device database's spelling
// ("uuid:1234-ABCD"), read from the mount's source where it can be read; else empty.
std::string bootSectorSerial(const std::string& source) {
    if (source.empty() || source.front() != '/')
        return {};
    int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    unsigned char sector[512];
    const ssize_t got = ::pread(fd, sector, sizeof sector, 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof sector) || sector[510] != 0x55 || sector[511] != 0xAA)
        return {};
    auto at = [&](std::size_t offset) {
        return std::uint32_t{sector[offset]} | std::uint32_t{sector[offset + 1]} << 8 |
               std::uint32_t{sector[offset + 2]} << 16 | std::uint32_t{sector[offset + 3]} << 24;
    };
    auto is = [&](std::size_t offset, std::string_view text) {
        return std::memcmp(sector + offset, text.data(), text.size()) == 0;
    };
    std::uint32_t serial = 0;
    if (is(3, "EXFAT   "))
        serial = at(100);
    else if (is(82, "FAT32   ") && sector[66] == 0x29)
        serial = at(67);
    else if (is(54, "FAT1") && sector[38] == 0x29)
        serial = at(39);
    if (serial == 0)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04X-%04X", serial >> 16, serial & 0xFFFF);
    return std::string("uuid:") + text;
}

// The mount that shows `device`, from this process's mount table.
std::optional<MountEntry> mountOf(dev_t device) {
    std::optional<MountTable> table = MountTable::read();
    if (!table)
        return std::nullopt;
    for (const MountEntry& entry : table->entries())
        if (entry.major == ::major(device) && entry.minor == ::minor(device))
            return entry;
    return std::nullopt;
}

std::string volumeOf(int fd, dev_t device, const std::optional<MountEntry>& mount, bool lastingInodes) {
    if (std::string uuid = databaseUuid(device); !uuid.empty())
        return uuid;
    // Where inodes do not last, the statfs id (made from the device number) would not either.
    if (!lastingInodes && mount)
        if (std::string serial = bootSectorSerial(mount->source); !serial.empty())
            return serial;
    // btrfs makes its device numbers up at each mount, and numbers inodes within each
    // subvolume: the subvolume's UUID names the place a folder is on.
    if (std::uint8_t subvolume[16]; subvolumeUuidOf(fd, subvolume))
        return "btrfs:" + hex(subvolume, sizeof subvolume);
    // The ioctl needs a descriptor that is open for real, not an O_PATH one.
    int open = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (open >= 0) {
        SuperblockUuid uuid{};
        uuid.length = sizeof uuid.bytes;
        // An all-zero UUID (an image made without one) tells no volume from another.
        const bool known =
            ::ioctl(open, getSuperblockUuid, &uuid) == 0 && uuid.length > 0 &&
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

bool sameLastingVolume(const FolderMark& recorded, const FolderMark& now) {
    return !recorded.volume.empty() && recorded.volume == now.volume && kindOf(now.volume) != "fsid";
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
    const dev_t device = ::makedev(st.stx_dev_major, st.stx_dev_minor);
    const std::optional<MountEntry> mount = mountOf(device);
    mark.lastingInodes = !mount || inodesLastAcrossMounts(mount->fsType);
    mark.volume = volumeOf(fd, device, mount, mark.lastingInodes);
    return mark;
}

std::uint64_t subvolumeMarkOf(int fd) {
    if (std::uint8_t uuid[16]; subvolumeUuidOf(fd, uuid)) {
        const std::uint64_t hash = hashBytes(uuid, sizeof uuid);
        return hash == 0 ? 1 : hash;
    }
    // A snapshot's top folder is born when its origin's was; there the UUID above tells them apart.
    struct statx st;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st) != 0 ||
        !(st.stx_mask & STATX_BTIME) || (st.stx_btime.tv_sec == 0 && st.stx_btime.tv_nsec == 0))
        return 0;
    const std::int64_t seconds = st.stx_btime.tv_sec;
    const std::uint32_t nanoseconds = st.stx_btime.tv_nsec;
    const std::uint64_t hash =
        hashBytes(&nanoseconds, sizeof nanoseconds, hashBytes(&seconds, sizeof seconds));
    return hash == 0 ? 1 : hash;
}

bool inodesLastAcrossMounts(std::string_view fsType) {
    // FUSE file systems number inodes as they are looked up, unless told otherwise; FAT and
    // exFAT have no inodes on the disk at all.
    if (fsType == "fuse" || fsType == "fuseblk" || fsType.starts_with("fuse.") ||
        fsType.starts_with("fuseblk."))
        return false;
    for (std::string_view type : {"vfat", "msdos", "umsdos", "exfat"})
        if (fsType == type)
            return false;
    return true;
}

std::uint32_t entryHash(std::string_view name, unsigned kind) {
    // A Trash at the top of the volume comes with the first move into it; it is no entry of
    // what was scanned.
    if (name == ".Trash" || name.starts_with(".Trash-"))
        return 0;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    hash ^= kind + 1;
    hash *= 0x100000001b3ULL;
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::uint32_t entriesFolderIdOf(int fd) {
    int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return 0;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return 0;
    }
    struct stat own;
    if (::fstat(listed, &own) != 0) {
        ::closedir(dir);
        return 0;
    }
    std::uint32_t sum = 0;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        // As the walk sees it: an entry without status, or another device's, is no node.
        if (::fstatat(listed, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != own.st_dev)
            continue;
        const unsigned kind = S_ISDIR(st.st_mode) ? 0 : S_ISREG(st.st_mode) ? 1 : S_ISLNK(st.st_mode) ? 2 : 3;
        sum += entryHash(name, kind);
        errno = 0;
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    return whole ? entriesFolderId(sum) : 0;
}

} // namespace tarvenik
