/*
 * Normalizes paths as text, asking the file system only to resolve ".." in absolute ones, and
 * reads the user's folder settings with the same rules. readUserDirs loads the file and hands its
 * text to parseUserDirs, which matches lines against a fixed table of keys, expands a leading
 * $HOME and passes accepted values and defaults through enteredPath. The table's order is also the
 * order of the resulting folders.
 */
#include "TarvenikCore/Platform/EnteredPaths.h"

#include "TarvenikCore/PathPieces.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace tarvenik::paths {
namespace {

using namespace std::string_view_literals;

// `path` with every link resolved, "" when it cannot be.
std::string realPlace(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

struct Folder {
    std::string_view key;         // XDG_<key>_DIR
    std::string_view defaultName; // below the home
};
constexpr std::array userFolders{
    Folder{"DESKTOP"sv, "Desktop"sv},     Folder{"DOCUMENTS"sv, "Documents"sv},
    Folder{"DOWNLOAD"sv, "Downloads"sv},  Folder{"MUSIC"sv, "Music"sv},
    Folder{"PICTURES"sv, "Pictures"sv},   Folder{"PUBLICSHARE"sv, "Public"sv},
    Folder{"TEMPLATES"sv, "Templates"sv}, Folder{"VIDEOS"sv, "Videos"sv},
};
// Position of DOWNLOAD in userFolders; the two must change together if the table is reordered.
constexpr std::size_t downloadIndex = 2;

// The value of an entry: a quoted text with its backslash escapes taken away, or the rest of
// the line without the spaces around it.
std::string entryValue(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    std::string value;
    if (text.starts_with('"')) {
        // The closing quote ends the value and the rest of the line is ignored. A backslash is
        // dropped and the character after it kept, so "a\"b" gives a"b.
        for (std::size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            value.push_back(text[i]);
        }
        return value;
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

std::string enteredPath(std::string_view path) {
    std::vector<std::string_view> pieces;
    for (std::string_view piece : pathPieces(path))
        if (piece != ".")
            pieces.push_back(piece);
    std::string out;
    std::size_t i = 0;
    if (!path.starts_with('/')) {
        for (; i < pieces.size(); ++i)
            out.append(i ? "/" : "").append(pieces[i]);
        return out;
    }
    // A NUL ends a path for the system: such a text names no place to resolve.
    const bool resolvable = path.find('\0') == std::string_view::npos;
    for (; i < pieces.size(); ++i) {
        if (pieces[i] != "..") {
            out.push_back('/');
            out.append(pieces[i]);
            continue;
        }
        const std::string real = resolvable ? realPlace(out.empty() ? std::string("/") : out) : std::string();
        if (real.empty())
            break;
        // Cuts the last component off the real place: "/data/x" becomes "/data". Both "/x" and "/"
        // become empty, which stands for the root here, so "/../a" ends as "/a".
        out = real.substr(0, real.rfind('/'));
    }
    // Pieces are left only after an unresolved "..": they are copied untouched, later ".."
    // included, so "/gone/../a/../b" stays whole when /gone does not exist.
    for (; i < pieces.size(); ++i) {
        out.push_back('/');
        out.append(pieces[i]);
    }
    return out.empty() ? std::string("/") : out;
}

UserDirs parseUserDirs(std::string_view text, const std::string& home) {
    std::array<std::string, userFolders.size()> given;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.starts_with("XDG_"))
            continue;
        for (std::size_t f = 0; f < userFolders.size(); ++f) {
            const std::string key = "XDG_" + std::string(userFolders[f].key) + "_DIR";
            if (!line.starts_with(key))
                continue;
            std::string_view rest = line.substr(key.size());
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
                rest.remove_prefix(1);
            // A longer name that merely begins with the key, or a key without "=", sets nothing.
            if (!rest.starts_with('='))
                break;
            std::string value = entryValue(rest.substr(1));
            // Index 5 is just past "$HOME": "$HOME/Music" expands, while "$HOMEX/Music" does not
            // and is then dropped as not absolute.
            if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/'))
                value = home + value.substr(5);
            // A later valid line for the same key replaces an earlier one; an invalid one leaves
            // it standing.
            if (value.starts_with('/'))
                given[f] = enteredPath(value);
            break;
        }
    }
    UserDirs dirs;
    for (std::size_t f = 0; f < userFolders.size(); ++f)
        dirs.folders.push_back(
            given[f].empty() ? enteredPath(home + "/" + std::string(userFolders[f].defaultName)) : given[f]);
    dirs.downloads = dirs.folders[downloadIndex];
    return dirs;
}

UserDirs readUserDirs(const std::string& home, const std::string& configFolder) {
    // A file that cannot be opened reads as empty text, which yields the default for every folder.
    std::ifstream in(configFolder + "/user-dirs.dirs", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    return parseUserDirs(text, home);
}

} // namespace tarvenik::paths
