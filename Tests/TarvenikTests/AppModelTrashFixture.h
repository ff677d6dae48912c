#pragma once

// What the model's Trash tests share: a fixture over hand-made or scanned trees with the
// Delete List's names, the system-folder setting and the stored cleanup history at hand.

#include "ModelTreeFixture.h"

#include "TarvenikCore/CleanupHistory.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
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

    // A model over the real freedesktop Trash in `trashFolder` and this process's mount table: in
    // a private mount namespace, made in the child.
    AppModel& makeRealModel(const std::string& trashFolder) {
        model =
            std::make_unique<AppModel>(platform.services(), std::make_shared<FreedesktopTrash>(trashFolder));
        return *model;
    }
    // The same over the Trash of the test's data folder.
    AppModel& makeRealModel() { return makeRealModel(platform.folders.data + "/Trash"); }

    // The Trash of the test's data folder holding what the cleanup walks would offer anywhere
    // else: a project's node_modules and a disc image with its record. Returns the Trash folder.
    std::string fillDataTrash() {
        const std::string trash = platform.folders.data + "/Trash";
        fixtures::writeFile(trash + "/files/project/node_modules/big", 2'000'000);
        fixtures::writeFile(trash + "/files/disc.iso", 10);
        fixtures::writeFile(trash + "/info/disc.iso.trashinfo", 10);
        return trash;
    }

    // What the cleanup offers for the open scan: each item's path relative to `base` after a
    // space, sorted.
    std::string offered(const std::string& base) const {
        std::vector<std::string> paths;
        for (const CleanupCategory& category : model->cleanup())
            for (const FileNode* item : category.items)
                paths.push_back(item->path().substr(base.size()));
        std::sort(paths.begin(), paths.end());
        std::string text;
        for (const std::string& path : paths)
            text += " " + path;
        return text;
    }

    // What collecting the node at `relative` shows, joined by `separator`: its block reason's
    // first line, what adding it with an explanation says, and whether it is listed then
    // ("missing" without the node). The alert and the Delete List are emptied again after.
    std::string collectingSays(std::string_view relative, std::string_view separator) {
        AppModel& m = *model;
        FileNode* n = node(relative);
        if (!n)
            return "missing";
        std::optional<QString> reason = m.collectBlockReason(n);
        std::string out = reason ? reason->split(QLatin1Char('\n')).first().toStdString() : "no reason";
        m.setAlertMessage(std::nullopt);
        m.addToCollector(n, true);
        out += std::string(separator) +
               (m.alertMessage() ? m.alertMessage()->toStdString() : std::string("no alert"));
        out += std::string(separator) + (m.isCollected(n) ? "listed" : "not listed");
        m.setAlertMessage(std::nullopt);
        m.clearCollector();
        return out;
    }
};

} // namespace tarvenik::testing
