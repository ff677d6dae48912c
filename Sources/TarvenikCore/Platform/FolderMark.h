#pragma once

// What tells a folder apart from another that has the same device and inode: the file system
// it lies on (two cards of one kind in the same slot share both numbers) and when the folder
// was made (a folder deleted and made again may get its inode back).

#include <cstdint>
#include <string>

namespace tarvenik {

struct FolderMark {
    // The file system's identity, a word of its kind: "uuid:<text>" as the device database
    // gives it, "sb:<hex>" the superblock's UUID, "fsid:<hex>" the statfs id (which may be
    // made from the device number, so it counts only within one boot). Empty: not known.
    std::string volume;
    // The folder's birth time; both 0 when its file system keeps none.
    std::int64_t bornSeconds = 0;
    std::int64_t bornNanoseconds = 0;

    bool bornKnown() const { return bornSeconds != 0 || bornNanoseconds != 0; }
    bool operator==(const FolderMark&) const = default;
};

// What two sightings of a folder's marks say: the same folder, another one, or nothing (no
// part known on both sides). `sameBoot`: ids that may not survive a reboot count as well.
enum class MarkVerdict { same, other, unknown };
MarkVerdict compareMarks(const FolderMark& recorded, const FolderMark& now, bool sameBoot);

// The marks of the folder open at `fd` (an O_PATH descriptor will do).
FolderMark folderMarkOf(int fd);

// Whether `word` may stand as a volume identity in a record line: printable, no blank.
bool isVolumeWord(const std::string& word);

// The identity of a folder as a scan records it beside its tree: its inode folded to 32 bits,
// never 0 (0 stands for "not recorded").
inline std::uint32_t scannedFolderId(std::uint64_t inode) {
    const auto folded = static_cast<std::uint32_t>(inode ^ (inode >> 32));
    return folded == 0 ? 1 : folded;
}

} // namespace tarvenik
