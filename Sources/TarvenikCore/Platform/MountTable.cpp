/*
 * Parses the kernel's mountinfo text into entries and answers questions about paths from them.
 * MountTable goes from read through parse and parseLine to decodeField, or makes up a table from
 * bare mount points. MountPlaces then works out which mounts are visible and keeps sorted lists
 * that its queries search. Its central step turns a path into a device and a path inside that file
 * system, so that two paths showing one folder through bind mounts can be compared. The position
 * of an entry in the table carries meaning throughout: it decides between mounts that would
 * otherwise tie.
 */
#include "TarvenikCore/Platform/MountTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <functional>
#include <unordered_map>

namespace tarvenik {

namespace {

// Splits at runs of spaces (mountinfo separates fields by one space; escapes keep spaces
// inside fields out of the way).
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        if (pos >= line.size())
            break;
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos)
            end = line.size();
        out.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

// The whole text has to be the number: "12x" fails because from_chars stops before the end, and an
// empty text fails at once.
template <typename Number> bool parseNumber(std::string_view text, Number& out) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// One "/" between components and none at the end ("/" stays).
std::string canonicalPath(std::string_view path) {
    // Text only, with no look at the disk: "a//b/" becomes "/a/b". Equal places must be spelled
    // equally, because fromMountPoints compares them as strings.
    std::string out;
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > pos) {
            out.push_back('/');
            out.append(path.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return out.empty() ? std::string("/") : out;
}

} // namespace

namespace mount_paths {

// A prefix counts only at a component border: "/media/ab" is not within "/media/a", as the
// character after the prefix is "b". The root needs its own case because its prefix already ends
// in the slash.
bool isWithin(std::string_view path, std::string_view prefix) {
    if (prefix == "/")
        return path.starts_with('/');
    return path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

// Requires isWithin(path, prefix). "/a/b" relative to "/a" skips 2+1 characters and gives "b";
// relative to "/" it skips 1 and gives "a/b". The result is a view into `path` and lives no longer
// than its text.
std::string_view relativeTo(std::string_view path, std::string_view prefix) {
    if (path.size() == prefix.size())
        return {};
    return path.substr(prefix == "/" ? 1 : prefix.size() + 1);
}

// Undoes relativeTo: "/a" and "b" give "/a/b", "/" and "b" give "/b". An empty relative part
// returns the base unchanged, without a trailing slash.
std::string joined(std::string_view base, std::string_view relative) {
    std::string out(base);
    if (relative.empty())
        return out;
    if (out.empty() || out.back() != '/')
        out.push_back('/');
    out.append(relative);
    return out;
}

} // namespace mount_paths

using mount_paths::joined;
using mount_paths::relativeTo;

// Turns the octal escapes of mountinfo back into bytes: "\040" is 0*64 + 4*8 + 0 = 32, a space. A
// backslash without three octal digits behind it, or with a value above 255 such as "\777" (511),
// stays as written. This must run after the line is split, or a decoded space would cut a field in
// two.
std::string MountTable::decodeField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (value <= 0xFF) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::optional<MountEntry> MountTable::parseLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::vector<std::string_view> fields = splitFields(line);
    // id, parent, major:minor, root, mount point, options, [optional…], "-", type, source, super options
    if (fields.size() < 10)
        return std::nullopt;
    MountEntry entry;
    if (!parseNumber(fields[0], entry.mountId) || !parseNumber(fields[1], entry.parentId))
        return std::nullopt;
    std::string_view device = fields[2];
    std::size_t colon = device.find(':');
    if (colon == std::string_view::npos || !parseNumber(device.substr(0, colon), entry.major) ||
        !parseNumber(device.substr(colon + 1), entry.minor))
        return std::nullopt;
    entry.root = decodeField(fields[3]);
    entry.mountPoint = decodeField(fields[4]);
    entry.mountOptions = decodeField(fields[5]);
    std::size_t i = 6;
    // The search starts behind the six fixed fields, as the number of optional ones varies from
    // none upwards and only the "-" marks their end.
    while (i < fields.size() && fields[i] != "-")
        entry.optionalFields.push_back(decodeField(fields[i++]));
    // The separator, then exactly three fields.
    if (i >= fields.size() || fields.size() - i - 1 != 3)
        return std::nullopt;
    entry.fsType = decodeField(fields[i + 1]);
    entry.source = decodeField(fields[i + 2]);
    entry.superOptions = decodeField(fields[i + 3]);
    return entry;
}

// Lines that do not parse are skipped and the others keep their order, which MountPlaces relies on
// when it ranks mounts by position. A last line without a newline is read too.
MountTable MountTable::parse(std::string_view text) {
    std::vector<MountEntry> entries;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (auto entry = parseLine(text.substr(pos, end - pos)))
            entries.push_back(std::move(*entry));
        pos = end + 1;
    }
    return MountTable(std::move(entries));
}

std::optional<MountTable> MountTable::read(const std::string& file) {
    // procfs reports a size of 0: read until the end instead of trusting fstat.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt the read, which is simply repeated. On any other error the text
        // read so far is dropped, since half a table would hide mounts without a sign of it.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return parse(text);
}

// Builds a table from paths alone, giving each mount its own id and minor number, so no two places
// pass for the same file system. Ids start at 1, which leaves 0 free as a parent id that matches
// no entry.
MountTable MountTable::fromMountPoints(const std::vector<std::string>& mountPoints) {
    std::vector<std::string> places;
    for (const std::string& place : mountPoints)
        places.push_back(canonicalPath(place));
    std::vector<MountEntry> entries(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        MountEntry& entry = entries[i];
        entry.mountId = static_cast<int>(i) + 1;
        entry.minor = static_cast<unsigned>(i) + 1;
        entry.root = "/";
        entry.mountPoint = places[i];
        entry.fsType = "none";
        entry.source = "none";
        // The deepest place above it, or an earlier mount at its own place; at one place the
        // later mount lies over the earlier.
        std::size_t best = places.size();
        for (std::size_t j = 0; j < places.size(); ++j) {
            // For "/", "/a", "/a" the third entry gets the second as parent and the second gets
            // "/". At an equal place only earlier entries qualify, otherwise the two would be each
            // other's parent.
            const bool under = places[j] == places[i] ? j < i : mount_paths::isWithin(places[i], places[j]);
            // The longest place wins; among equal ones the later does, so a mount at "/a/b" sits
            // on the topmost of two mounts at "/a".
            if (under && (best == places.size() || places[j].size() > places[best].size() ||
                          (places[j].size() == places[best].size() && j > best)))
                best = j;
        }
        entry.parentId = best == places.size() ? 0 : static_cast<int>(best) + 1;
    }
    return MountTable(std::move(entries));
}

std::vector<std::string> MountTable::mountPoints() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const MountEntry& entry : entries_)
        out.push_back(entry.mountPoint);
    return out;
}

MountPlaces::MountPlaces(const std::vector<MountEntry>& entries) : entries_(entries) {
    const std::size_t count = entries_.size();
    std::unordered_map<int, std::size_t> byId;
    for (std::size_t i = 0; i < count; ++i)
        byId[entries_[i].mountId] = i;
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> parent(count, none);
    // A parent id that is not in the table, or an entry naming itself, leaves the mount without a
    // parent; it is then treated as a top of the tree.
    for (std::size_t i = 0; i < count; ++i)
        if (auto it = byId.find(entries_[i].parentId); it != byId.end() && it->second != i)
            parent[i] = it->second;

    // A mount is seen when nothing is stacked on it and the mount its stack sits on is seen.
    std::vector<bool> covered(count, false);
    // A child at the very mount point of its parent lies over it, so the parent can no longer be
    // reached by that path.
    for (std::size_t i = 0; i < count; ++i)
        if (parent[i] != none && entries_[parent[i]].mountPoint == entries_[i].mountPoint)
            covered[parent[i]] = true;
    enum class Sight : unsigned char { unknown, seen, hidden };
    std::vector<Sight> sight(count, Sight::unknown);
    // Results are remembered, so each chain of parents is resolved once. Example: "/" (1), "/a" on
    // 1 (2), "/a/b" on 2 (3), "/a" on 2 (4). Mount 2 is covered and hidden, which hides 3 as well,
    // while 4 steps down its stack to 2 and is seen because 1 is.
    std::function<Sight(std::size_t, std::size_t)> see = [&](std::size_t i, std::size_t depth) {
        if (sight[i] != Sight::unknown)
            return sight[i];
        Sight result = Sight::hidden; // also for a loop in a damaged table
        // No chain without a loop is longer than the number of entries, so a greater depth proves
        // a loop and ends the recursion.
        if (!covered[i] && depth <= count) {
            std::size_t bottom = i;
            // Goes down through the mounts stacked at the same place to the lowest one; its parent
            // is the mount that has to be visible. The step limit ends a loop among them.
            for (std::size_t step = 0; step <= count && parent[bottom] != none &&
                                       entries_[parent[bottom]].mountPoint == entries_[i].mountPoint;
                 ++step)
                bottom = parent[bottom];
            result = parent[bottom] == none ? Sight::seen : see(parent[bottom], depth + 1);
        }
        sight[i] = result;
        return result;
    };
    for (std::size_t i = 0; i < count; ++i)
        if (see(i, 0) == Sight::seen)
            seen_.push_back({entries_[i].mountPoint, i});
    // The sort has to be stable: mounts at an equal mount point stay in table order, and placeOf
    // picks the last of them.
    std::stable_sort(seen_.begin(), seen_.end(),
                     [](const Seen& a, const Seen& b) { return a.mountPoint < b.mountPoint; });

    // Every mount, seen or not, is mounted on a place of the file system it sits on.
    for (std::size_t i = 0; i < count; ++i) {
        mountPoints_.push_back(entries_[i].mountPoint);
        const MountEntry* on = parent[i] == none ? nullptr : &entries_[parent[i]];
        // Records where the mount sits in terms of the file system beneath it. With root "/@home"
        // mounted at "/home", a mount at "/home/u/disk" is recorded at "/@home/u/disk" on that
        // device. Without a parent, or with one whose mount point is not above it, only the path
        // as written remains.
        if (on && mount_paths::isWithin(entries_[i].mountPoint, on->mountPoint))
            mountedOn_.push_back(
                {on->major, on->minor, joined(on->root, relativeTo(entries_[i].mountPoint, on->mountPoint))});
        else
            unplaced_.push_back(entries_[i].mountPoint);
    }
    std::sort(mountedOn_.begin(), mountedOn_.end());
    std::sort(mountPoints_.begin(), mountPoints_.end());
    std::sort(unplaced_.begin(), unplaced_.end());
}

// Works on the text of an absolute path; links and ".." are not resolved, so the caller has to
// pass a path already free of them.
std::optional<FileSystemPlace> MountPlaces::placeOf(std::string_view path) const {
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    // The deepest mount point on the way, from the path itself up to "/".
    std::size_t end = path.size();
    // For "/a/b" the prefixes tried are "/a/b", "/a" and "/", so the first hit is the deepest
    // mount. Nothing is returned when not even "/" is in the table.
    while (true) {
        const std::string_view prefix = end == 0 ? std::string_view("/") : path.substr(0, end);
        auto it = std::upper_bound(seen_.begin(), seen_.end(), prefix,
                                   [](std::string_view key, const Seen& s) { return key < s.mountPoint; });
        // upper_bound lands behind the entries with this mount point, so the one before it is the
        // last of them, if there is one.
        if (it != seen_.begin() && std::prev(it)->mountPoint == prefix) {
            const MountEntry& mount = entries_[std::prev(it)->entry];
            return FileSystemPlace{mount.major, mount.minor, joined(mount.root, relativeTo(path, prefix))};
        }
        if (end == 0)
            return std::nullopt;
        end = path.rfind('/', end - 1);
        if (end == std::string_view::npos)
            return std::nullopt;
    }
}

// Only mounts strictly below count; `path` being a mount point itself does not make the answer
// true.
bool MountPlaces::hasMountBelow(std::string_view path) const {
    if (path.empty() || path.front() != '/')
        return false;
    auto anyBelow = [](const std::vector<std::string>& sorted, const std::string& prefix) {
        // Strings sharing a prefix lie next to each other in a sorted list, so the scan can stop
        // at the first that lacks it. The size check leaves out an entry equal to the prefix, as
        // "/" is when asked about "/".
        for (auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix);
             it != sorted.end() && it->starts_with(prefix); ++it)
            if (it->size() > prefix.size())
                return true;
        return false;
    };
    // A path no mount of the table holds, and mounts whose place the table does not tell, go
    // by the path as written.
    const std::string prefix = path == "/" ? std::string("/") : std::string(path) + "/";
    std::optional<FileSystemPlace> place = placeOf(path);
    if (!place)
        return anyBelow(mountPoints_, prefix);
    if (anyBelow(unplaced_, prefix))
        return true;
    // By the place it shows: a mount on a place below that one, however it was reached.
    const FileSystemPlace key{place->major, place->minor,
                              place->path == "/" ? std::string("/") : place->path + "/"};
    // Say 8:1 is mounted whole at "/srv", its folder "/data" is bound at "/x", and a disk is
    // mounted at "/srv/data/usb". That disk is recorded at "/data/usb" on 8:1, so asking about
    // "/x", which shows "/data", gives true although no mount point starts with "/x/".
    for (auto it = std::lower_bound(mountedOn_.begin(), mountedOn_.end(), key);
         it != mountedOn_.end() && it->major == key.major && it->minor == key.minor &&
         it->path.starts_with(key.path);
         ++it)
        if (it->path.size() > key.path.size())
            return true;
    return false;
}

// Gives one common name to a place reachable by several paths. With 8:1 mounted whole at "/srv"
// and listed before a bind of its "/data" at "/x", "/x/f" becomes "/srv/data/f". A path that no
// visible mount holds comes back unchanged.
std::string MountPlaces::pathMountedWhole(std::string_view path) const {
    std::optional<FileSystemPlace> place = placeOf(path);
    if (!place)
        return std::string(path);
    // The first mount of the table that shows the place: the file system's own mount comes
    // before the bind mounts made of it, and before a later mount of a whole btrfs volume (a
    // backup tool's) that would name its subvolumes by other paths.
    std::optional<std::size_t> first;
    // `seen_` is sorted by mount point, so table order has to be recovered by comparing the entry
    // indexes. A mount whose root is not above the place cannot show it and is passed over.
    for (const Seen& seen : seen_) {
        const MountEntry& mount = entries_[seen.entry];
        if (mount.major == place->major && mount.minor == place->minor &&
            mount_paths::isWithin(place->path, mount.root) && (!first || seen.entry < *first))
            first = seen.entry;
    }
    if (!first)
        return std::string(path);
    const MountEntry& mount = entries_[*first];
    return joined(mount.mountPoint, relativeTo(place->path, mount.root));
}

} // namespace tarvenik
