#pragma once

// What the model's Trash tests share: a fixture over hand-made or scanned trees with the
// Delete List's names, the system-folder setting and the stored cleanup history at hand.

#include "ModelTreeFixture.h"

#include "TarvenikCore/CleanupHistory.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvenik::testing {

inline QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TrashModelTest : public TreeModelTest {
protected:
    std::vector<std::string> collectorNames() const {
        std::vector<std::string> names;
        for (const FileNode* n : model->collector())
            names.emplace_back(n->name());
        return names;
    }
    void allowSystemFolders(bool on) {
        platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, on);
    }
    CleanupHistory storedHistory() const { return CleanupHistory::load(platform.folders.programFolder()); }
};

} // namespace tarvenik::testing
