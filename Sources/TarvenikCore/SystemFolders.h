#pragma once

// Which folders must not go to the Trash as a whole, and why. A pure function of the path
// and the home folder: it reads no setting and touches no file.

#include "TarvenikCore/UserPlaces.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvenik {

class SystemFolders {
public:
    enum class Protection {
        systemArea,         // part of the system, or inside such a part
        containsSystemArea, // the root or an ancestor of a system area
        structural,         // a standard folder that must stay; its contents may go
    };

    SystemFolders() = delete;

    // Paths compare lower-cased (canonically composed), with the system data volume's
    // prefix mapped away and trailing "/" removed. The home areas are those of the user in
    // whose home folder the path lies: the running user's `home` wherever it lies (by whole
    // components, asked first, as the cleanup walks do), else a home by its form
    // ("/Users/<name>", "/home/<name>", "/var/home/<name>" or "/root"); `home` also counts for
    // paths outside every user's folder. A home's standard folders are also its user folders:
    // for `home`, `homeFolders` (absolute paths, as the platform names them; entries equal to
    // the home or outside it are ignored), and for every other home, or when none inside the
    // home are given, the English defaults (Desktop, Documents, Downloads, Music, Pictures,
    // Public, Templates, Videos).
    static std::optional<Protection> protection(std::string_view path, std::string_view home,
                                                std::span<const std::string> homeFolders = {});
    static bool isProtected(std::string_view path, std::string_view home,
                            std::span<const std::string> homeFolders = {}) {
        return protection(path, home, homeFolders).has_value();
    }

    // The running user's home under each of its spellings (homeSpellings: as given, and at its
    // real place); either protecting protects, the first answer in that order counts.
    static std::optional<Protection> protectionForPlaces(std::string_view path, const UserPlaces& places);
    // The same over spellings worked out once (homeSpellings): callers that ask for every row.
    // A folder of the home that a link leads elsewhere (HomeSpelling::foldersElsewhere) is
    // structural at its real place.
    static std::optional<Protection> protectionForSpellings(std::string_view path,
                                                            std::span<const HomeSpelling> spellings);

    // The comparison form of a path (exposed for tests).
    static std::string normalize(std::string_view path);
    // The home whose areas count for `path`, in comparison form (exposed for tests).
    static std::string homeOf(std::string_view path, std::string_view home);
};

} // namespace tarvenik
