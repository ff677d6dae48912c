/*
 * Decides which mounts a user should see as volumes and gathers capacity, label and removability
 * for each. The mount table is first reduced to one entry per visible file system; each survivor
 * is then filled in through the probes, which are passed in as functions so that the selection
 * itself does not touch the system. The probes built here read statvfs, /sys and
 * /dev/disk/by-label. What can't be found out stays unset rather than guessed. A separate part
 * reads the system's name from os-release.
 */
#include "TarvenikCore/Platform/VolumeList.h"

#include "TarvenikCore/Platform/AtomicFile.h"
#include "TarvenikCore/Platform/Hex.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace tarvenik::volumes {
namespace {

constexpr std::string_view pseudoTypes[] = {
    "proc",       "sysfs",    "tmpfs",    "devtmpfs",  "devpts",          "cgroup",      "cgroup2",
    "overlay",    "squashfs", "mqueue",   "hugetlbfs", "debugfs",         "tracefs",     "securityfs",
    "pstore",     "bpf",      "configfs", "fusectl",   "autofs",          "binfmt_misc", "efivarfs",
    "rpc_pipefs", "nsfs",     "ramfs",    "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs",
    "aufs",       "shiftfs",  "erofs",    "nfsd",      "devfs",
};

constexpr std::string_view networkTypes[] = {
    "nfs",        "nfs4",        "cifs",   "smb3",      "smbfs",  "ncpfs",     "afs",
    "9p",         "ceph",        "lustre", "gpfs",      "beegfs", "glusterfs", "fuse.glusterfs",
    "fuse.sshfs", "fuse.rclone", "davfs",  "fuse.s3fs",
};

template <std::size_t N> bool among(const std::string_view (&list)[N], std::string_view value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// `path` is `prefix` or lies below it.
bool within(std::string_view path, std::string_view prefix) {
    // The character after the prefix must be a slash, so "/devel" is not within "/dev". A path
    // shorter than the prefix fails the comparison first.
    return path.substr(0, prefix.size()) == prefix &&
           (path.size() == prefix.size() || path[prefix.size()] == '/');
}

std::optional<std::string> resolved(const std::string& path) {
    // With a null buffer realpath allocates the result itself, hence the free below. A missing
    // path or a broken link gives no value.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::nullopt;
    std::string out(real);
    std::free(real);
    return out;
}

// lstat does not follow a final link, so a dangling link counts as existing. Any error counts as
// absent.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// A folder that can't be opened gives the same empty list as an empty one. The order is whatever
// readdir delivers.
std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// `device` is a resolved /sys/devices/… block device folder.
std::optional<bool> removableDevice(const std::string& device, int depth) {
    // Stacked devices recurse through their slaves; this bound ends the walk after levels 0 to 4
    // with "unknown".
    if (depth > 4)
        return std::nullopt;
    // This looks at the path itself, so it works only on a resolved path, where the bus shows up
    // as a folder such as usb1.
    if (device.find("/usb") != std::string::npos)
        return true; // USB disks often call themselves fixed
    // The slaves and removable entries read below are taken from the whole disk: for …/sda/sda1,
    // which has a partition file, that is …/sda.
    std::string disk = exists(device + "/partition") ? parentOf(device) : device;
    // A device-mapper or md device is as removable as the disks under it.
    std::vector<std::string> slaves = folderNames(disk + "/slaves");
    if (!slaves.empty()) {
        // One removable disk settles the answer as true. Otherwise it is false if at least one
        // disk is known to be fixed, and stays empty when none could be judged.
        std::optional<bool> answer;
        for (const std::string& slave : slaves) {
            std::optional<std::string> path = resolved(disk + "/slaves/" + slave);
            std::optional<bool> removable = path ? removableDevice(*path, depth + 1) : std::nullopt;
            if (removable == true)
                return true;
            if (removable)
                answer = false;
        }
        return answer;
    }
    std::string text;
    if (readRegularFile(disk + "/removable", text, 16))
        return std::nullopt;
    if (!text.empty() && text[0] == '1')
        return true;
    if (!text.empty() && text[0] == '0')
        return false;
    return std::nullopt;
}

// Multiplies a block count by the block size and stops at the largest int64 instead of wrapping:
// 1000 blocks of 4096 give 4096000.
std::int64_t bytes(unsigned long long count, unsigned long long unit) {
    unsigned long long product = 0;
    if (__builtin_mul_overflow(count, unit, &product) ||
        product > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(product);
}

std::optional<VolumeCapacity> capacityWithin(const std::string& path, std::chrono::milliseconds timeout) {
    // A dead network server can block statvfs for minutes: ask on a thread of its own and stop
    // waiting after `timeout` (the thread ends by itself when the call returns).
    struct Pending {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<VolumeCapacity> result;
    };
    // Shared ownership keeps the mutex and result alive for the detached thread after a caller
    // that timed out has returned. The path is captured by copy for the same reason.
    auto pending = std::make_shared<Pending>();
    try {
        std::thread([pending, path] {
            // The blocking call runs before the lock is taken. With the mutex held, the caller
            // could not get it back to return when the timeout passes.
            std::optional<VolumeCapacity> result = readCapacity(path);
            std::lock_guard lock(pending->mutex);
            pending->result = result;
            pending->finished = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started. The capacity is then unknown; asking on this thread instead
        // could block without limit.
        return std::nullopt;
    }
    std::unique_lock lock(pending->mutex);
    // The predicate covers a thread that finished before the wait began, as well as spurious
    // wake-ups.
    if (!pending->done.wait_for(lock, timeout, [&] { return pending->finished; }))
        return std::nullopt;
    return pending->result;
}

} // namespace

bool isNetworkFileSystem(std::string_view fsType) {
    return among(networkTypes, fsType);
}

// The order matters: a squashfs image mounted from /dev/loop0 has a /dev/ source but must count as
// pseudo. zfs is named explicitly because its source is a dataset name, not a device path.
MountClass classify(const MountEntry& entry) {
    if (among(pseudoTypes, entry.fsType))
        return MountClass::pseudo;
    if (isNetworkFileSystem(entry.fsType))
        return MountClass::network;
    if (entry.source.rfind("/dev/", 0) == 0 || entry.fsType == "zfs")
        return MountClass::blockDevice;
    return MountClass::other;
}

bool isSystemMountPoint(std::string_view mountPoint) {
    static constexpr std::string_view systemPlaces[] = {
        "/proc",
        "/sys",
        "/dev",
        "/boot",
        "/efi",
        "/snap",
        "/var/lib/snapd",
        "/var/snap",
        "/var/lib/docker",
        "/var/lib/containers",
        "/var/lib/kubelet",
        "/var/lib/lxd",
        "/var/lib/flatpak",
    };
    for (std::string_view place : systemPlaces)
        if (within(mountPoint, place))
            return true;
    // /run holds the system's runtime state; removable media are mounted below /run/media.
    return within(mountPoint, "/run") && !within(mountPoint, "/run/media");
}

std::vector<const MountEntry*> visibleMounts(const std::vector<MountEntry>& entries) {
    // The last mount on a place hides the earlier ones there.
    std::unordered_map<std::string, std::size_t> topmost;
    // Later indexes overwrite earlier ones, so entries must be in mount order. This runs before
    // any filtering, so a pseudo file system mounted over a disk hides the disk as well.
    for (std::size_t i = 0; i < entries.size(); ++i)
        topmost[entries[i].mountPoint] = i;

    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MountEntry& entry = entries[i];
        if (topmost[entry.mountPoint] != i)
            continue;
        MountClass kind = classify(entry);
        // "/" is shown whatever its type, so an overlay root inside a container still appears.
        bool shown =
            entry.mountPoint == "/" || ((kind == MountClass::blockDevice || kind == MountClass::network) &&
                                        !isSystemMountPoint(entry.mountPoint));
        if (shown)
            candidates.push_back(i);
    }

    // One entry per file system: bind mounts and further mounts of it show the same space.
    auto rank = [&](std::size_t i) {
        const MountEntry& entry = entries[i];
        // Lower is better: the root mount, then a mount of the whole file system, then one that
        // shows just a folder of it.
        return entry.mountPoint == "/" ? 0 : entry.root == "/" ? 1 : 2;
    };
    std::map<std::pair<unsigned, unsigned>, std::size_t> chosen;
    for (std::size_t i : candidates) {
        auto key = std::make_pair(entries[i].major, entries[i].minor);
        auto [it, inserted] = chosen.emplace(key, i);
        // The strict comparison keeps the earlier mount on a tie. If a bind mount of a subfolder
        // (rank 2) comes first and the whole file system (rank 1) later, the later one replaces
        // it.
        if (!inserted && rank(i) < rank(it->second))
            it->second = i;
    }
    std::vector<const MountEntry*> out;
    // Going through the candidates again keeps the mount order, which the map, sorted by device
    // number, would lose. The pointers refer to entries and hold only while that vector is alive
    // and unchanged.
    for (std::size_t i : candidates)
        if (chosen[std::make_pair(entries[i].major, entries[i].minor)] == i)
            out.push_back(&entries[i]);
    return out;
}

std::vector<VolumeValues> listVolumes(const std::vector<MountEntry>& entries, const VolumeProbes& probes) {
    std::vector<VolumeValues> out;
    for (const MountEntry* entry : visibleMounts(entries)) {
        MountClass kind = classify(*entry);
        bool network = kind == MountClass::network;
        // Major 0 belongs to file systems without a block device of their own, so looking up a
        // label or a disk by that number would find nothing useful.
        bool device = kind == MountClass::blockDevice && entry->major != 0; // 0: an anonymous device
        VolumeValues values;
        values.path = entry->mountPoint;
        // A probe may be an empty function; its values then stay unset. The network flag lets the
        // capacity probe limit its wait.
        if (probes.capacity) {
            if (std::optional<VolumeCapacity> capacity = probes.capacity(entry->mountPoint, network)) {
                values.totalCapacity = capacity->total;
                values.availableCapacity = capacity->available;
                values.freeCapacity = capacity->free;
            }
        }
        if (device && probes.label)
            values.name = probes.label(entry->major, entry->minor);
        values.isBrowsable = true;
        values.isRootFileSystem = entry->mountPoint == "/";
        if (network) {
            values.isInternal = false;
        } else {
            // The probe's answer comes before the rule for "/", so a system started from a USB
            // disk is reported as external. With no answer, a mount other than "/" keeps
            // isInternal unset.
            std::optional<bool> removable =
                device && probes.isRemovable ? probes.isRemovable(entry->major, entry->minor) : std::nullopt;
            if (removable)
                values.isInternal = !*removable;
            else if (entry->mountPoint == "/")
                values.isInternal = true; // the startup disk, also inside a container
        }
        out.push_back(std::move(values));
    }
    return out;
}

std::optional<VolumeCapacity> readCapacity(const std::string& path) {
    struct statvfs st;
    int rc;
    do
        rc = ::statvfs(path.c_str(), &st);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return std::nullopt;
    // The block counts are in units of f_frsize; f_bsize stands in when that is reported as 0.
    unsigned long long unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    VolumeCapacity capacity;
    capacity.total = bytes(st.f_blocks, unit);
    // f_bavail is what an unprivileged user may still use, while f_bfree also counts blocks
    // reserved for root, so available can be less than free.
    capacity.available = bytes(st.f_bavail, unit);
    capacity.free = bytes(st.f_bfree, unit);
    return capacity;
}

std::string decodeUdevName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Turns "My\x20Disk" into "My Disk". Each escape yields one byte, so a UTF-8 letter is put
        // together from several, as in "\xc3\xa9". An incomplete or malformed escape is copied as
        // it stands.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            int high = hexValue(name[i + 2]);
            int low = hexValue(name[i + 3]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                // Together with the loop's own step this passes the four characters of the escape.
                i += 3;
                continue;
            }
        }
        out.push_back(name[i]);
    }
    return out;
}

VolumeProbes systemProbes(std::chrono::milliseconds networkTimeout, const std::string& systemRoot) {
    VolumeProbes probes;
    // The lambdas capture by value because the returned probes outlive this call's arguments.
    probes.capacity = [networkTimeout](const std::string& mountPoint, bool network) {
        return network ? capacityWithin(mountPoint, networkTimeout) : readCapacity(mountPoint);
    };
    probes.isRemovable = [systemRoot](unsigned major, unsigned minor) -> std::optional<bool> {
        // Entries here are links named by device number, such as 8:1; resolving one gives the
        // /sys/devices path that removableDevice needs.
        std::optional<std::string> device =
            resolved(systemRoot + "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor));
        return device ? removableDevice(*device, 0) : std::nullopt;
    };
    probes.label = [systemRoot](unsigned major, unsigned minor) -> std::optional<std::string> {
        const std::string folder = systemRoot + "/dev/disk/by-label";
        for (const std::string& name : folderNames(folder)) {
            struct stat st;
            // stat follows the link to the device node, whose st_rdev is the number to match. The
            // link's own name is the label, in udev's escaped form.
            if (::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
                st.st_rdev == makedev(major, minor))
                return decodeUdevName(name);
        }
        return std::nullopt;
    };
    return probes;
}

std::optional<std::string> osReleaseName(std::string_view text) {
    std::optional<std::string> found;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline empties the text, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        // The key must start the line, so PRETTY_NAME= and a commented-out NAME= are passed over.
        if (!line.starts_with("NAME="))
            continue;
        line.remove_prefix(5);
        // A value is written as in a shell: quoted in "…" or '…', or bare with backslash escapes.
        std::string value;
        char quote = 0;
        if (!line.empty() && (line.front() == '"' || line.front() == '\'')) {
            quote = line.front();
            line.remove_prefix(1);
            if (!line.empty() && line.back() == quote)
                line.remove_suffix(1);
        }
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A backslash gives way to the character after it, so \" inside double quotes yields a
            // quote. In single quotes, or as the last character, the backslash itself is kept.
            if (line[i] == '\\' && quote != '\'' && i + 1 < line.size())
                ++i;
            value.push_back(line[i]);
        }
        found = std::move(value); // the last assignment holds, as in a shell
    }
    // An empty value counts as no name, even when an earlier line had set one.
    if (found && found->empty())
        return std::nullopt;
    return found;
}

std::optional<std::string> readOperatingSystemName(const std::string& systemRoot) {
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(systemRoot + file, std::ios::binary);
        if (!in)
            continue;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.size() > 65536)
            text.resize(65536);
        // The first file that opens decides: if it has no NAME, the result is empty and the second
        // file is not tried.
        return osReleaseName(text);
    }
    return std::nullopt;
}

} // namespace tarvenik::volumes
