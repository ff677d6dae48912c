// A stored result belongs to the folder it was scanned at: it is opened again only over that
// folder (by device and inode within one boot; by its file system and birth time, where known,
// across a reboot as well), a saved folder whose path now leads elsewhere keeps no old result,
// and the move takes only what the scan saw.

#include "AppModelTests.h"
#include "Support/PrivateMounts.h"

#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <chrono>
#include <thread>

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
    static std::int64_t sizeOf(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    }
    static bool exists(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }
    static std::string contents(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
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

// Across a reboot (another boot id in the record) the saved-folder rewrite at start carries no
// result to the folder its path leads to now, and neither does it without a record: the other
// folder's items, never scanned, stay.
TEST_F(ScanPlaceTest, TheSavedFolderRewriteCarriesNoResultWhateverTheBoot) {
    const std::string home = platform.folders.home;
    const std::string root = home + "/anc/root", other = dir / "other";
    makeRoot(root, 4096);
    makeRoot(other + "/root", 4096);
    for (const std::string record : {"another boot", "none"}) {
        SCOPED_TRACE(record);
        keepFolder(root);
        makeRealModel();
        scanAndWait(folderTarget(root));
        model->goHome();
        model.reset();
        const std::string placeFile = ScanCache::placeFilePath(root);
        std::string written = contents(placeFile);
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

        AppModel& m = makeRealModel();
        ASSERT_EQ(m.savedFolders()[0].path, other + "/root");
        EXPECT_FALSE(m.savedFolders()[0].lastScan) << "a result was carried to another folder";
        EXPECT_FALSE(ScanCache::info(other + "/root"));
        EXPECT_FALSE(ScanCache::info(root)) << "kept under the old path";
        EXPECT_TRUE(exists(other + "/root/g1"));
        model.reset();
        ASSERT_EQ(::unlink((home + "/anc").c_str()), 0);
        ASSERT_EQ(::rename((home + "/anc.orig").c_str(), (home + "/anc").c_str()), 0);
    }
}

// Across a reboot the folder's birth time decides where the file system keeps one: the same
// folder, its disk renumbered, opens its result; another folder put at the path does not.
TEST_F(ScanPlaceTest, AcrossARebootTheBirthTimeDecides) {
    const std::string home = platform.folders.home;
    const std::string root = home + "/anc/root", other = dir / "other";
    makeRoot(root, 4096);
    keepFolder(root);
    makeRealModel();
    scanAndWait(folderTarget(root));
    model->goHome();
    model.reset();
    // File-system clocks may tick coarsely: the other folder is made a few ticks later.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    makeRoot(other + "/root", 4096);
    const std::string placeFile = ScanCache::placeFilePath(root);
    std::string written = contents(placeFile);
    if (written.find("born 0 0") != std::string::npos)
        GTEST_SKIP() << "this file system keeps no birth time";
    written.replace(written.find(ScanCache::bootId()), ScanCache::bootId().size(),
                    "00000000-0000-0000-0000-000000000000");
    const std::size_t device = written.find("folder ") + 7;
    written.insert(device, "9"); // another device number after the reboot
    std::ofstream(placeFile, std::ios::trunc) << written;

    AppModel& m = makeRealModel();
    ASSERT_TRUE(m.savedFolders()[0].lastScan);
    const SavedFolder card = m.savedFolders()[0];
    ASSERT_EQ(::rename((home + "/anc").c_str(), (home + "/anc.orig").c_str()), 0);
    fixtures::makeSymlink(other, home + "/anc");
    m.goHome();
    m.waitForBackgroundWork();
    EXPECT_FALSE(m.savedFolders()[0].lastScan) << "another folder took the result";
    EXPECT_EQ(viewResultsAndMoveG1(card), "home");
    EXPECT_TRUE(exists(other + "/root/g1"));

    ASSERT_EQ(::unlink((home + "/anc").c_str()), 0);
    ASSERT_EQ(::rename((home + "/anc.orig").c_str(), (home + "/anc").c_str()), 0);
    m.goHome();
    m.waitForBackgroundWork();
    ASSERT_TRUE(m.savedFolders()[0].lastScan);
    EXPECT_EQ(viewResultsAndMoveG1(m.savedFolders()[0]), "results; g1 moved");
}

// `rm -rf root; mkdir root` (a re-clone): the folder made again, often at the same inode, is
// not the one scanned; its card asks for a new scan and nothing moves from the old result.
TEST_F(ScanPlaceTest, AFolderDeletedAndMadeAgainAsksForANewScan) {
    const std::string root = platform.folders.home + "/work/proj";
    makeRoot(root, 4096);
    keepFolder(root);
    AppModel& m = makeRealModel();
    scanAndWait(folderTarget(root));
    m.goHome();
    m.waitForBackgroundWork();
    ASSERT_TRUE(m.savedFolders()[0].lastScan);
    const SavedFolder card = m.savedFolders()[0];
    struct stat before {};
    ASSERT_EQ(::lstat(root.c_str(), &before), 0);
    ASSERT_TRUE(fixtures::runCommand("rm -rf '" + root + "'"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // past a coarse clock's tick
    // Made again at its old inode where the file system gives it back within a few tries (the
    // folders given other inodes are set aside meanwhile).
    struct stat after {};
    for (int attempt = 0; attempt < 64; ++attempt) {
        ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
        ASSERT_EQ(::lstat(root.c_str(), &after), 0);
        if (after.st_ino == before.st_ino)
            break;
        ASSERT_EQ(::rename(root.c_str(), (root + ".aside" + std::to_string(attempt)).c_str()), 0);
    }
    if (after.st_ino != before.st_ino) {
        ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    }
    makeRoot(root, 8192);
    ASSERT_EQ(::lstat(root.c_str(), &after), 0);
    m.goHome();
    m.waitForBackgroundWork();
    EXPECT_FALSE(m.savedFolders()[0].lastScan)
        << "the old result is offered (inode " << (before.st_ino == after.st_ino ? "reused" : "new") << ")";
    EXPECT_EQ(viewResultsAndMoveG1(card), "home");
    EXPECT_TRUE(exists(root + "/g1"));
}

// Each folder on an item's way below the root and the item itself must be the ones scanned: a
// folder swapped for another real folder, and a listed file replaced by another, are refused and
// left alone; the rest of the batch moves. The same holds for a result opened again.
TEST_F(ScanPlaceTest, OnlyWhatTheScanSawMoves) {
    const std::string share = dir / "share";
    for (const char* record : {"fresh scan", "opened again"}) {
        SCOPED_TRACE(record);
        fixtures::runCommand("rm -rf '" + share + "'");
        fixtures::writeFile(share + "/junk/thesis.tex", 5'000'000, 'j');
        fixtures::writeFile(share + "/victim/thesis.tex", 26, 'v');
        fixtures::writeFile(share + "/notes.txt", 100, 'n');
        fixtures::writeFile(share + "/g1", 4096, 'g');
        keepFolder(share);
        AppModel& m = makeRealModel();
        scanAndWait(folderTarget(share));
        if (record != std::string("fresh scan")) {
            m.goHome();
            m.waitForBackgroundWork();
            m.open(m.savedFolders()[0]);
            ASSERT_TRUE(waitFor([&] { return !m.isLoadingCache() && m.phase() == AppModel::Phase::results; }));
            m.waitForBackgroundWork();
        }
        for (const char* name : {"junk/thesis.tex", "notes.txt", "g1"})
            m.addToCollector(m.root()->descendant(share + "/" + name), true);
        ASSERT_EQ(m.collector().size(), 3u);

        ASSERT_EQ(::rename((share + "/junk").c_str(), (share + "/junk.old").c_str()), 0);
        ASSERT_EQ(::rename((share + "/victim").c_str(), (share + "/junk").c_str()), 0);
        ASSERT_EQ(::unlink((share + "/notes.txt").c_str()), 0);
        fixtures::writeFile(share + "/notes.txt", 200'000, 'N');
        m.trashCollected();
        m.waitForBackgroundWork();

        ASSERT_TRUE(m.alertMessage());
        const std::string alert = m.alertMessage()->toStdString();
        EXPECT_NE(alert.find("notes.txt: It has changed since the scan."), std::string::npos) << alert;
        EXPECT_EQ(alert.find("g1:"), std::string::npos) << alert;
        EXPECT_FALSE(exists(share + "/g1")) << "the rest of the batch stayed";
        EXPECT_EQ(sizeOf(share + "/notes.txt"), 200'000);
        EXPECT_EQ(sizeOf(share + "/junk/thesis.tex"), 26) << "the victim's file moved";
        EXPECT_TRUE(exists(share + "/junk.old/thesis.tex"));
        EXPECT_NE(alert.find("thesis.tex: It has changed since the scan."), std::string::npos) << alert;
        model.reset();
    }
}

// Two cards of one file-system type and label, one after the other at the same mount path
// through the same device (same device number, same root inode): the second is not taken for
// the scanned one. A listed photo is not moved from it, and its card asks for a new scan.
TEST_F(ScanPlaceTest, AnotherVolumeInTheSameSlotIsNotTheScannedOne) {
    const std::string place = dir / "media/EOS_DIGITAL";
    fixtures::makeDirs(place);
    for (const auto& [card, bytes] : {std::pair{"card1", 2'000'000}, std::pair{"card2", 900'000}}) {
        const std::string content = dir / card, image = dir / (std::string(card) + ".img");
        fixtures::writeFile(content + "/DCIM/IMG_0002.JPG", static_cast<std::size_t>(bytes), 'p');
        fixtures::writeFile(content + "/DCIM/IMG_0003.JPG", 4096, 'p');
        if (!fixtures::runCommand("mkfs.ext4 -q -F -I 256 -L EOS_DIGITAL -d '" + content + "' '" + image +
                                  "' 16M"))
            GTEST_SKIP() << "mkfs.ext4 cannot make a file system here";
    }
    const std::string image1 = dir / "card1.img", image2 = dir / "card2.img";
    const std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        std::string loop;
        if (!fixtures::runCommand("losetup --find --show '" + image1 + "'", &loop))
            return "no loop device";
        loop.erase(loop.find_last_not_of('\n') + 1);
        std::string said;
        const auto mount = [&] { return fixtures::runCommand("mount '" + loop + "' '" + place + "'"); };
        if (mount()) {
            struct stat first {};
            ::lstat(place.c_str(), &first);
            keepFolder(place);
            AppModel& m = makeRealModel();
            scanAndWait(folderTarget(place));
            m.goHome();
    m.waitForBackgroundWork();
            const SavedFolder card1 = m.savedFolders()[0];
            said += card1.lastScan ? "card 1 scanned" : "card 1 not scanned";
            // Its result open and a photo listed, then card 2 in the slot.
            m.open(card1);
            waitFor([&] { return !m.isLoadingCache() && m.phase() == AppModel::Phase::results; });
            m.waitForBackgroundWork();
            if (FileNode* photo = m.root()->descendant(place + "/DCIM/IMG_0002.JPG"))
                m.addToCollector(photo, true);
            fixtures::runCommand("umount '" + place + "'");
            fixtures::runCommand("dd if='" + image2 + "' of='" + loop + "' bs=1M conv=fsync status=none");
            if (mount()) {
                struct stat second {};
                ::lstat(place.c_str(), &second);
                said += first.st_dev == second.st_dev && first.st_ino == second.st_ino ? "; same numbers"
                                                                                       : "; other numbers";
                m.trashCollected();
                m.waitForBackgroundWork();
                said += m.lastTrash() ? "; the photo moved" : "; the photo not moved";
                said += "; " + std::to_string(sizeOf(place + "/DCIM/IMG_0002.JPG"));
                m.goHome();
                m.waitForBackgroundWork();
    m.waitForBackgroundWork();
                said += m.savedFolders()[0].lastScan ? "; card 2 offers the old result" : "; card 2 asks for a scan";
                said += "; View Results: " + viewResultsAndMoveG1(card1);
                fixtures::runCommand("umount '" + place + "'");
            }
            model.reset();
        }
        fixtures::runCommand("losetup --detach '" + loop + "'");
        return said.empty() ? "no loop mount" : said;
    });
    if (!out)
        GTEST_SKIP() << "no private mount namespace here";
    if (*out == "no loop device" || *out == "no loop mount")
        GTEST_SKIP() << "no loop device can be mounted here";
    EXPECT_EQ(*out, "card 1 scanned; same numbers; the photo not moved; 900000; card 2 asks for a scan; "
                    "View Results: home");
}

} // namespace
} // namespace tarvenik::testing
