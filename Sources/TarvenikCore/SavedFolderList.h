#pragma once

// The folders the user keeps on the home screen, stored as a list of path texts. Every path
// is put into one normal form before it is compared or added, so that two spellings of the
// same folder never appear twice. No state; standardising a path may consult the file system
// (to resolve ".." against the real parent).

#include "TarvenikCore/Platform/AppPaths.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvenik {

class SavedFolderList {
public:
    SavedFolderList() = delete;

    // Expands a leading "~" or "~user", drops empty and "." components, resolves ".." in an
    // absolute path against the real parent (symbolic links on the way resolved for that),
    // then removes every trailing "/". The empty path gives "/". Unlike the platform this
    // was modelled on, no "/private" prefix is stripped: that alias does not exist here.
    static std::string normalized(std::string_view path, const std::string& homeFolder = paths::homeFolder());

    // The current list in normal form (not deduplicated), followed by each new path whose
    // normal form is not present yet (canonically equivalent texts are equal).
    static std::vector<std::string> adding(const std::vector<std::string>& paths,
                                           const std::vector<std::string>& list,
                                           const std::string& homeFolder = paths::homeFolder());

    // The entries of `list`, exactly as stored, whose normal form differs from `path`'s.
    static std::vector<std::string> removing(std::string_view path, const std::vector<std::string>& list,
                                             const std::string& homeFolder = paths::homeFolder());
};

} // namespace tarvenik
