/*
 * Brings folder paths to one comparable form and builds new lists from them, leaving the caller's
 * lists unchanged. Adding and removing both send the given paths and the list's entries through
 * normalized(), which expands a tilde, hands the result to paths::enteredPath and then trims
 * trailing slashes. Two normal forms count as the same folder when they are canonically equivalent
 * Unicode, even if their bytes differ.
 */
#include "TarvenikCore/SavedFolderList.h"

#include "TarvenikCore/Platform/EnteredPaths.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace tarvenik {
namespace {

// "~" and "~/rest" take `home`; "~user/rest" takes that user's home, or stays as it is when
// there is no such user.
std::string expandTilde(std::string_view path, const std::string& home) {
    if (path.empty() || path.front() != '~')
        return std::string(path);
    // For "~ann/x" the slash is at 4, so the user is the 3 bytes "ann" and the rest is "/x"; a
    // bare "~" leaves both empty and gives `home` alone.
    std::size_t slash = path.find('/');
    std::string_view user =
        path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    if (user.empty())
        return home + std::string(rest);
    // c_str() would end at the NUL and look up a shorter, different user name.
    if (user.find('\0') != std::string_view::npos)
        return std::string(path);
    std::string userName(user);
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no size.
    std::vector<char> buffer(static_cast<std::size_t>(suggested > 0 ? suggested : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user gives 0 with `found` null, so both must be checked.
    if (getpwnam_r(userName.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !entry.pw_dir)
        return std::string(path);
    // pw_dir points into `buffer`, so the text is copied before that goes.
    return std::string(entry.pw_dir) + std::string(rest);
}

// "//", "/./" and a trailing "/" go; a ".." steps up from the real place of what precedes it,
// never by the text (enteredPath). Relative paths keep their "..": there is no real parent to
// consult.
std::string standardized(std::string_view input, const std::string& home) {
    // The tilde goes first, so that with an absolute home the ".." in "~/.." has a real parent.
    return paths::enteredPath(expandTilde(input, home));
}

bool containsEqual(const std::vector<std::string>& list, const std::string& path) {
    for (const auto& entry : list)
        if (unicode::canonicallyEqual(entry, path))
            return true;
    return false;
}

} // namespace

std::string SavedFolderList::normalized(std::string_view path, const std::string& homeFolder) {
    std::string result = standardized(path, homeFolder);
    // Stopping at one character keeps the root "/".
    while (result.size() >= 2 && result.back() == '/')
        result.pop_back();
    return result.empty() ? "/" : result;
}

std::vector<std::string> SavedFolderList::adding(const std::vector<std::string>& paths,
                                                 const std::vector<std::string>& list,
                                                 const std::string& homeFolder) {
    std::vector<std::string> result;
    result.reserve(list.size() + paths.size());
    for (const auto& entry : list)
        result.push_back(normalized(entry, homeFolder));
    for (const auto& path : paths) {
        std::string candidate = normalized(path, homeFolder);
        // `result` grows as it goes, so a folder given twice in `paths` is added once.
        if (!containsEqual(result, candidate))
            result.push_back(std::move(candidate));
    }
    return result;
}

std::vector<std::string> SavedFolderList::removing(std::string_view path,
                                                   const std::vector<std::string>& list,
                                                   const std::string& homeFolder) {
    const std::string target = normalized(path, homeFolder);
    std::vector<std::string> result;
    // Only the comparison uses the normal form; every matching spelling is dropped.
    for (const auto& entry : list)
        if (!unicode::canonicallyEqual(normalized(entry, homeFolder), target))
            result.push_back(entry);
    return result;
}

} // namespace tarvenik
