#pragma once

// The mounted volumes a user sees, from the mount table: real block devices and network file
// systems; pseudo file systems, system-internal mounts, stacked and bind-mount duplicates
// dropped. The choice is a pure function of the table and a few injected system lookups.

#include "TarvenikCore/Platform/MountTable.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik {

// statvfs in bytes. `free` counts reserved blocks too (total − free is the space in use).
struct VolumeCapacity {
    std::int64_t total = 0;
    std::int64_t available = 0;
    std::int64_t free = 0;
    bool operator==(const VolumeCapacity&) const = default;
};

// The resource values of one volume; a value the system does not give is none.
struct VolumeValues {
    std::string path;                         // mount point, raw bytes
    std::optional<std::string> name;          // the file system's label, raw bytes
    std::optional<std::string> localizedName; // none on this platform
    std::optional<std::int64_t> totalCapacity;
    std::optional<std::int64_t> availableCapacity;
    std::optional<std::int64_t> freeCapacity;
    std::optional<bool> isBrowsable;
    std::optional<bool> isRootFileSystem;
    std::optional<bool> isInternal;
    bool operator==(const VolumeValues&) const = default;
};

// The system lookups behind the values; tests replace them. A lookup that has no answer gives none.
struct VolumeProbes {
    // Capacity of the file system mounted at `mountPoint`. `network`: it may hang, bound the wait.
    std::function<std::optional<VolumeCapacity>(const std::string& mountPoint, bool network)> capacity;
    // Whether the block device (or the disk of the partition) is removable or on an external bus.
    std::function<std::optional<bool>(unsigned major, unsigned minor)> isRemovable;
    // The file-system label of the block device.
    std::function<std::optional<std::string>(unsigned major, unsigned minor)> label;
};

namespace volumes {

enum class MountClass { pseudo, blockDevice, network, other };
MountClass classify(const MountEntry& entry);
bool isNetworkFileSystem(std::string_view fsType);
// Mount points the system keeps for itself (/proc, /sys, /dev, /run except /run/media, /boot,
// /efi, snap and container stores): never shown, like a hidden volume.
bool isSystemMountPoint(std::string_view mountPoint);

// The volumes a user sees, in table order: the mount at "/" always (whatever its type), and
// block-device and network mounts outside system mount points; of mounts stacked on one
// place the topmost, and of mounts of one file system (same device number) one — the one at
// "/", else the first that mounts the file system's root, else the first.
std::vector<const MountEntry*> visibleMounts(const std::vector<MountEntry>& entries);
// visibleMounts() with their values looked up.
std::vector<VolumeValues> listVolumes(const std::vector<MountEntry>& entries, const VolumeProbes& probes);

// The lookups of this system: statvfs (network mounts give up after `networkTimeout`),
// /sys/dev/block (removable, or attached over USB, for the disk of a partition and the disks
// under a device-mapper device), /dev/disk/by-label. `systemRoot` prefixes /sys and /dev (tests).
VolumeProbes systemProbes(std::chrono::milliseconds networkTimeout = std::chrono::milliseconds(1500),
                          const std::string& systemRoot = {});
std::optional<VolumeCapacity> readCapacity(const std::string& path);
// Undoes udev's \xHH escapes in /dev/disk/by-label names.
std::string decodeUdevName(std::string_view name);

// The NAME field of an os-release file's text (quotes and backslash escapes undone); none when
// absent or empty.
std::optional<std::string> osReleaseName(std::string_view text);
// The operating system's NAME from `systemRoot`/etc/os-release, else /usr/lib/os-release.
std::optional<std::string> readOperatingSystemName(const std::string& systemRoot = {});

} // namespace volumes
} // namespace tarvenik
