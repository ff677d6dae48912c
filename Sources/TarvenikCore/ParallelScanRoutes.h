#pragma once

// Excluded paths in the parallel walk. Files get no path, and folders one only on the way
// to an excluded path: a folder keeps its full path when some excluded path lies below it,
// and a subfolder's path is built from its parent's only then.

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ParallelScanFolders.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tarvenik::parallel_scan {

class ExclusionRoutes {
public:
    // `rootPath`: the walked path, as the excluded paths are written.
    ExclusionRoutes(const PathSet& excluding, std::string_view rootPath) : excluding_(excluding) {
        if (excluding_.empty())
            return;
        for (const std::string& excluded : excluding_)
            for (std::size_t i = 0; i < excluded.size(); ++i)
                if (excluded[i] == '/')
                    routes_.insert(excluded.substr(0, i));
        std::string_view trimmed = rootPath;
        if (!trimmed.empty() && trimmed.back() == '/')
            trimmed.remove_suffix(1);
        rootIsRoute_ = routes_.count(std::string(trimmed)) != 0;
    }

    // The path the root keeps (none when no excluded path lies below it).
    std::unique_ptr<std::string> rootPath(const std::string& rootPath) const {
        return rootIsRoute_ ? std::make_unique<std::string>(rootPath) : nullptr;
    }

    // For the subfolder `name` of `parent`: true when it is excluded; else `path` is the path
    // it keeps (none when it needs none).
    bool excludes(const Folder* parent, std::string_view name, std::unique_ptr<std::string>& path) const {
        if (!parent->path)
            return false;
        std::string full = childPath(*parent->path, name);
        if (excluding_.count(full))
            return true;
        if (routes_.count(full))
            path = std::make_unique<std::string>(std::move(full));
        return false;
    }

private:
    const PathSet& excluding_;
    std::unordered_set<std::string> routes_;
    bool rootIsRoute_ = false;
};

} // namespace tarvenik::parallel_scan
