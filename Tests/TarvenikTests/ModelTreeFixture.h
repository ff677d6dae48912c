#pragma once

// Model tests over hand-made trees: a tree is stored as the scan of its root path and opened
// as a saved folder, so its shape and sizes are exactly what the test built. The model's Trash
// is the fake of the platform (nothing on disk moves unless the test puts a real one behind it).

#include "AppModelTests.h"

#include "TarvenikCore/ScanCache.h"

namespace tarvenik::testing {

class TreeModelTest : public ModelTest {
protected:
    AppModel& makeTrashModel() {
        model = std::make_unique<AppModel>(platform.services(), platform.trash);
        return *model;
    }

    // Stores `tree` as the current scan of its root path (and `previous`, when given, as the one
    // before it), then opens it and waits until every derived result is in.
    void openTree(const std::shared_ptr<FileTree>& tree,
                  const std::shared_ptr<FileTree>& previous = nullptr) {
        const std::string path(*tree->root()->rootPath());
        const std::string name = path.substr(path.rfind('/') + 1);
        // A save the model still has running would otherwise land after the files below.
        if (model)
            model->waitForBackgroundWork();
        if (previous) {
            ASSERT_FALSE(ScanCache::save(*previous->root(),
                                         ScanSnapshotInfo(path, name, 1000.0, std::nullopt, false, 0)));
            ScanCache::rotateToPrevious(path);
        }
        ASSERT_FALSE(
            ScanCache::save(*tree->root(), ScanSnapshotInfo(path, name, 2000.0, std::nullopt, false, 0)));
        const FileNode* before = model->root();
        model->open(SavedFolder{path, name, true, ScanCache::info(path), std::nullopt});
        ASSERT_TRUE(
            waitFor([&] { return model->root() && model->root() != before && !model->isLoadingCache(); }));
        model->waitForBackgroundWork();
    }

    // The node of the open tree at a path relative to its root.
    FileNode* node(std::string_view relative) const {
        FileNode* root = model->root();
        FileNode* found = root->descendant(std::string(*root->rootPath()) + "/" + std::string(relative));
        EXPECT_TRUE(found) << relative;
        return found;
    }
};

} // namespace tarvenik::testing
