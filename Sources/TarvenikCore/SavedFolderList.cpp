#include "TarvenikCore/SavedFolderList.h"
#include "TarvenikCore/PathPieces.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace tarvenik {
namespace {

constexpr int maxSymlinkHops = 40;

// "~" and "~/rest" take `home`; "~user/rest" takes that user's home, or stays as it is when
// there is no such user.
std::string expandTilde(std::string_view path, const std::string& home) {
    if (path.empty() || path.front() != '~')
        return std::string(path);
    std::size_t slash = path.find('/');
    std::string_view user =
        path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    if (user.empty())
        return home + std::string(rest);
    if (user.find('\0') != std::string_view::npos)
        return std::string(path);
    std::string userName(user);
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(suggested > 0 ? suggested : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwnam_r(userName.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !entry.pw_dir)
        return std::string(path);
    return std::string(entry.pw_dir) + std::string(rest);
}

// Path components without empty and "." ones.
std::vector<std::string> componentsOf(std::string_view path) {
    std::vector<std::string> out;
    for (std::string_view piece : pathPieces(path))
        if (piece != ".")
            out.emplace_back(piece);
    return out;
}

std::string joinedAbsolute(const std::vector<std::string>& components) {
    std::string out;
    for (const auto& c : components) {
        out += '/';
        out += c;
    }
    return out.empty() ? "/" : out;
}

// Resolves every symbolic link of an absolute path, so that each ".." steps to the real
// parent. None when a component does not exist (or links loop): the caller falls back to
// removing ".." by the text alone.
std::optional<std::vector<std::string>> resolvedAgainstDisk(const std::vector<std::string>& components) {
    std::vector<std::string> pending(components.rbegin(), components.rend());
    std::vector<std::string> done; // symlink-free prefix
    int hops = 0;
    while (!pending.empty()) {
        std::string c = std::move(pending.back());
        pending.pop_back();
        if (c.empty() || c == ".")
            continue;
        if (c == "..") {
            if (!done.empty())
                done.pop_back();
            continue;
        }
        done.push_back(c);
        std::string candidate = joinedAbsolute(done);
        struct stat st;
        if (lstat(candidate.c_str(), &st) != 0)
            return std::nullopt;
        if (!S_ISLNK(st.st_mode))
            continue;
        done.pop_back();
        if (++hops > maxSymlinkHops)
            return std::nullopt;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        for (;;) {
            ssize_t n = readlink(candidate.c_str(), target.data(), target.size());
            if (n < 0)
                return std::nullopt;
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2);
        }
        if (!target.empty() && target.front() == '/')
            done.clear();
        std::vector<std::string> linked = componentsOf(target);
        pending.insert(pending.end(), linked.rbegin(), linked.rend());
    }
    return done;
}

std::string standardized(std::string_view input, const std::string& home) {
    std::string path = expandTilde(input, home);
    if (path.empty())
        return path;
    const bool absolute = path.front() == '/';
    std::vector<std::string> components = componentsOf(path);
    if (!absolute) {
        // Relative paths keep their ".." components: there is no real parent to consult.
        std::string out;
        for (const auto& c : components) {
            if (!out.empty())
                out += '/';
            out += c;
        }
        return out;
    }
    bool hasParentStep = false;
    for (const auto& c : components)
        hasParentStep = hasParentStep || c == "..";
    if (!hasParentStep)
        return joinedAbsolute(components);
    if (path.find('\0') == std::string::npos)
        if (auto resolved = resolvedAgainstDisk(components))
            return joinedAbsolute(*resolved);
    std::vector<std::string> lexical;
    for (auto& c : components) {
        if (c == "..") {
            if (!lexical.empty())
                lexical.pop_back();
        } else {
            lexical.push_back(std::move(c));
        }
    }
    return joinedAbsolute(lexical);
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
    for (const auto& entry : list)
        if (!unicode::canonicallyEqual(normalized(entry, homeFolder), target))
            result.push_back(entry);
    return result;
}

} // namespace tarvenik
