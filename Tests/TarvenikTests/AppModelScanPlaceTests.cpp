// A stored result belongs to the folder it was scanned at: it is opened again only over that
// folder (within one boot), and a saved folder whose path now leads elsewhere keeps no old
// result; across a reboot the folder found at opening is taken.

#include "AppModelTests.h"

#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace tarvenik::testing {
namespace {

class ScanPlaceTest : public ModelTest {
protected:
    ScanPlaceTest() {
        // The folders lie under /tmp, a system area: allowed, as a user may allow them.
        platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, true);
        platform.settings->setValue(SettingsKey::onboardingDone, true);
    }

    // A folder holding g1 and g2 of `bytes` each.
    static void makeRoot(const std::string& root, std::size_t bytes) {
        fixtures::writeFile(root + "/g1", bytes, 'g');
        fixtures::writeFile(root + "/g2", bytes, 'g');
    }
    static bool exists(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }

    AppModel& makeRealModel() {
        model = std::make_unique<AppModel>(
            platform.services(), std::make_shared<FreedesktopTrash>(platform.folders.data + "/Trash"));
        return *model;
    }
    void keepFolder(const std::string& path) {
        platform.settings->setValue(SettingsKey::savedFolders, QStringList{QString::fromStdString(path)});
    }

    // "View Results" on the saved folder's card as it was last shown; then, when a result is
    // shown, g1 moved to the Trash from it. What the screen is, and what the move said.
    std::string viewResultsAndMoveG1(const SavedFolder& card) {
        AppModel& m = *model;
        m.open(card);
        EXPECT_TRUE(waitFor([&] { return !m.isLoadingCache() && m.phase() != AppModel::Phase::scanning; }));
        m.waitForBackgroundWork();
        if (m.phase() != AppModel::Phase::results)
            return "home";
        std::string text = "results";
        if (FileNode* g1 = m.root()->descendant(std::string(m.root()->rootPath().value_or("")) + "/g1")) {
            m.addToCollector(g1, true);
            m.trashCollected();
            m.waitForBackgroundWork();
            text += m.lastTrash() ? "; g1 moved" : "; g1 not moved";
        } else {
            for (const FileNode* child : m.root()->children())
                text += " " + std::string(child->name());
        }
        return text;
    }
};

// Scan, Home, a link put over a folder above the root, "View Results": the stored result is
// not shown over the folder the path leads to now, nothing moves from it, and the card asks
// for a new scan.
TEST_F(ScanPlaceTest, AResultIsNotShownOverAFolderPutAboveItsRootAfterTheScan) {
    const std::string home = platform.folders.home;
    const std::string root = home + "/anc/root", other = dir / "other";
    makeRoot(root, 4096);
    makeRoot(other + "/root", 8192);
    keepFolder(root);
    AppModel& m = makeRealModel();
    ASSERT_EQ(m.savedFolders().size(), 1u);
    scanAndWait(folderTarget(root));
    ASSERT_EQ(m.phase(), AppModel::Phase::results);
    m.goHome();
    ASSERT_TRUE(m.savedFolders()[0].lastScan);
    const SavedFolder card = m.savedFolders()[0];

    ASSERT_EQ(::rename((home + "/anc").c_str(), (home + "/anc.orig").c_str()), 0);
    fixtures::makeSymlink(other, home + "/anc");
    EXPECT_EQ(viewResultsAndMoveG1(card), "home");
    EXPECT_TRUE(exists(other + "/root/g1")) << "an item of the other folder moved";
    ASSERT_EQ(m.savedFolders().size(), 1u);
    EXPECT_FALSE(m.savedFolders()[0].lastScan) << "the card still offers the old result";

    // Put back as it was: the same folder again, and its result with it.
    ASSERT_EQ(::unlink((home + "/anc").c_str()), 0);
    ASSERT_EQ(::rename((home + "/anc.orig").c_str(), (home + "/anc").c_str()), 0);
    m.goHome();
    ASSERT_TRUE(m.savedFolders()[0].lastScan);
    EXPECT_EQ(viewResultsAndMoveG1(m.savedFolders()[0]), "results; g1 moved");
    EXPECT_FALSE(exists(root + "/g1"));
}

// The scan before is a baseline only when it was made at the same folder: a new scan of the
// path, once it leads elsewhere, is compared with nothing.
TEST_F(ScanPlaceTest, AScanIsComparedOnlyWithTheScanBeforeItOfTheSameFolder) {
    const std::string home = platform.folders.home;
    const std::string root = home + "/anc/root", other = dir / "other";
    makeRoot(root, 4096);
    makeRoot(other + "/root", 8192);
    AppModel& m = makeRealModel();
    scanAndWait(folderTarget(root));
    scanAndWait(folderTarget(root));
    EXPECT_TRUE(m.comparison()) << "the same folder scanned again";

    ASSERT_EQ(::rename((home + "/anc").c_str(), (home + "/anc.orig").c_str()), 0);
    fixtures::makeSymlink(other, home + "/anc");
    scanAndWait(folderTarget(root));
    ASSERT_EQ(m.phase(), AppModel::Phase::results);
    EXPECT_FALSE(m.comparison()) << "compared with a scan of another folder";
}

// After a restart, with the scanned folder itself replaced by a link: the saved folder is
// rewritten to the link's target, without the old result.
TEST_F(ScanPlaceTest, ASavedFolderReplacedByALinkKeepsNoOldResultAfterARestart) {
    const std::string root = dir / "anc/root", other = dir / "other/root";
    makeRoot(root, 4096);
    makeRoot(other, 8192);
    keepFolder(root);
    makeRealModel();
    scanAndWait(folderTarget(root));
    model->goHome();
    model.reset();

    ASSERT_EQ(::rename(root.c_str(), (root + ".orig").c_str()), 0);
    fixtures::makeSymlink(other, root);
    AppModel& m = makeRealModel();
    ASSERT_EQ(m.savedFolders().size(), 1u);
    EXPECT_EQ(m.savedFolders()[0].path, other);
    EXPECT_FALSE(m.savedFolders()[0].lastScan) << "the old result went with the rewritten folder";
    EXPECT_FALSE(ScanCache::info(other));
    EXPECT_FALSE(ScanCache::info(root)) << "kept under the old path";
}

// Across a reboot (another boot id in the record) the folder at the path when the result is
// opened is taken, as stored scans without a record are: device numbers need not survive it.
TEST_F(ScanPlaceTest, AcrossARebootOrWithoutARecordTheFolderAtOpeningIsTaken) {
    const std::string home = platform.folders.home;
    const std::string root = home + "/anc/root", other = dir / "other";
    makeRoot(root, 4096);
    makeRoot(other + "/root", 4096);
    keepFolder(root);
    for (const std::string record : {"another boot", "none"}) {
        SCOPED_TRACE(record);
        keepFolder(root);
        ScanCache::remove(other + "/root");
        makeRealModel();
        scanAndWait(folderTarget(root));
        model->goHome();
        model.reset();
        const std::string placeFile = ScanCache::placeFilePath(root);
        std::ifstream in(placeFile);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::string written = text.str();
        ASSERT_NE(written.find(ScanCache::bootId()), std::string::npos) << written;
        if (record == "none") {
            ASSERT_EQ(::unlink(placeFile.c_str()), 0);
        } else {
            written.replace(written.find(ScanCache::bootId()), ScanCache::bootId().size(),
                            "00000000-0000-0000-0000-000000000000");
            // Rewritten in place: the stored file it names is unchanged.
            std::ofstream(placeFile, std::ios::trunc) << written;
        }
        ASSERT_EQ(::rename((home + "/anc").c_str(), (home + "/anc.orig").c_str()), 0);
        fixtures::makeSymlink(other, home + "/anc");

        // At start the saved folder is rewritten to where its path leads now, with its result.
        AppModel& m = makeRealModel();
        ASSERT_EQ(m.savedFolders()[0].path, other + "/root");
        ASSERT_TRUE(m.savedFolders()[0].lastScan);
        EXPECT_EQ(viewResultsAndMoveG1(m.savedFolders()[0]), "results; g1 moved");
        EXPECT_FALSE(exists(other + "/root/g1"));
        model.reset();
        ASSERT_EQ(::unlink((home + "/anc").c_str()), 0);
        ASSERT_EQ(::rename((home + "/anc.orig").c_str(), (home + "/anc").c_str()), 0);
        fixtures::writeFile(other + "/root/g1", 4096, 'g');
    }
}

} // namespace
} // namespace tarvenik::testing
