#pragma once

// Helpers of the Trash tests: reading what lies on disk, a Trash in the test's data folder, and
// a child process with mounts of its own.

#include "Support/Fixtures.h"
#include "Support/PrivateMounts.h"
#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/Trash.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tarvenik::trashtests {

using fixtures::runInPrivateMounts;
using fixtures::TempDir;

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Writes a file, making its folders first.
inline void writeText(const std::string& path, const std::string& text) {
    fixtures::makeDirs(path.substr(0, path.rfind('/')));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

inline bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

inline mode_t modeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

inline dev_t deviceOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_dev;
}

// Entries of a folder, "." and ".." left out; empty when it does not exist.
inline std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return out;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            out.push_back(name);
    }
    closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

// The value of one key of a .trashinfo file.
inline std::string infoValue(const std::string& infoPath, const std::string& key) {
    std::istringstream in(readText(infoPath));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "<missing " + key + ">";
}

// A work folder with a home Trash inside it, on the file system of the test's data folder.
struct TrashFixture {
    TempDir work{paths::dataFolder()};
    std::string home = work / "Trash";
    FreedesktopTrash trash{home};
};

// A folder on another file system than the test's data folder, or empty.
inline std::string otherFileSystem() {
    struct stat shm;
    if (stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode) || shm.st_dev == deviceOf(paths::dataFolder()))
        return {};
    return "/dev/shm";
}

// The request the model makes for the item at `relative` below the scanned root: the way
// from the root as the scan recorded it.
inline TrashRequest requestFor(FileTree& tree, const std::string& root, const FolderPlace& place,
                               const std::string& relative) {
    FileNode* node = tree.root()->descendant(root + "/" + relative);
    if (!node)
        return {};
    TrashRequest::Scanned scanned;
    const FileNode* folder = node->parent();
    for (; folder && folder->parent(); folder = folder->parent())
        scanned.folders.insert(scanned.folders.begin(), folder->folderId());
    scanned.place = folder ? folder->folderId() : 0;
    scanned.folder = node->isDirectory() ? node->folderId() : 0;
    scanned.length = node->isDirectory() ? 0 : node->lengthStamp();
    return TrashRequest{root + "/" + relative,
                        node->isDirectory() ? TrashItemKind::folder : TrashItemKind::file,
                        place,
                        {},
                        scanned};
}

} // namespace tarvenik::trashtests
