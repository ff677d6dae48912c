#pragma once

// Where the program keeps its files, and the user's home folder: each as bytes, in the form a
// path takes where it enters (enteredPath: "//", "/./" and a trailing "/" gone, ".." resolved by
// the real place).

#include <string>

namespace tarvenik::paths {

// $HOME, else the password database's home of the current user.
std::string homeFolder();
// $XDG_DATA_HOME, else ~/.local/share (the Application Support folder of this platform).
std::string dataFolder();
// The program's folder inside the data folder: dataFolder() + "/Tarvenik".
std::string programFolder();
// $XDG_CONFIG_HOME, else ~/.config.
std::string configFolder();

// Creates `path` and its missing parents; folders this creates get mode 0700. Returns false
// (errno set) when a component cannot be made or is not a folder.
bool makeFolders(const std::string& path);

} // namespace tarvenik::paths
