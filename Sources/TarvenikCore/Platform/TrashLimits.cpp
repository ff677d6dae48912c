#include "TarvenikCore/Platform/TrashLimits.h"

#include "TarvenikCore/Platform/Trash.h"
#include "TarvenikCore/Platform/TrashSupport.h"

#include <algorithm>
#include <cstdlib>

namespace tarvenik {

using namespace trash;

TrashLimits FreedesktopTrash::limits(const std::string& scanRoot) {
    std::vector<std::string> mounts = mountPoints_();
    std::vector<std::string> trashFolders{homeTrash_};
    if (char* real = ::realpath(homeTrash_.c_str(), nullptr)) {
        trashFolders.emplace_back(real);
        std::free(real);
    }
    const std::string uidName = uidText();
    for (const std::string& mount : mounts) {
        trashFolders.push_back(childPath(childPath(mount, ".Trash"), uidName));
        trashFolders.push_back(childPath(mount, ".Trash-" + uidName));
    }
    // A scan root behind a link names everything by the path it was given: the real paths of
    // what lies below it are named that way too.
    const std::string given = normalized(scanRoot);
    char* resolved = given.empty() ? nullptr : ::realpath(given.c_str(), nullptr);
    const std::string real = resolved ? resolved : "";
    std::free(resolved);
    if (!real.empty() && real != given) {
        auto alias = [&](std::vector<std::string>& paths) {
            const std::size_t count = paths.size();
            for (std::size_t i = 0; i < count; ++i) {
                const std::string path = normalized(paths[i]);
                if (path == real || (path.size() > real.size() && path.compare(0, real.size(), real) == 0 &&
                                     (real == "/" || path[real.size()] == '/')))
                    paths.push_back(given + path.substr(real == "/" ? 0 : real.size()));
            }
        };
        alias(mounts);
        alias(trashFolders);
    }
    return TrashLimits(std::move(mounts), std::move(trashFolders));
}

TrashLimits::TrashLimits(std::vector<std::string> mountPoints, std::vector<std::string> trashFolders) {
    auto canonical = [](std::vector<std::string> paths) {
        std::vector<std::string> out;
        for (const std::string& path : paths)
            if (std::string c = normalized(path); !c.empty())
                out.push_back(std::move(c));
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    mountPoints_ = canonical(std::move(mountPoints));
    trashFolders_ = canonical(std::move(trashFolders));
}

TrashFailure TrashLimits::refusal(std::string_view path) const {
    if (path.empty() || path.front() != '/')
        return TrashFailure::none;
    // The path itself and each folder above it, as whole components.
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/')
            continue;
        if (std::binary_search(trashFolders_.begin(), trashFolders_.end(), path.substr(0, end)))
            return TrashFailure::inTrash;
    }
    const std::string prefix = path == "/" ? std::string("/") : std::string(path) + "/";
    for (auto it = std::lower_bound(mountPoints_.begin(), mountPoints_.end(), prefix);
         it != mountPoints_.end() && it->compare(0, prefix.size(), prefix) == 0; ++it)
        if (it->size() > prefix.size())
            return TrashFailure::mountInside;
    return TrashFailure::none;
}

} // namespace tarvenik
