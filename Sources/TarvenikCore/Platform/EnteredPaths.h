#pragma once

// Paths as they enter the program from outside (the environment, user-dirs.dirs, the settings):
// put in one normal form once, there, and kept as bytes from then on.

#include <string>
#include <string_view>
#include <vector>

namespace tarvenik::paths {

// The normal form of a path that enters: "//" and "/./" collapsed and no trailing "/" (a
// leading "//" too: Linux gives it no meaning of its own). A ".." steps up from the real place
// of what precedes it, links followed, never by the text: "$H/store/../x" with store a link to
// /data/deep/store is "/data/deep/x". Where that place cannot be resolved (it does not exist),
// the ".." and what follows stay as given. Relative paths keep their "..". Bytes are kept as
// they are: no text conversion.
std::string enteredPath(std::string_view path);

// The home's user folders from `configFolder`/user-dirs.dirs, each in entered form: the desktop,
// documents, download, music, pictures, public, templates and videos folders in that order, the
// default ("$HOME/Desktop", …) for each the file does not name. "$HOME" takes `home`'s bytes; an
// entry that is neither "$HOME…" nor absolute is left out, as the freedesktop readers do.
struct UserDirs {
    std::vector<std::string> folders;
    std::string downloads;
};
UserDirs readUserDirs(const std::string& home, const std::string& configFolder);
// The same from the file's text (exposed for tests).
UserDirs parseUserDirs(std::string_view text, const std::string& home);

} // namespace tarvenik::paths
