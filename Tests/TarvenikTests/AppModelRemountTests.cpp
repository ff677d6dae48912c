// A camera card (exFAT through FUSE, whose inode numbers are made up at each lookup) taken out
// and plugged in again after the scan: its result opens, and unchanged folders of photos move
// in one batch, come back with Undo and move again; another card in the same slot asks for a
// new scan. Each mount is made in a child's private mount namespace.

#include "AppModelTests.h"
#include "Support/PrivateMounts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvenik::testing {
namespace {

class RemountTest : public ModelTest {
protected:
    RemountTest() {
        platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, true);
        platform.settings->setValue(SettingsKey::onboardingDone, true);
    }
    static bool exists(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }
    static bool makeImage(const std::string& image) {
        int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool sized = ::ftruncate(fd, 32ll << 20) == 0;
        ::close(fd);
        return sized && fixtures::runCommand("mkfs.exfat -L EOS_DIGITAL '" + image + "'");
    }
};

TEST_F(RemountTest, ACardPluggedInAgainKeepsItsResultAndItsFoldersMove) {
    const std::string card1 = dir / "card1.img", card2 = dir / "card2.img", slot = dir / "media/EOS_DIGITAL";
    fixtures::makeDirs(slot);
    if (!makeImage(card1) || !makeImage(card2))
        GTEST_SKIP() << "mkfs.exfat (exfatprogs) cannot make a file system here";
    const std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        std::string loop;
        const auto mount = [&](const std::string& image) {
            loop.clear();
            if (!fixtures::runCommand("losetup --find --show '" + image + "'", &loop))
                return false;
            loop.erase(loop.find_last_not_of('\n') + 1);
            return fixtures::runCommand("mount.exfat-fuse '" + loop + "' '" + slot + "'");
        };
        const auto unmount = [&] {
            fixtures::runCommand("umount '" + slot + "'");
            fixtures::runCommand("losetup --detach '" + loop + "'");
        };
        for (const std::string& image : {card1, card2}) {
            if (!mount(image))
                return "no exfat mount";
            for (const char* photo :
                 {"DCIM/100CANON/IMG_0001.JPG", "DCIM/101CANON/IMG_0100.JPG", "DCIM/102CANON/IMG_0200.JPG"})
                fixtures::writeFile(slot + "/" + photo, 3000, 'p');
            unmount();
        }
        std::string said;
        mount(card1);
        platform.settings->setValue(SettingsKey::savedFolders, QStringList{QString::fromStdString(slot)});
        model = std::make_unique<AppModel>(
            platform.services(), std::make_shared<FreedesktopTrash>(platform.folders.data + "/Trash"));
        AppModel& m = *model;
        scanAndWait(folderTarget(slot));
        m.goHome();
        m.waitForBackgroundWork();
        const SavedFolder card = m.savedFolders()[0];
        unmount();

        // Plugged in again; its entries looked up in another order.
        mount(card1);
        for (const char* path : {"DCIM/102CANON", "DCIM/101CANON/IMG_0100.JPG", "DCIM"})
            exists(slot + "/" + path);
        m.goHome();
        m.waitForBackgroundWork();
        said += m.savedFolders()[0].lastScan ? "card offers its result" : "card asks for a scan";
        m.open(card);
        waitFor([&] { return !m.isLoadingCache() && m.phase() != AppModel::Phase::scanning; });
        m.waitForBackgroundWork();
        if (m.phase() != AppModel::Phase::results)
            return said + "; not opened";
        const auto moveFolders = [&] {
            for (const char* name : {"DCIM/100CANON", "DCIM/101CANON"})
                if (FileNode* node = m.root()->descendant(slot + "/" + name))
                    m.addToCollector(node, true);
            m.trashCollected();
            m.waitForBackgroundWork();
            std::string text = m.alertMessage() ? m.alertMessage()->toStdString() : "both moved";
            m.setAlertMessage(std::nullopt);
            return text +
                   (exists(slot + "/DCIM/100CANON") || exists(slot + "/DCIM/101CANON") ? ", one stays" : "");
        };
        // Two folders leaving one folder in one batch, then back with Undo, then again.
        said += "; " + moveFolders();
        m.undoLastTrash();
        m.waitForBackgroundWork();
        said += exists(slot + "/DCIM/100CANON/IMG_0001.JPG") && exists(slot + "/DCIM/101CANON/IMG_0100.JPG")
                    ? "; back"
                    : "; not back";
        said += "; again: " + moveFolders();
        unmount();

        // Plugged in again before Undo: the folders come back from the card's Trash.
        mount(card1);
        for (const std::string& path : {".Trash-" + std::to_string(::getuid()), std::string("DCIM")})
            exists(slot + "/" + path);
        m.undoLastTrash();
        m.waitForBackgroundWork();
        said += exists(slot + "/DCIM/100CANON/IMG_0001.JPG") && exists(slot + "/DCIM/101CANON/IMG_0100.JPG")
                    ? "; back after plugging in again"
                    : "; not back after plugging in again: " +
                          (m.alertMessage() ? m.alertMessage()->toStdString() : std::string("nothing said"));
        m.setAlertMessage(std::nullopt);
        m.goHome();
        m.waitForBackgroundWork();
        unmount();

        // Another card with the same names in the slot.
        mount(card2);
        m.goHome();
        m.waitForBackgroundWork();
        said += m.savedFolders()[0].lastScan ? "; card 2 offers the result" : "; card 2 asks for a scan";
        unmount();
        model.reset();
        return said;
    });
    if (!out)
        GTEST_SKIP() << "no private mount namespace here";
    if (*out == "no exfat mount")
        GTEST_SKIP() << "exfat-fuse cannot mount here";
    EXPECT_EQ(*out,
              "card offers its result; both moved; back; again: both moved; back after plugging in again; "
              "card 2 asks for a scan");
}

} // namespace
} // namespace tarvenik::testing
