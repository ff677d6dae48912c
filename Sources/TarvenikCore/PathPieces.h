#pragma once

// Splitting a path into its components, for code that reasons about paths as text.

#include <string_view>
#include <vector>

namespace tarvenik {

// The components of `path` between its slashes; empty ones (leading, doubled or trailing
// "/") are left out. The views point into `path`.
inline std::vector<std::string_view> pathPieces(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos)
            slash = path.size();
        if (slash > pos)
            out.push_back(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return out;
}

} // namespace tarvenik
