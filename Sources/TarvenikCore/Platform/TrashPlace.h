#pragma once

// Where the Trash puts an item: the home Trash when the item is on its device, else the Trash
// of the item's top directory: the nearest folder above it that is a mount point or that has
// another device than its own parent without being mounted (a btrfs subvolume). Internal to the
// Trash.

#include "TarvenikCore/Platform/TrashSupport.h"

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tarvenik::trash {

// Where an item goes: the Trash folder and its two subfolders, and the Path= value.
struct TrashPlace {
    std::string root;
    Fd files;
    Fd info;
    std::string pathValue;
};

// The depths of the top directories on the way to the item of `parts` ("/" is 0, the item's
// parent the last that counts), nearest last: each mount point above the item, and each folder
// whose device differs from its parent's. `seen` holds the identity of "/" and of each folder
// on the way (as openFolderNoFollow gives them); devices beyond it are not known.
std::vector<std::size_t> topDirectoryDepths(const std::vector<std::string>& mounts,
                                            const std::vector<std::string>& parts,
                                            const std::vector<FileIdentity>& seen);

// The (already opened) Trash that takes an item of `device`, and its Path= value. `seen` as
// above, at least up to the item's parent.
Problem locateTrash(const std::string& homeTrash, const std::vector<std::string>& mounts, dev_t device,
                    const std::vector<std::string>& parts, const std::vector<FileIdentity>& seen,
                    TrashPlace& place);

} // namespace tarvenik::trash
