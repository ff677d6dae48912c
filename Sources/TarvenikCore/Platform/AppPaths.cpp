/*
 * Finds the user's home, data and configuration folders from the environment and creates folder
 * chains on disk. The XDG variables win over defaults built on the home folder, and results are in
 * entered form, so a plain suffix can be appended. Nothing is cached: a changed environment shows
 * at the next call.
 */
#include "TarvenikCore/Platform/AppPaths.h"

#include "TarvenikCore/Platform/EnteredPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tarvenik::paths {
namespace {

// Each in its entered form (enteredPath), so every path built on it is in that form too.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // A relative or empty value counts as unset.
    if (value && *value == '/')
        return enteredPath(value);
    return fallback;
}

} // namespace

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return enteredPath(home);
    std::vector<char> buffer(16384);
    struct passwd pw;
    struct passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return enteredPath(result->pw_dir);
    return "/";
}

std::string dataFolder() {
    return envOr("XDG_DATA_HOME", enteredPath(homeFolder() + "/.local/share"));
}

std::string programFolder() { return dataFolder() + "/Tarvenik"; }

std::string configFolder() {
    return envOr("XDG_CONFIG_HOME", enteredPath(homeFolder() + "/.config"));
}

bool makeFolders(const std::string& path) {
    if (path.empty())
        return false;
    // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b".
    std::size_t pos = 1;
    while (true) {
        std::size_t slash = path.find('/', pos);
        std::string part = path.substr(0, slash);
        if (!part.empty()) {
            if (mkdir(part.c_str(), 0700) != 0) {
                // The stat() below may overwrite errno, so mkdir's error is kept first.
                int saved = errno;
                struct stat st;
                // An existing folder, or a link to one, is fine; a file in the way becomes
                // ENOTDIR.
                if (saved != EEXIST || stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                    errno = saved == EEXIST ? ENOTDIR : saved;
                    return false;
                }
            }
        }
        if (slash == std::string::npos)
            return true;
        pos = slash + 1;
    }
}

} // namespace tarvenik::paths
