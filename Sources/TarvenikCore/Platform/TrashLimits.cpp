#include "TarvenikCore/Platform/TrashLimits.h"

#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/Platform/Trash.h"
#include "TarvenikCore/Platform/TrashSupport.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>

namespace tarvenik {

using namespace trash;

namespace {

// `path`, or one of the folders above it, is in the sorted list, by whole components.
template <typename Found> bool atOrBelowAny(std::string_view path, Found found) {
    for (std::size_t end = 1; end <= path.size(); ++end)
        if ((end == path.size() || path[end] == '/') && found(path.substr(0, end)))
            return true;
    return false;
}

// Orders places and (major, minor, path) keys alike, so that looking a folder up on a row's
// paint makes no string of its own.
struct PlaceOrder {
    using Key = std::tuple<unsigned, unsigned, std::string_view>;
    static Key key(const FileSystemPlace& place) { return {place.major, place.minor, place.path}; }
    bool operator()(const FileSystemPlace& a, const Key& b) const { return key(a) < b; }
    bool operator()(const Key& a, const FileSystemPlace& b) const { return a < key(b); }
};

// The real path of `path` with every link resolved, or "" when it cannot be resolved.
std::string resolvedPath(const std::string& path) {
    char* resolved = path.empty() ? nullptr : ::realpath(path.c_str(), nullptr);
    const std::string real = resolved ? resolved : "";
    std::free(resolved);
    return real;
}

// The home Trash by its path and its real path, then what `atMountTop` names at each mount
// point's top.
std::vector<std::string>
trashFoldersOf(const std::string& homeTrash, const MountTable& table,
               const std::function<std::string(const std::string& mount)>& atMountTop,
               const std::string& uidName) {
    std::vector<std::string> folders{homeTrash};
    if (std::string real = resolvedPath(homeTrash); !real.empty())
        folders.push_back(std::move(real));
    for (const std::string& mount : table.mountPoints()) {
        folders.push_back(atMountTop(mount));
        folders.push_back(childPath(mount, ".Trash-" + uidName));
    }
    return folders;
}

} // namespace

TrashLimits FreedesktopTrash::limits(const std::string& scanRoot, const std::string& realRoot) {
    const MountTable table = mounts_();
    const std::string uidName = uidText();
    std::vector<std::string> trashFolders = trashFoldersOf(
        homeTrash_, table,
        [&](const std::string& mount) { return childPath(childPath(mount, ".Trash"), uidName); }, uidName);
    // A scan root behind a link names everything by the path it was given. Where it really
    // lies was recorded with the scan: a link made since then is not followed.
    const std::string given = normalized(scanRoot);
    const std::string real = normalized(realRoot);
    if (real.empty() || real == given)
        return TrashLimits(table, std::move(trashFolders));
    return TrashLimits(table, std::move(trashFolders), given, real);
}

std::vector<std::string> FreedesktopTrash::trashFolders() {
    // The walks keep out of the shared ".Trash" as a whole, every user's folder in it included,
    // and out of every mount that shows a Trash folder or a folder inside one.
    const MountTable table = mounts_();
    std::vector<std::string> folders = trashFoldersOf(
        homeTrash_, table, [](const std::string& mount) { return childPath(mount, ".Trash"); }, uidText());
    std::vector<std::string> mounted = trashMountPoints(table, folders);
    folders.insert(folders.end(), std::make_move_iterator(mounted.begin()),
                   std::make_move_iterator(mounted.end()));
    return folders;
}

std::vector<std::string> trashMountPoints(const MountTable& table,
                                          const std::vector<std::string>& trashFolders) {
    const MountPlaces places(table.entries());
    std::vector<FileSystemPlace> trashPlaces;
    for (const std::string& folder : trashFolders)
        if (std::optional<FileSystemPlace> place = places.placeOf(normalized(folder)))
            trashPlaces.push_back(std::move(*place));
    std::vector<std::string> out;
    for (const MountEntry& mount : table.entries())
        for (const FileSystemPlace& trash : trashPlaces)
            if (mount.major == trash.major && mount.minor == trash.minor &&
                mount_paths::isWithin(mount.root, trash.path)) {
                out.push_back(mount.mountPoint);
                break;
            }
    return out;
}

TrashLimits::TrashLimits(const std::vector<std::string>& mountPoints, std::vector<std::string> trashFolders)
    : TrashLimits(MountTable::fromMountPoints(mountPoints), std::move(trashFolders)) {}

TrashLimits::TrashLimits(const MountTable& mounts, std::vector<std::string> trashFolders,
                         std::string givenRoot, std::string realRoot)
    : mounts_(mounts.entries()), givenRoot_(normalized(givenRoot)), realRoot_(normalized(realRoot)) {
    if (givenRoot_.empty() || realRoot_.empty())
        givenRoot_.clear();
    for (const std::string& path : trashFolders) {
        std::string folder = normalized(path);
        if (folder.empty())
            continue;
        if (std::optional<FileSystemPlace> place = mounts_.placeOf(folder))
            trashPlaces_.push_back(std::move(*place));
        trashFolders_.push_back(std::move(folder));
    }
    std::sort(trashFolders_.begin(), trashFolders_.end());
    trashFolders_.erase(std::unique(trashFolders_.begin(), trashFolders_.end()), trashFolders_.end());
    std::sort(trashPlaces_.begin(), trashPlaces_.end());
    trashPlaces_.erase(std::unique(trashPlaces_.begin(), trashPlaces_.end()), trashPlaces_.end());
}

void TrashLimits::setProgramFolders(const std::vector<std::string>& folders) {
    programFolders_.clear();
    programPlaces_.clear();
    for (const std::string& path : folders) {
        std::string folder = normalized(path);
        if (folder.empty())
            continue;
        if (std::optional<FileSystemPlace> place = mounts_.placeOf(folder))
            programPlaces_.push_back(std::move(*place));
        programFolders_.push_back(std::move(folder));
    }
    std::sort(programFolders_.begin(), programFolders_.end());
    std::sort(programPlaces_.begin(), programPlaces_.end());
}

std::string TrashLimits::belowRealRoot(std::string_view asked) const {
    std::string rebased;
    if (!givenRoot_.empty() && mount_paths::isWithin(asked, givenRoot_)) {
        // The given root is never "/", which has no link to lie behind.
        rebased = realRoot_ == "/" ? std::string() : realRoot_;
        rebased.append(asked.substr(givenRoot_.size()));
        if (rebased.empty())
            rebased = "/";
    }
    return rebased;
}

std::string TrashLimits::realPath(std::string_view asked) const {
    if (asked.empty() || asked.front() != '/')
        return std::string(asked);
    const std::string rebased = belowRealRoot(asked);
    return mounts_.pathMountedWhole(rebased.empty() ? asked : std::string_view(rebased));
}

TrashFailure TrashLimits::refusal(std::string_view asked) const {
    if (asked.empty() || asked.front() != '/')
        return TrashFailure::none;
    const std::string rebased = belowRealRoot(asked);
    const std::string_view path = rebased.empty() ? asked : std::string_view(rebased);

    // The path itself and each folder above it, by name and by the place it shows.
    const std::optional<FileSystemPlace> place = mounts_.placeOf(path);
    const auto within = [&](const std::vector<std::string>& folders,
                            const std::vector<FileSystemPlace>& places) {
        if (atOrBelowAny(path, [&](std::string_view folder) {
                return std::binary_search(folders.begin(), folders.end(), folder);
            }))
            return true;
        return place && atOrBelowAny(place->path, [&](std::string_view folder) {
                   return std::binary_search(places.begin(), places.end(),
                                             PlaceOrder::Key{place->major, place->minor, folder},
                                             PlaceOrder{});
               });
    };
    if (within(trashFolders_, trashPlaces_))
        return TrashFailure::inTrash;
    if (within(programFolders_, programPlaces_))
        return TrashFailure::programData;
    return mounts_.hasMountBelow(path) ? TrashFailure::mountInside : TrashFailure::none;
}

} // namespace tarvenik
