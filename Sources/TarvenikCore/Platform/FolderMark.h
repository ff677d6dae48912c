#pragma once

// What tells a folder apart from another that has the same device and inode: the file system
// it lies on (two cards of one kind in the same slot share both numbers) and when the folder
// was made (a folder deleted and made again may get its inode back).

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvenik {

struct FolderMark {
    // The file system's identity, a word of its kind: "uuid:<text>" as the device database
    // gives it, "sb:<hex>" the superblock's UUID, "fsid:<hex>" the statfs id (which may be
    // made from the device number, so it counts only within one boot). Empty: not known.
    std::string volume;
    // The folder's birth time; both 0 when its file system keeps none.
    std::int64_t bornSeconds = 0;
    std::int64_t bornNanoseconds = 0;
    // False on a file system whose inode numbers do not survive a mount (FAT, exFAT, FUSE):
    // there a folder is known by its volume, its path and its entries. Taken where the folder
    // is seen, never recorded.
    bool lastingInodes = true;

    bool bornKnown() const { return bornSeconds != 0 || bornNanoseconds != 0; }
    bool operator==(const FolderMark&) const = default;
};

// What two sightings of a folder's marks say: the same folder, another one, or nothing (no
// part known on both sides). `sameBoot`: ids that may not survive a reboot count as well.
enum class MarkVerdict { same, other, unknown };
MarkVerdict compareMarks(const FolderMark& recorded, const FolderMark& now, bool sameBoot);

// Whether both marks name the same volume by an identity that outlives a mount and a reboot
// (a UUID or a serial, not the statfs id).
bool sameLastingVolume(const FolderMark& recorded, const FolderMark& now);

// The marks of the folder open at `fd` (an O_PATH descriptor will do).
FolderMark folderMarkOf(int fd);

// Whether the inode numbers of a file system of type `fsType` (as the mount table writes it)
// stay the same across a mount: false for FAT, exFAT, FUSE and others that make them up by
// lookup order.
bool inodesLastAcrossMounts(std::string_view fsType);

// Whether `word` may stand as a volume identity in a record line: printable, no blank.
bool isVolumeWord(const std::string& word);

// The identity of a folder as a scan records it beside its tree, never 0 (0 stands for "not
// known", which vouches for nothing). Where inodes last (the top bit clear): its inode folded
// to 31 bits. Elsewhere (the top bit set): the sum of its entries' hashes (name and kind), so
// that taking an entry out or putting it back changes it by that entry's hash alone.
constexpr std::uint32_t entriesFolderBit = 0x80000000u;
inline std::uint32_t scannedFolderId(std::uint64_t inode) {
    const auto folded = static_cast<std::uint32_t>(inode ^ (inode >> 32)) & ~entriesFolderBit;
    return folded == 0 ? 1 : folded;
}
// The same with `subvolume` (subvolumeMarkOf) folded in, for a folder on another device than
// its parent's: btrfs gives the top folder of every subvolume the same inode, so the inode
// alone would take another subvolume put at the place for the one scanned. 0 folds in nothing.
inline std::uint32_t scannedFolderId(std::uint64_t inode, std::uint64_t subvolume) {
    return scannedFolderId(inode ^ (subvolume * 0x9E3779B97F4A7C15ull));
}
// What tells one subvolume of a file system from another at the top folder open at `fd` (an
// O_PATH descriptor will do): on btrfs the subvolume's UUID, which every subvolume and
// snapshot gets anew and a mount keeps; elsewhere the folder's birth time. 0: neither known.
std::uint64_t subvolumeMarkOf(int fd);
inline bool isEntriesFolderId(std::uint32_t id) {
    return (id & entriesFolderBit) != 0;
}
// One entry's part of an entries id: `kind` is 0 folder, 1 file, 2 link, 3 anything else; 0
// for a Trash folder's name, which a move may add.
std::uint32_t entryHash(std::string_view name, unsigned kind);
// The entries id of a folder whose entries' hashes add up to `sum`; with an entry's hash
// taken out (`sign` -1) or put back (+1).
inline std::uint32_t entriesFolderId(std::uint32_t sum) {
    return entriesFolderBit | (sum & ~entriesFolderBit);
}
inline std::uint32_t entriesFolderIdWith(std::uint32_t id, std::uint32_t hash, int sign) {
    return entriesFolderId(sign < 0 ? id - hash : id + hash);
}
// The entries id of the folder open at `fd` (an O_PATH descriptor will do) as it is now:
// every entry but "." and "..", except those on another device (mount points, which no walk
// enters). 0 when it cannot be listed.
std::uint32_t entriesFolderIdOf(int fd);

// What a scan records of a file beside its tree: its length (not its allocated size, which
// settles after the write on some file systems and shrinks when preallocation is trimmed),
// folded to 32 bits, never 0 (0: not known).
inline std::uint32_t lengthStamp(std::uint64_t length) {
    return static_cast<std::uint32_t>(length % 0xFFFFFFFFull) + 1;
}

} // namespace tarvenik
