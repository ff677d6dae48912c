#include "TarvenikCore/Platform/TrashLimits.h"

#include "TarvenikCore/Platform/MountTable.h"
#include "TarvenikCore/Platform/Trash.h"
#include "TarvenikCore/Platform/TrashSupport.h"

#include <algorithm>
#include <cstdlib>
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

} // namespace

TrashLimits FreedesktopTrash::limits(const std::string& scanRoot) {
    const MountTable table = mounts_();
    std::vector<std::string> trashFolders{homeTrash_};
    if (char* real = ::realpath(homeTrash_.c_str(), nullptr)) {
        trashFolders.emplace_back(real);
        std::free(real);
    }
    const std::string uidName = uidText();
    for (const std::string& mount : table.mountPoints()) {
        trashFolders.push_back(childPath(childPath(mount, ".Trash"), uidName));
        trashFolders.push_back(childPath(mount, ".Trash-" + uidName));
    }
    // A scan root behind a link names everything by the path it was given.
    const std::string given = normalized(scanRoot);
    char* resolved = given.empty() ? nullptr : ::realpath(given.c_str(), nullptr);
    const std::string real = resolved ? resolved : "";
    std::free(resolved);
    if (real.empty() || real == given)
        return TrashLimits(table, std::move(trashFolders));
    return TrashLimits(table, std::move(trashFolders), given, real);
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

TrashFailure TrashLimits::refusal(std::string_view asked) const {
    if (asked.empty() || asked.front() != '/')
        return TrashFailure::none;
    std::string rebased;
    if (!givenRoot_.empty() && mount_paths::isWithin(asked, givenRoot_)) {
        // The given root is never "/", which has no link to lie behind.
        rebased = realRoot_ == "/" ? std::string() : realRoot_;
        rebased.append(asked.substr(givenRoot_.size()));
        if (rebased.empty())
            rebased = "/";
    }
    const std::string_view path = rebased.empty() ? asked : std::string_view(rebased);

    // The path itself and each folder above it, by name and by the place it shows.
    if (atOrBelowAny(path, [&](std::string_view folder) {
            return std::binary_search(trashFolders_.begin(), trashFolders_.end(), folder);
        }))
        return TrashFailure::inTrash;
    if (std::optional<FileSystemPlace> place = mounts_.placeOf(path);
        place && atOrBelowAny(place->path, [&](std::string_view folder) {
            return std::binary_search(trashPlaces_.begin(), trashPlaces_.end(),
                                      PlaceOrder::Key{place->major, place->minor, folder}, PlaceOrder{});
        }))
        return TrashFailure::inTrash;
    return mounts_.hasMountBelow(path) ? TrashFailure::mountInside : TrashFailure::none;
}

} // namespace tarvenik
