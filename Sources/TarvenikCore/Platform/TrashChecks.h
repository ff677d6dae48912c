#pragma once

// The checks before an item moves to the Trash: the Trash folders it must not be or lie in,
// a mount inside it, the kind of device boundary it sits on, and a read-only disk. Internal to
// the Trash.

#include "TarvenikCore/Platform/TrashSupport.h"

#include <string>
#include <vector>

namespace tarvenik::trash {

// The identities of this user's Trash folders that could hold the item: the home Trash and
// both Trash folders of each top directory on the way to it (whichever exist), so an item in a
// subvolume that lies inside a Trash is known too. `seen`: "/" and each folder on the way.
std::vector<FileIdentity> trashFolderIdentities(const std::string& homeTrash,
                                                const std::vector<std::string>& mounts,
                                                const std::vector<std::string>& parts,
                                                const std::vector<FileIdentity>& seen);

// The Trash folders of this user at the top directory opened as `top`: $top/.Trash-$uid and
// $top/.Trash/$uid, whichever exist.
std::vector<FileIdentity> topDirectoryTrashIdentities(int top);

// The item at `itemPath` (link-free, as opened) is one of `programFolders`, lies inside one, or
// is a folder holding one: by path, and by identity (`onTheWay`: "/", each folder above the
// item and the item itself), so a program folder reached through a link or a bind mount is
// known too. Each program folder is asked as it is now, its links followed.
bool touchesProgramFolder(const std::vector<std::string>& programFolders, const std::string& itemPath,
                          const std::vector<FileIdentity>& onTheWay, bool folder);

// A mount lies inside the folder when the folder is one of the folders on the way to its mount
// point. Compared by device and inode: the same folder reached through a bind mount has
// another path but the same identity.
bool hasMountInside(const std::vector<std::string>& mounts, FileIdentity folder);

// An item on another device than its folder: the root of a mount, or (not a mount) the top of
// a part of the same file system with a device of its own, such as a btrfs subvolume.
TrashFailure otherDeviceFailure(int parent, const char* name);

// Renaming needs a writable mount; without one no Trash can take it.
bool onReadOnlyDisk(int folder);

// Whether the way to the item of `parts` passes through `place`: the place's components begin
// the item's, and `seen` (the identities of "/" and each component opened without following
// links, as openFolderNoFollow gives them) holds the place's identity at its depth. A place at
// or below the item, or not yet reached by `seen`, is `invalidPath`; a place of unknown
// identity, or another folder at its path (by identity, or by the marks `markSeen` of the folder
// opened at the place's depth where both sides know them), is `parentChanged`. A folder on
// another device with the recorded volume's lasting identity (a UUID or serial) is the place
// mounted again: with the same inode, or, where inodes do not survive a mount
// (`markSeen.lastingInodes` false), with any (its entries are checked with the scan's,
// stillAsScanned); on the same device its inode counts.
Problem passesThrough(const FolderPlace& place, const std::vector<std::string>& parts,
                      const std::vector<FileIdentity>& seen, const FolderMark& markSeen);

// Whether the folders on the way below the place (`seen` from the place's depth + 1 on) and
// the item (`item`, as it stands now) are still the ones the scan saw; `changedSinceScan` if not,
// and also where the scan's record of one is not known. `subvolumes`: for each folder below the
// place on the way and, last, the item when it is a folder, what subvolumeMarkOf gives where it
// lies on another device than the folder above it (the top of a btrfs subvolume, whose inode is
// that of every other subvolume's top), else 0; missing ones count as 0. `entries`, on a file
// system whose inodes do not survive a mount: the entries ids (entriesFolderIdOf) of the place,
// each folder below it on the way and, last, the item when it is a folder; these stand in for
// the inodes.
Problem stillAsScanned(const TrashRequest::Scanned& scanned, std::size_t placeDepth,
                       const std::vector<FileIdentity>& seen, const struct stat& item,
                       const std::vector<std::uint64_t>& subvolumes,
                       const std::vector<std::uint32_t>* entries = nullptr);

} // namespace tarvenik::trash
