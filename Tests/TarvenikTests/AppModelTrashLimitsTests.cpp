// The Delete List's refusals that come from the Trash: folders with another disk mounted inside
// and items in a Trash. Rows ask for the block reason on every paint, so the model takes these
// once per tree and per mount change.

#include "ModelTreeFixture.h"

#include <unistd.h>

namespace tarvenik::testing {
namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class TrashLimitsModelTest : public TreeModelTest {
protected:
    TrashLimitsModelTest() {
        auto trash = std::make_shared<FreedesktopTrash>("/data/scan/home/.local/share/Trash", [this] {
            ++mountReads;
            return mountInfo.empty() ? MountTable::fromMountPoints(mounts) : MountTable::parse(mountInfo);
        });
        model = std::make_unique<AppModel>(platform.services(), trash);
    }

    // media/usb is a mount point (not walked); disk is one with a Trash of this user; home holds
    // the home Trash.
    static std::shared_ptr<FileTree> tree() {
        fixtures::TreeBuilder b("/data/scan", "scan");
        FileNode* media = b.folder(b.root(), "media");
        b.file(media, "notes", 10);
        b.folder(media, "usb");
        FileNode* disk = b.folder(b.root(), "disk");
        FileNode* diskTrash = b.folder(disk, ".Trash-" + std::to_string(getuid()));
        b.file(b.folder(diskTrash, "files"), "old", 20);
        FileNode* trash =
            b.folder(b.folder(b.folder(b.folder(b.root(), "home"), ".local"), "share"), "Trash");
        b.file(b.folder(trash, "info"), "old.trashinfo", 1);
        b.file(b.folder(b.root(), "plain"), "file", 30);
        return b.finish();
    }

    std::vector<std::string> mounts{"/", "/data/scan/media/usb", "/data/scan/disk"};
    std::string mountInfo; // the table as the kernel writes it, in place of `mounts`
    int mountReads = 0;
};

const char* const mountedInside =
    "Another disk is mounted inside it, so it can’t go as a whole. You can add the items inside it.";
const char* const inTrash = "It is already in the Trash.";

TEST_F(TrashLimitsModelTest, BlockReasonsComeFromOneReadingPerTreeAndPerMountChange) {
    openTree(tree());
    AppModel& m = *model;
    const std::string diskTrash = "disk/.Trash-" + std::to_string(getuid());
    struct Case {
        std::string path;
        std::optional<QString> reason;
    } cases[] = {
        {"media", q(mountedInside)},
        {"media/usb", std::nullopt}, // the mount point itself holds nothing of this disk
        {"media/notes", std::nullopt},
        {"disk", std::nullopt},
        {diskTrash, q(inTrash)},
        {diskTrash + "/files/old", q(inTrash)},
        {"home/.local/share/Trash", q(inTrash)},
        {"home/.local/share/Trash/info/old.trashinfo", q(inTrash)},
        {"home/.local/share", std::nullopt},
        {"plain", std::nullopt},
    };
    const int readsAfterOpening = mountReads;
    EXPECT_GE(readsAfterOpening, 1);
    // Painting rows again and again reads nothing; the setting does not lift these reasons.
    platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, true);
    for (int paint = 0; paint < 3; ++paint)
        for (const Case& c : cases)
            EXPECT_EQ(m.collectBlockReason(node(c.path)), c.reason) << c.path;
    EXPECT_EQ(mountReads, readsAfterOpening);

    // A disk mounted inside "plain" counts once the mount watcher tells.
    mounts.push_back("/data/scan/plain/stick");
    EXPECT_EQ(m.collectBlockReason(node("plain")), std::nullopt);
    platform.mountWatcher->simulateChange();
    EXPECT_EQ(m.collectBlockReason(node("plain")), q(mountedInside));
    EXPECT_EQ(mountReads, readsAfterOpening + 1);
}

// The scanned folder is a second view (a bind mount) of /srv/real, where a disk is mounted on
// plain/stick: no path of the table lies in the scan, yet "plain" holds that disk.
TEST_F(TrashLimitsModelTest, AFolderShownThroughABindMountKnowsTheDiskMountedInsideIt) {
    mountInfo = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                "2 1 8:1 /srv/real /data/scan rw - ext4 /dev/sda1 rw\n"
                "3 1 0:50 / /srv/real/plain/stick rw - tmpfs tmpfs rw\n"
                "4 1 8:2 / /srv/real/media rw - ext4 /dev/sdb1 rw\n";
    openTree(tree());
    AppModel& m = *model;
    EXPECT_EQ(m.collectBlockReason(node("plain")), q(mountedInside));
    EXPECT_EQ(m.collectBlockReason(node("plain/file")), std::nullopt);
    // In this view media is the folder beneath that disk, which holds nothing mounted.
    EXPECT_EQ(m.collectBlockReason(node("media")), std::nullopt);
    EXPECT_EQ(m.collectBlockReason(node("disk")), std::nullopt);
}

TEST_F(TrashLimitsModelTest, RefusedItemsDoNotGoOnTheList) {
    openTree(tree());
    AppModel& m = *model;
    m.addToCollector(node("media"), true);
    EXPECT_TRUE(m.collector().empty());
    EXPECT_EQ(m.alertMessage(), q("“media” can’t go to the Trash.\n\n") + q(mountedInside));

    m.setAlertMessage(std::nullopt);
    m.addToCollector({node("home/.local/share/Trash/info"), node("media"), node("plain")});
    ASSERT_EQ(m.collector().size(), 1u);
    EXPECT_EQ(m.collector()[0], node("plain"));
    EXPECT_FALSE(m.alertMessage());
    EXPECT_EQ(m.collectorAdds(), 1);
}

} // namespace
} // namespace tarvenik::testing
