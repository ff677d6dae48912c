// Saved folders given as links: a walk never follows the link it starts at, so the model keeps
// the folder the link names, when it is added and when a stored one is read at start.

#include "AppModelTests.h"

#include <QUrl>

namespace tarvenik::testing {
namespace {

QUrl folderUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

TEST_F(ModelTest, AFolderAddedAsALinkIsKeptAndScannedByItsRealPath) {
    const std::string real = makeTree("real");
    fixtures::makeSymlink(real, dir / "link");
    fixtures::makeSymlink(dir / "nowhere", dir / "dangling");
    AppModel& m = makeModel();

    m.addSavedFolders({folderUrl(dir / "dangling")}); // dropped: refused as a missing folder is
    EXPECT_TRUE(m.savedFolders().empty());

    platform.folderPicker->answers.push_back({folderUrl(dir / "link")});
    m.chooseFolders();
    ASSERT_EQ(m.savedFolders().size(), 1u);
    EXPECT_EQ(m.savedFolders()[0].path, real);
    EXPECT_EQ(m.savedFolders()[0].name, "real");
    EXPECT_EQ(platform.settings->stringListValue(SettingsKey::savedFolders),
              QStringList{QString::fromStdString(real)});
    ASSERT_TRUE(m.scanTarget());
    EXPECT_EQ(m.scanTarget()->path, real);
    ASSERT_TRUE(waitFor([&] { return m.phase() != AppModel::Phase::scanning; }));
    m.waitForBackgroundWork();
    ASSERT_TRUE(m.root());
    EXPECT_EQ(m.root()->childCount(), 2u); // sub and top.bin
    EXPECT_GT(m.root()->size(), 8192);

    m.addSavedFolders({folderUrl(dir / "link/")}); // the same folder again
    EXPECT_EQ(m.savedFolders().size(), 1u);
}

// At start a stored link is stored by its real path; its scans stay behind (a result is never
// carried to the place a path leads to now, whatever it was made at). A dangling one stays and
// shows as not found.
TEST_F(ModelTest, StoredLinkFoldersAreRewrittenAtStartWithoutTheirScans) {
    const std::string real = makeTree("real");
    const std::string link = dir / "link", dangling = dir / "dangling", plain = makeTree("plain");
    fixtures::makeSymlink(real, link);
    fixtures::makeSymlink(dir / "unplugged", dangling);
    storeOneFileScan(link, false, 1000.0, 111);
    ScanCache::rotateToPrevious(link);
    storeOneFileScan(link, false, 2000.0, 222);
    storeOneFileScan(dangling, false, 3000.0, 333);
    platform.settings->setValue(SettingsKey::savedFolders,
                                QStringList{QString::fromStdString(link), QString::fromStdString(dangling),
                                            QString::fromStdString(plain)});
    AppModel& m = makeModel();
    EXPECT_EQ(platform.settings->stringListValue(SettingsKey::savedFolders),
              (QStringList{QString::fromStdString(real), QString::fromStdString(dangling),
                           QString::fromStdString(plain)}));
    ASSERT_EQ(m.savedFolders().size(), 3u);
    const SavedFolder& moved = m.savedFolders()[0];
    EXPECT_EQ(moved.path, real);
    EXPECT_TRUE(moved.exists);
    EXPECT_FALSE(moved.lastScan);
    EXPECT_FALSE(moved.previousScan);
    EXPECT_FALSE(ScanCache::info(link));
    EXPECT_FALSE(ScanCache::previousInfo(link));
    EXPECT_FALSE(ScanCache::info(real));

    EXPECT_EQ(m.savedFolders()[1].path, dangling);
    EXPECT_FALSE(m.savedFolders()[1].exists);
    EXPECT_TRUE(m.savedFolders()[1].lastScan); // kept for when it comes back
    EXPECT_EQ(m.savedFolders()[2].path, plain);
}

// A settings file edited by hand: every spelling of a saved folder is taken in its one normal
// form ("//", "/." and a trailing "/" gone, ".." stepped from the real place), and two
// spellings of one folder make one saved folder.
TEST_F(ModelTest, HandWrittenSavedFoldersAreTakenInTheirNormalForm) {
    const std::string plain = makeTree("plain");
    fixtures::makeDirs(dir / "deep/via");
    const std::string other = makeTree("deep/other");
    fixtures::makeSymlink(dir / "deep/via", dir / "via");
    const std::string base = dir.path();
    platform.settings->setValue(SettingsKey::savedFolders,
                                QStringList{QString::fromStdString("/" + base + "//plain/"),
                                            QString::fromStdString(base + "/./plain/."),
                                            QString::fromStdString(base + "/via/../other")});
    AppModel& m = makeModel();
    std::vector<std::string> shown;
    for (const SavedFolder& folder : m.savedFolders())
        shown.push_back(folder.path);
    EXPECT_EQ(shown, (std::vector<std::string>{plain, other}));
    for (const SavedFolder& folder : m.savedFolders())
        EXPECT_TRUE(folder.exists) << folder.path;
}

} // namespace
} // namespace tarvenik::testing
