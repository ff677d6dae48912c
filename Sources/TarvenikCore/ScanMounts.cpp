#include "TarvenikCore/ScanMounts.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace tarvenik::scan_mounts {
namespace {

using mount_paths::isWithin;
using mount_paths::joined;
using mount_paths::relativeTo;

std::size_t depthOf(std::string_view path) {
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
}

std::string withoutTrailingSlash(std::string_view path) {
    if (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

} // namespace

std::vector<std::string> placesLeftOut(const std::vector<MountEntry>& entries,
                                       std::string_view realRootText) {
    const std::string realRoot = withoutTrailingSlash(realRootText);
    // Of mounts stacked on one place only the last is seen.
    std::unordered_map<std::string_view, std::size_t> topmost;
    for (std::size_t i = 0; i < entries.size(); ++i)
        topmost[entries[i].mountPoint] = i;
    auto seen = [&](std::size_t i) { return topmost[entries[i].mountPoint] == i; };

    // The mount the walked folder lies on, and the mounts below it, shallowest first.
    const MountEntry* base = nullptr;
    std::vector<std::size_t> below;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!seen(i))
            continue;
        const std::string& place = entries[i].mountPoint;
        if (isWithin(realRoot, place) && (!base || place.size() > base->mountPoint.size()))
            base = &entries[i];
        else if (place != realRoot && isWithin(place, realRoot))
            below.push_back(i);
    }
    std::stable_sort(below.begin(), below.end(), [&](std::size_t a, std::size_t b) {
        return depthOf(entries[a].mountPoint) < depthOf(entries[b].mountPoint);
    });

    // Subtrees of the base's file system that the walk enters, with the places that show them.
    struct Covered {
        std::string subtree;
        std::string place;
    };
    std::vector<Covered> covered;
    if (base)
        covered.push_back({joined(base->root, relativeTo(realRoot, base->mountPoint)), realRoot});
    std::vector<std::string> leftOut;
    for (std::size_t i : below) {
        const MountEntry& mount = entries[i];
        bool reached = std::none_of(leftOut.begin(), leftOut.end(), [&](const std::string& place) {
            return isWithin(mount.mountPoint, place);
        });
        if (!reached || !base || mount.major != base->major || mount.minor != base->minor) {
            leftOut.push_back(mount.mountPoint);
            continue;
        }
        bool enter = true;
        bool overItself = false;
        for (const Covered& walked : covered) {
            if (isWithin(mount.root, walked.subtree)) {
                // Covered already: a second view of it, unless it is mounted just where the
                // walk meets that subtree anyway (a nested subvolume mounted in its place).
                overItself = rebased(mount.root, walked.subtree, walked.place) == mount.mountPoint;
                enter = overItself;
                break;
            }
            // A view around a walked subtree (the top of a btrfs volume, a folder of
            // snapshots of the walked subvolume) shows it again beside other things.
            if (isWithin(walked.subtree, mount.root)) {
                enter = false;
                break;
            }
        }
        if (!enter)
            leftOut.push_back(mount.mountPoint);
        else if (!overItself)
            covered.push_back({mount.root, mount.mountPoint});
    }
    return leftOut;
}

std::string realScanPath(std::string_view pathText) {
    std::string path = withoutTrailingSlash(pathText);
    if (path.empty() || path == "/")
        return path;
    std::size_t slash = path.rfind('/');
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string_view name =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    // A last component that is not a name is no link either: resolve all of it.
    const bool whole = name.empty() || name == "." || name == "..";
    std::unique_ptr<char, decltype(&std::free)> real(::realpath((whole ? path : parent).c_str(), nullptr),
                                                     &std::free);
    if (!real)
        return path;
    return whole ? std::string(real.get()) : joined(real.get(), name);
}

std::string rebased(std::string_view path, std::string_view from, std::string_view to) {
    return joined(to, relativeTo(path, from));
}

} // namespace tarvenik::scan_mounts
