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
    // The running user's home (absolute).
    std::string home;
    // The home's own folders as the platform names them (absolute; the desktop, documents,
    // download folder…). None given: the English defaults. Entries equal to the home or outside
    // it are ignored.
    std::vector<std::string> standardFolders;
    // The download folder, where installers are looked for besides ~/Downloads ("": none).
    std::string downloads;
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

} // namespace tarvenik
