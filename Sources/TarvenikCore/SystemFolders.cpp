#include "TarvenikCore/SystemFolders.h"
#include "TarvenikCore/PathPieces.h"
#include "TarvenikCore/UserPlaces.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <array>
#include <vector>

namespace tarvenik {
namespace {

using namespace std::string_view_literals;

// Parts of the system; the last eleven are this platform's own.
constexpr std::array systemAreas{
    "/system"sv,
    "/bin"sv,
    "/sbin"sv,
    "/usr"sv,
    "/etc"sv,
    "/var"sv,
    "/tmp"sv,
    "/private/etc"sv,
    "/private/var/db"sv,
    "/private/var/vm"sv,
    "/private/var/root"sv,
    "/library/apple"sv,
    "/library/extensions"sv,
    "/library/keychains"sv,
    "/library/security"sv,
    "/library/systemextensions"sv,
    "/boot"sv,
    "/dev"sv,
    "/proc"sv,
    "/sys"sv,
    "/run"sv,
    "/lib"sv,
    "/lib32"sv,
    "/lib64"sv,
    "/libx32"sv,
    "/snap"sv,
    "/efi"sv,
};

constexpr std::array homeSystemAreas{"library/keychains"sv};

// Inside a system area but not part of it; "/var/home" holds the homes where "/home" links there,
// and "/run/media" the removable drives of each user.
constexpr std::array exceptions{"/usr/local"sv, "/var/home"sv, "/run/media"sv};

// Standard folders; the last seven are this platform's own.
constexpr std::array structuralFolders{
    "/"sv,
    "/applications"sv,
    "/library"sv,
    "/users"sv,
    "/users/shared"sv,
    "/private"sv,
    "/private/var"sv,
    "/private/tmp"sv,
    "/private/var/folders"sv,
    "/volumes"sv,
    "/opt"sv,
    "/cores"sv,
    "/usr/local"sv,
    "/library/application support"sv,
    "/library/caches"sv,
    "/library/preferences"sv,
    "/home"sv,
    "/root"sv,
    "/mnt"sv,
    "/media"sv,
    "/srv"sv,
    "/var/home"sv,
    "/run/media"sv,
};

// Folders holding one folder per user, each of them standard: homes, and removable drives.
constexpr std::array perUserFolders{"/users/"sv, "/home/"sv, "/var/home/"sv, "/run/media/"sv, "/media/"sv};

constexpr std::array homeStructural{
    ""sv,
    "library"sv,
    "library/application support"sv,
    "library/caches"sv,
    "library/containers"sv,
    "library/group containers"sv,
    "library/preferences"sv,
    "desktop"sv,
    "documents"sv,
    "downloads"sv,
    "movies"sv,
    "music"sv,
    "pictures"sv,
    "public"sv,
    "applications"sv,
};

// A home's own folders where the platform names none (English defaults of the user folders).
constexpr std::array defaultUserFolders{
    "desktop"sv, "documents"sv, "downloads"sv, "music"sv, "pictures"sv, "public"sv, "templates"sv, "videos"sv,
};

constexpr std::string_view dataVolume = "/system/volumes/data";

// X is at or inside Y.
bool isAtOrInside(std::string_view x, std::string_view y) {
    if (x == y || y == "/")
        return true;
    return x.size() > y.size() && x.starts_with(y) && x[y.size()] == '/';
}

bool isStrictlyInside(std::string_view x, std::string_view y) {
    return x != y && isAtOrInside(x, y);
}

// The home folder of the user in whose folder `path` lies, else the running user's `home`.
// That home is asked first, as the cleanup walks do: homes nest in folders of other forms.
std::string whoseHome(std::string_view path, std::string home) {
    auto parts = pathPieces(path);
    if (liesInUserHome(parts, userHomePieces(home)))
        return home;
    if (parts.size() >= 2 && parts[0] == "users" && parts[1] != "shared")
        return "/users/" + std::string(parts[1]);
    if (parts.size() >= 2 && parts[0] == "home")
        return "/home/" + std::string(parts[1]);
    if (parts.size() >= 3 && parts[0] == "var" && parts[1] == "home")
        return "/var/home/" + std::string(parts[2]);
    if (!parts.empty() && parts[0] == "root")
        return "/root";
    return home;
}

bool isDirectlyIn(std::string_view path, std::string_view folderWithSlash) {
    return path.starts_with(folderWithSlash) && path.size() > folderWithSlash.size() &&
           path.substr(folderWithSlash.size()).find('/') == std::string_view::npos;
}

} // namespace

std::string SystemFolders::normalize(std::string_view path) {
    // Composed again after lower-casing, so canonically equivalent paths compare equal.
    std::string text = unicode::composed(unicode::lowercased(path));
    if (text == dataVolume)
        text = "/";
    else if (text.starts_with(dataVolume) && text.size() > dataVolume.size() &&
             text[dataVolume.size()] == '/')
        text.erase(0, dataVolume.size());
    // "//" and "/./" name the place without them; a trailing "/" goes too.
    if (text.starts_with('/')) {
        std::string collapsed;
        for (std::string_view piece : pathPieces(text))
            if (piece != ".")
                collapsed.append("/").append(piece);
        text = std::move(collapsed);
    }
    while (text.size() >= 2 && text.back() == '/')
        text.pop_back();
    if (text.empty())
        text = "/";
    return text;
}

std::string SystemFolders::homeOf(std::string_view path, std::string_view home) {
    return whoseHome(normalize(path), normalize(home));
}

std::optional<SystemFolders::Protection> SystemFolders::protection(std::string_view path,
                                                                   std::string_view home,
                                                                   std::span<const std::string> homeFolders) {
    std::string p = normalize(path);
    std::string h = whoseHome(p, normalize(home));

    std::vector<std::string> areas;
    areas.reserve(homeSystemAreas.size() + systemAreas.size());
    for (std::string_view relative : homeSystemAreas) {
        std::string area = h;
        area.push_back('/');
        area.append(relative);
        areas.push_back(std::move(area));
    }
    for (std::string_view area : systemAreas)
        areas.emplace_back(area);

    // The exceptions lift the system areas above them, not a home's own.
    bool inException = false;
    for (std::string_view exception : exceptions)
        inException = inException || isAtOrInside(p, exception);
    for (std::size_t i = 0; i < areas.size(); ++i)
        if ((i < homeSystemAreas.size() || !inException) && isAtOrInside(p, areas[i]))
            return Protection::systemArea;

    for (const std::string& area : areas)
        if (isStrictlyInside(area, p))
            return Protection::containsSystemArea;

    for (std::string_view folder : structuralFolders)
        if (p == folder)
            return Protection::structural;
    for (std::string_view folder : perUserFolders)
        if (isDirectlyIn(p, folder))
            return Protection::structural;

    const auto isHomeFolder = [&](std::string_view relative) {
        return relative.empty() ? p == h
                                : (p.size() == h.size() + 1 + relative.size() && p.starts_with(h) &&
                                   p[h.size()] == '/' && p.ends_with(relative));
    };
    for (std::string_view relative : homeStructural)
        if (isHomeFolder(relative))
            return Protection::structural;
    // The running user's own folders where given (those inside the home); the English defaults
    // for every other home.
    const std::string given = normalize(home);
    bool anyGiven = false;
    if (h == given)
        for (const std::string& folder : homeFolders) {
            const std::string f = normalize(folder);
            if (!isStrictlyInside(f, h))
                continue;
            anyGiven = true;
            if (p == f)
                return Protection::structural;
        }
    if (!anyGiven)
        for (std::string_view relative : defaultUserFolders)
            if (isHomeFolder(relative))
                return Protection::structural;
    return std::nullopt;
}

std::optional<SystemFolders::Protection> SystemFolders::protectionForPlaces(std::string_view path,
                                                                            const UserPlaces& places) {
    // The given spelling first, without copying it (list rows ask on every paint).
    if (auto reason = protection(path, places.home, places.standardFolders))
        return reason;
    if (places.realHome.empty() && places.realFolders.empty())
        return std::nullopt;
    return protectionForSpellings(path, homeSpellings(places));
}

std::optional<SystemFolders::Protection>
SystemFolders::protectionForSpellings(std::string_view path, std::span<const HomeSpelling> spellings) {
    for (const HomeSpelling& spelling : spellings)
        if (auto reason = protection(path, spelling.home, spelling.standardFolders))
            return reason;
    // A folder of the home that a link leads to another place is that folder there; its contents
    // may go, as the folder's own may.
    if (spellings.empty() || spellings.front().foldersElsewhere.empty())
        return std::nullopt;
    const std::string p = normalize(path);
    for (const std::string& folder : spellings.front().foldersElsewhere)
        if (normalize(folder) == p)
            return Protection::structural;
    return std::nullopt;
}

} // namespace tarvenik
