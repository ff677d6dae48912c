#pragma once

// The kernel's mount table (/proc/self/mountinfo): every mount the process can see, with the
// fields the scanner's exclusions and the volume list need.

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

    const std::vector<MountEntry>& entries() const { return entries_; }
    // Every mount point in table order, duplicates (stacked mounts) included.
    std::vector<std::string> mountPoints() const;

private:
    std::vector<MountEntry> entries_;
};

} // namespace tarvenik
