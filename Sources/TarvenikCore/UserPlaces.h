#pragma once

// What the core knows of the running user's places beyond the texts of paths: the home, the
// home's own folders and the Trash folders. The model finds them on the platform and passes
// them in; the core reads no environment.

#include "TarvenikCore/PathPieces.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik {

struct UserPlaces {
    // The running user's home (absolute), as the platform spells it.
    std::string home;
    // Where that home really is when it is spelled otherwise (through a link, with a trailing
    // "/", by a bind mount's other name): found by the model, "" when not known or the same. The
    // home, its standard folders and its download folder are known by either spelling.
    std::string realHome;
    // The home's own folders as the platform names them (absolute; the desktop, documents,
    // download folder…). None given: the English defaults. Entries equal to the home or outside
    // it are ignored.
    std::vector<std::string> standardFolders;
    // The download folder, where installers are looked for besides ~/Downloads ("": none).
    std::string downloads;
    // The real places of the home's standard and user folders where they lie elsewhere than
    // `standardFolders` names them (~/Documents a link to /data/Documents, a user-dirs entry
    // through a link or outside the home): found by the model, each the folder it stands for
    // wherever it lies. One at either spelling of the home, above it, or "/" is ignored.
    std::vector<std::string> realFolders;
    // The download folder's real place where a link leads it elsewhere ("": none).
    std::string realDownloads;
    // The Trash folders the cleanup walks never enter (absolute), by whichever way the walk
    // meets them.
    std::vector<std::string> trashFolders;
    // The mount points (absolute, real paths): where a second way to a Trash folder may begin,
    // a bind mount of it under another name.
    std::vector<std::string> mountPoints;

    UserPlaces() = default;
    // Only a home: the English defaults, no Trash folders and no mount points.
    UserPlaces(std::string homeFolder) : home(std::move(homeFolder)) {}
    UserPlaces(std::string_view homeFolder) : home(homeFolder) {}
    UserPlaces(const char* homeFolder) : home(homeFolder) {}
};

// The running user's home as path components; none for "", "/" and relative paths, which name
// no home. The cleanup walks and the protection policy recognise that home alike: by whole
// components ("/home/staff/alicex" is not in "/home/staff/alice"), and before any home known by
// the form of its path, so "/home/staff/alice/Documents" is that home's Documents, never the
// folder "alice/Documents" of a home "/home/staff".
inline std::vector<std::string_view> userHomePieces(std::string_view home) {
    if (!home.starts_with('/'))
        return {};
    return pathPieces(home);
}

// A path (as components) is the home or lies inside it; never for a home of no components.
inline bool liesInUserHome(std::span<const std::string_view> path, std::span<const std::string_view> home) {
    return !home.empty() && path.size() >= home.size() && std::equal(home.begin(), home.end(), path.begin());
}

// `path` moved from `from` to `to` (all absolute), by whole components: "/h/Documents" from "/h"
// to "/real/h" is "/real/h/Documents". "" when `path` is neither `from` nor below it.
inline std::string rebasedPath(std::string_view path, std::string_view from, std::string_view to) {
    const auto pieces = pathPieces(path);
    const auto fromPieces = pathPieces(from);
    if (!path.starts_with('/') || !from.starts_with('/') || !to.starts_with('/') ||
        pieces.size() < fromPieces.size() ||
        !std::equal(fromPieces.begin(), fromPieces.end(), pieces.begin()))
        return {};
    std::string out;
    for (std::string_view piece : pathPieces(to)) {
        out.push_back('/');
        out.append(piece);
    }
    for (std::size_t i = fromPieces.size(); i < pieces.size(); ++i) {
        out.push_back('/');
        out.append(pieces[i]);
    }
    return out.empty() ? std::string("/") : out;
}

// A real place of one of the home's folders that counts: absolute, and neither at nor above the
// home by either spelling ("/" is above every home).
inline bool isHomeFolderElsewhere(std::string_view folder, const UserPlaces& places) {
    const auto atOrAbove = [&](std::string_view home) {
        const auto folderPieces = pathPieces(folder);
        const auto homePieces = pathPieces(home);
        return folderPieces.size() <= homePieces.size() &&
               std::equal(folderPieces.begin(), folderPieces.end(), homePieces.begin());
    };
    return folder.starts_with('/') && !atOrAbove(places.home) &&
           (places.realHome.empty() || !atOrAbove(places.realHome));
}

// The running user's home under one spelling, with its folders spelled the same way.
struct HomeSpelling {
    std::string home;
    std::vector<std::string> standardFolders;
    std::string downloads;
    // The real places of its folders that lie elsewhere (UserPlaces::realFolders), those at or
    // above either spelling of the home left out.
    std::vector<std::string> foldersElsewhere;
};

// The spellings of the running user's home: as given, then at its real place when that differs
// (the folders given inside the home are moved there with it; those outside stay as given).
inline std::vector<HomeSpelling> homeSpellings(const UserPlaces& places) {
    std::vector<HomeSpelling> out{{places.home, places.standardFolders, places.downloads, {}}};
    for (const std::string& folder : places.realFolders)
        if (isHomeFolderElsewhere(folder, places))
            out.front().foldersElsewhere.push_back(folder);
    if (places.realHome.empty() || pathPieces(places.realHome) == pathPieces(places.home) ||
        userHomePieces(places.realHome).empty())
        return out;
    const auto moved = [&](const std::string& path) {
        std::string rebased = rebasedPath(path, places.home, places.realHome);
        return rebased.empty() ? path : rebased;
    };
    HomeSpelling real{places.realHome, {}, moved(places.downloads), out.front().foldersElsewhere};
    for (const std::string& folder : places.standardFolders)
        real.standardFolders.push_back(moved(folder));
    out.push_back(std::move(real));
    return out;
}

} // namespace tarvenik
