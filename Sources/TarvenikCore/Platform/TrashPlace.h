#pragma once

// Where the Trash puts an item: the home Trash when the item is on its device, else the Trash
// of the item's top directory. Internal to the Trash.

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

// The mount point that holds the item: the longest mount point whose components begin the
// item's path. Returns the number of components of that mount point.
std::size_t topDirectoryDepth(const std::vector<std::string>& mounts, const std::vector<std::string>& parts);

// The (already opened) Trash that takes an item of `device`, and its Path= value.
Problem locateTrash(const std::string& homeTrash, const std::vector<std::string>& mounts, dev_t device,
                    const std::vector<std::string>& parts, TrashPlace& place);

} // namespace tarvenik::trash
