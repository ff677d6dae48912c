#pragma once

// What the core knows of the running user's places beyond the texts of paths: the home, the
// home's own folders and the Trash folders. The model finds them on the platform and passes
// them in; the core reads no environment.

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
    // The Trash folders the cleanup walks never enter (absolute).
    std::vector<std::string> trashFolders;

    UserPlaces() = default;
    // Only a home: the English defaults and no Trash folders.
    UserPlaces(std::string homeFolder) : home(std::move(homeFolder)) {}
    UserPlaces(std::string_view homeFolder) : home(homeFolder) {}
    UserPlaces(const char* homeFolder) : home(homeFolder) {}
};

} // namespace tarvenik
