#pragma once

// The Trash's refusals that the mount table and paths decide, and where a scan's paths really
// are, for questions asked many times (a list row asks on every paint).

#include "TarvenikCore/Platform/MountTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvenik {

enum class TrashFailure; // Trash.h

// What the Trash refuses that can be told without disk access: items at or below a Trash
// folder, and folders with another file system mounted inside. Taken once (per scan, per mount
// change) so that asking costs no disk access; the Trash itself checks again by device and
// inode. A place shown by two paths (a bind mount) is known by either: paths are named through
// the mount table's roots and devices.
class TrashLimits {
public:
    TrashLimits() = default;
    // Absolute paths, raw bytes; any order. Each mount point a file system of its own.
    TrashLimits(const std::vector<std::string>& mountPoints, std::vector<std::string> trashFolders);
    // `givenRoot`, when not empty, names by another path (behind a link) what lies at
    // `realRoot`: asked paths below it are taken as lying below `realRoot`.
    TrashLimits(const MountTable& mounts, std::vector<std::string> trashFolders, std::string givenRoot = {},
                std::string realRoot = {});

    // The program's own data folder by each spelling known (absolute): it and what lies in it
    // are refused as `programData`, by path and by the place it shows.
    void setProgramFolders(const std::vector<std::string>& folders);

    // `inTrash`, `programData`, `mountInside` or `none` for an absolute path.
    TrashFailure refusal(std::string_view path) const;
    // Where an absolute path of the scan really is: below the given root moved below the real
    // root, then a place seen through a bind mount named by the path where its file system is
    // mounted whole (MountPlaces::pathMountedWhole). `path` itself when nothing maps it. The
    // protection policy is asked for both, so a system area reached by another path stays
    // protected.
    std::string realPath(std::string_view path) const;

private:
    // `asked` below the real root when it lies below the given one, else "".
    std::string belowRealRoot(std::string_view asked) const;

    MountPlaces mounts_;
    std::vector<std::string> trashFolders_;    // sorted, canonical
    std::vector<FileSystemPlace> trashPlaces_; // sorted: the places the Trash folders show
    std::vector<std::string> programFolders_;
    std::vector<FileSystemPlace> programPlaces_;
    std::string givenRoot_;
    std::string realRoot_;
};

// The mount points whose mounted subtree (the table's root field) lies inside one of
// `trashFolders` on the same file system: a bind mount of a Trash folder or of any folder in it
// is inside the Trash wherever it is mounted. Trash folders are absolute paths without links.
std::vector<std::string> trashMountPoints(const MountTable& table,
                                          const std::vector<std::string>& trashFolders);

} // namespace tarvenik
