#pragma once

// The Trash's refusals that a path alone decides, for questions asked many times (a list row
// asks on every paint).

#include <string>
#include <string_view>
#include <vector>

namespace tarvenik {

enum class TrashFailure; // Trash.h

// What the Trash refuses that can be told from paths alone: items at or below a Trash folder,
// and folders with another file system mounted inside. Taken once (per scan, per mount change)
// so that asking costs no disk access; the Trash itself checks again by device and inode.
class TrashLimits {
public:
    TrashLimits() = default;
    // Absolute paths, raw bytes; any order.
    TrashLimits(std::vector<std::string> mountPoints, std::vector<std::string> trashFolders);

    // `inTrash`, `mountInside` or `none` for an absolute path.
    TrashFailure refusal(std::string_view path) const;

private:
    std::vector<std::string> mountPoints_;  // sorted, canonical
    std::vector<std::string> trashFolders_; // sorted, canonical
};

} // namespace tarvenik
