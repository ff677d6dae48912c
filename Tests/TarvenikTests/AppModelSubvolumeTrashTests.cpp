// A folder inside a btrfs subvolume that is not mounted of its own, moved by the Delete List to
// the real freedesktop Trash and brought back, in a private mount namespace.

#include "AppModelTrashFixture.h"

#include "Support/PrivateMounts.h"

#include <sys/mount.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace tarvenik::testing {
namespace {

using SubvolumeTrashTest = TrashModelTest;

// The notice's Undo and the menu's Put Back Trashed Items both bring the folder back from the
// Trash at the subvolume's top.
TEST_F(SubvolumeTrashTest, AFolderInsideASubvolumeMovesToItsTrashAndComesBack) {
    if (!fixtures::runCommand("command -v mkfs.btrfs && command -v btrfs"))
        GTEST_SKIP() << "no btrfs-progs (scripts/setup installs them)";
    const std::string image = dir / "disk.img";
    const std::string mnt = dir / "mnt";
    fixtures::makeDirs(mnt);
    if (!fixtures::runCommand("truncate -s 128M '" + image + "' && mkfs.btrfs -q '" + image + "'"))
        GTEST_SKIP() << "mkfs.btrfs could not make a file system";
    // The test's folders lie below /tmp, a system area: let them go.
    allowSystemFolders(true);
    const std::string trash = mnt + "/projects/.Trash-" + std::to_string(::getuid());
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        if (!fixtures::runCommand("mount -o loop '" + image + "' '" + mnt + "'"))
            return "unsupported";
        if (!fixtures::runCommand("btrfs subvolume create '" + mnt + "/projects'")) {
            umount2(mnt.c_str(), MNT_DETACH);
            return "unsupported";
        }
        fixtures::writeFile(mnt + "/projects/app/src/main.c", 4096);
        AppModel& m = makeRealModel();
        std::string text;
        for (const char* how : {"Undo", "Put Back Trashed Items"}) {
            scanAndWait(folderTarget(mnt));
            m.addToCollector(node("projects/app"), true);
            m.trashCollected();
            text += std::string(how) + ": ";
            text += m.alertMessage() ? m.alertMessage()->toStdString() : std::string("moved");
            text += exists(trash + "/files/app/src/main.c") ? " to the subvolume's Trash" : " elsewhere";
            text += "; history " + std::to_string(m.history().records.size());
            m.setAlertMessage(std::nullopt);
            m.undoLastTrash();
            text += m.alertMessage() ? "; " + m.alertMessage()->toStdString() : std::string("; back");
            text +=
                exists(mnt + "/projects/app/src/main.c") && node("projects/app") ? " in place" : " missing";
            text += exists(trash + "/info/app.trashinfo") ? " (record left)\n" : "\n";
            m.setAlertMessage(std::nullopt);
        }
        model.reset();
        umount2(mnt.c_str(), MNT_DETACH);
        return text;
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no loop device, btrfs or private mount namespace here";
    EXPECT_EQ(*out, "Undo: moved to the subvolume's Trash; history 1; back in place\n"
                    "Put Back Trashed Items: moved to the subvolume's Trash; history 1; back in place\n");
}

} // namespace
} // namespace tarvenik::testing
