#pragma once

// Which mounts below a walked folder the walk enters, decided from the mount table alone.
//
// A walk covers subtrees of file systems: at first the subtree of the walked folder's own
// file system that the folder shows. A mount below it is entered when it shows a part of
// that same file system that no entered place covers, and that holds no covered part
// either: a btrfs subvolume such as @home mounted at /home belongs to the volume mounted at
// "/". Left out are mounts of other file systems (other volumes), second views of a covered
// subtree (a bind mount of a walked folder, a subvolume mounted twice), views around one (the
// top of a btrfs volume, a folder of snapshots of the walked subvolume), and everything
// mounted below a place left out, which the walk never reaches.

#include "TarvenikCore/Platform/MountTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvenik::scan_mounts {

// The mount points strictly below `realRoot` that a walk of it must not enter. `realRoot`
// is an absolute path without links (as mount points are written); `entries` in table order.
std::vector<std::string> placesLeftOut(const std::vector<MountEntry>& entries, std::string_view realRoot);

// `path` made absolute with its links resolved, except its last component, which is not
// followed (a walk never follows the link it starts at); one trailing "/" dropped. The path
// as given when it cannot be resolved.
std::string realScanPath(std::string_view path);

// `path`, which lies within `from`, moved to lie as far below `to`.
std::string rebased(std::string_view path, std::string_view from, std::string_view to);

} // namespace tarvenik::scan_mounts
