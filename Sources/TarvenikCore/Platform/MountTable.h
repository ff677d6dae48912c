#pragma once

// The kernel's mount table (/proc/self/mountinfo): every mount the process can see, with the
// fields the scanner's exclusions, the volume list and the Trash need.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik {

// One line of mountinfo. Text fields are decoded (the kernel writes space, tab, newline and
// backslash as \040, \011, \012 and \134) and keep their raw bytes.
struct MountEntry {
    int mountId = 0;
    int parentId = 0;
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;         // the mounted subtree of the file system ("/" unless a bind mount)
    std::string mountPoint;   // where it is mounted, relative to the process's root
    std::string mountOptions; // per-mount options (rw, nosuid, …)
    std::vector<std::string> optionalFields; // shared:N, master:N, …
    std::string fsType;                      // type, with its subtype when the kernel gives one (fuse.sshfs)
    std::string source;                      // the device or remote the file system comes from, or "none"
    std::string superOptions;                // per-file-system options
    bool operator==(const MountEntry&) const = default;
};

class MountTable {
public:
    MountTable() = default;
    explicit MountTable(std::vector<MountEntry> entries) : entries_(std::move(entries)) {}

    // The table of this process; none when the file cannot be read.
    static std::optional<MountTable> read(const std::string& file = "/proc/self/mountinfo");
    // Parses mountinfo text; lines that do not have the mountinfo form are skipped.
    static MountTable parse(std::string_view text);
    static std::optional<MountEntry> parseLine(std::string_view line);
    // Undoes the kernel's octal escapes (a backslash and three octal digits); any other
    // backslash stays as it is.
    static std::string decodeField(std::string_view field);
    // A table of these mount points alone (absolute paths, table order), each a file system of
    // its own mounted whole, on the one before it at the same place or else on the deepest
    // mount point above it.
    static MountTable fromMountPoints(const std::vector<std::string>& mountPoints);

    const std::vector<MountEntry>& entries() const { return entries_; }
    // Every mount point in table order, duplicates (stacked mounts) included.
    std::vector<std::string> mountPoints() const;

private:
    std::vector<MountEntry> entries_;
};

// A place in a file system: the file system (the mount table's major:minor) and the path
// inside it, as the table's root field writes it.
struct FileSystemPlace {
    unsigned major = 0;
    unsigned minor = 0;
    std::string path;
    auto operator<=>(const FileSystemPlace&) const = default;
};

// Where the paths of a mount namespace lie in their file systems. A file system mounted twice
// (a bind mount, a subvolume mounted again) shows one place under two paths; naming places
// through the table's root and major:minor fields tells that it is the same place, with no
// disk access once worked out.
class MountPlaces {
public:
    MountPlaces() = default;
    explicit MountPlaces(const std::vector<MountEntry>& entries);

    // The place an absolute path without links shows, through the mounts seen on the way;
    // none when no mount of the table holds it.
    std::optional<FileSystemPlace> placeOf(std::string_view path) const;
    // Some mount of the table lies strictly below what `path` shows, whichever path it was
    // mounted by (also one hidden under a later mount): moving that folder takes it along.
    bool hasMountBelow(std::string_view path) const;
    // The path that shows the place `path` shows through the first mount of the table (among
    // those seen) whose root holds that place: a path seen through a bind mount becomes the
    // path of its origin, where the file system is mounted whole. `path` itself when no mount
    // of the table holds it.
    std::string pathMountedWhole(std::string_view path) const;

private:
    struct Seen {
        std::string mountPoint;
        std::size_t entry;
    };
    std::vector<MountEntry> entries_;
    std::vector<Seen> seen_;                 // by mount point: the mount seen there
    std::vector<FileSystemPlace> mountedOn_; // sorted: the places mounts are mounted on
    std::vector<std::string> mountPoints_;   // sorted, as written in the table
    std::vector<std::string> unplaced_;      // sorted: mount points of mounts with no place known
};

// Paths as mount tables write them: absolute, one "/" between components.
namespace mount_paths {

// `path` is `prefix` or lies below it, by whole components (both absolute, canonical).
bool isWithin(std::string_view path, std::string_view prefix);
// The rest of `path` below `prefix`, "" for the prefix itself; `path` is within `prefix`.
std::string_view relativeTo(std::string_view path, std::string_view prefix);
// `relative` below `base`, with one "/" between them; `base` itself when `relative` is empty.
std::string joined(std::string_view base, std::string_view relative);

} // namespace mount_paths

} // namespace tarvenik
