// What never goes to the Trash from a scan, through the real freedesktop Trash: the program's
// own data folder (however it is reached) and the folders holding it, and what is already in the
// Trash though a bind mount shows it inside the scanned folder.

#include "AppModelTrashFixture.h"

#include "Support/PrivateMounts.h"
#include "TarvenikCore/CleanupRules.h"

#include <sys/mount.h>

namespace tarvenik::testing {
namespace {

constexpr char records[] = "Tarvenik keeps its records here.";

class KeptFoldersTest : public TrashModelTest {
protected:
    // The first line of a node's block reason, and what adding it with an explanation says.
    std::string collecting(std::string_view relative) { return collectingSays(relative, " | "); }

    std::string moveSays() const {
        return model->alertMessage() ? model->alertMessage()->toStdString() : std::string("no alert");
    }
};

// The data folder reached through a link ($XDG_DATA_HOME a link, as where ~/.local/share lies on
// another disk): it and what lies in it are refused when collected, whatever the system-folder
// setting; the folder holding it can be listed but is refused at the move, and stays.
TEST_F(KeptFoldersTest, TheDataFolderIsRefusedWhenCollectedAndItsParentAtTheMove) {
    const std::string real = dir / "realdata";
    fixtures::writeFile(real + "/Tarvenik/Scans/a.scan", 10);
    fixtures::writeFile(real + "/Other/notes.txt", 10);
    fixtures::writeFile(dir / "other/notes.txt", 10);
    fixtures::makeSymlink(real, dir / "datalink");
    platform.folders.data = dir / "datalink";
    allowSystemFolders(true); // the test's folders lie below /tmp, a system area
    AppModel& m = makeRealModel(dir / "elsewhere/Trash");
    scanAndWait(folderTarget(real));
    const std::string refused =
        std::string(records) + " | “%1” can’t go to the Trash.\n\n" + records + " | not listed";
    const auto refusedAs = [&](const char* name) {
        return QString::fromStdString(refused).arg(QString::fromUtf8(name)).toStdString();
    };
    EXPECT_EQ(collecting("Tarvenik"), refusedAs("Tarvenik"));
    EXPECT_EQ(collecting("Tarvenik/Scans"), refusedAs("Scans"));
    EXPECT_EQ(collecting("Tarvenik/Scans/a.scan"), refusedAs("a.scan"));
    EXPECT_EQ(collecting("Other"), "no reason | no alert | listed");

    scanAndWait(folderTarget(dir.path()));
    EXPECT_EQ(collecting("realdata"), "no reason | no alert | listed");
    m.addToCollector(node("realdata"), true);
    m.addToCollector(node("other"), true);
    m.trashCollected();
    EXPECT_EQ(moveSays(),
              std::string("Some items could not be moved to the Trash.\n\n• realdata: ") + records);
    EXPECT_TRUE(exists(real + "/Tarvenik/Scans/a.scan"));
    EXPECT_TRUE(node("realdata"));
    EXPECT_FALSE(exists(dir / "other")); // the rest of the list moved
}

// A bind mount of the data folder: inside the scanned folder it is refused by the place it shows.
// A folder listed before its parent had the data folder's parent bound over it is that data
// folder at the move: refused by device and inode, though its path is not the data folder's.
TEST_F(KeptFoldersTest, TheDataFolderThroughABindMountIsRefused) {
    const std::string data = platform.folders.programFolder();
    fixtures::writeFile(data + "/Scans/a.scan", 10);
    const std::string scan = dir / "scan";
    fixtures::writeFile(scan + "/later/Tarvenik/a.txt", 10);
    fixtures::makeDirs(scan + "/bound");
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        if (mount(data.c_str(), (scan + "/bound").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "unsupported";
        allowSystemFolders(true);
        AppModel& m = makeRealModel();
        scanAndWait(folderTarget(scan));
        std::string text = "bound: " + collecting("bound") + "\n";
        text += "bound/Scans/a.scan: " + collecting("bound/Scans/a.scan") + "\n";
        m.addToCollector(node("later/Tarvenik"), true);
        text += "listed: " + std::to_string(m.collector().size()) + "\n";
        if (mount(platform.folders.data.c_str(), (scan + "/later").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "unsupported";
        m.trashCollected();
        text += "move: " + moveSays() + "\n";
        text += "still there: " + std::to_string(exists(data + "/Scans/a.scan"));
        return text;
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*out, std::string("bound: ") + records + " | “bound” can’t go to the Trash.\n\n" + records +
                        " | not listed\n"
                        "bound/Scans/a.scan: " +
                        records + " | “a.scan” can’t go to the Trash.\n\n" + records +
                        " | not listed\n"
                        "listed: 1\n"
                        "move: Some items could not be moved to the Trash.\n\n• Tarvenik: " +
                        records + "\nstill there: 1");
}

// Trash/files, and a folder inside it, bound into the scanned folder: the walks offer nothing
// from either, collecting says it is already in the Trash, and a listed folder with the Trash
// bound over it after the scan is refused at the move, the Trash left as it was.
TEST_F(KeptFoldersTest, NothingIsOfferedOrMovedFromTheTrashThroughABindMountOfItsFiles) {
    const std::string trash = fillDataTrash();
    const std::string scan = dir / "scan";
    fixtures::writeFile(scan + "/own/node_modules/big", 2'000'000);
    fixtures::writeFile(scan + "/own/package.json", 10);
    fixtures::writeFile(scan + "/own/a.iso", 10);
    fixtures::writeFile(scan + "/later/disc.iso", 10);
    fixtures::makeDirs(scan + "/files-alias");
    fixtures::makeDirs(scan + "/project-alias");
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        if (mount((trash + "/files").c_str(), (scan + "/files-alias").c_str(), nullptr, MS_BIND, nullptr) !=
                0 ||
            mount((trash + "/files/project").c_str(), (scan + "/project-alias").c_str(), nullptr, MS_BIND,
                  nullptr) != 0)
            return "unsupported";
        allowSystemFolders(true);
        AppModel& m = makeRealModel(trash);
        m.saveCleanupRule(
            CleanupRule(Uuid::random(), "Images", "*.iso", CleanupRule::Target::files, "", 0, 0, true));
        std::string text;
        for (const std::string& root : {scan, scan + "/files-alias", scan + "/project-alias"}) {
            scanAndWait(folderTarget(root));
            text += "offered in " + root.substr(scan.size()) + ":" + offered(scan) + "\n";
        }
        scanAndWait(folderTarget(scan));
        text += "files-alias/disc.iso: " + collecting("files-alias/disc.iso") + "\n";
        m.addToCollector(node("later/disc.iso"), true);
        text += "listed: " + std::to_string(m.collector().size()) + "\n";
        if (mount((trash + "/files").c_str(), (scan + "/later").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "unsupported";
        m.trashCollected();
        text += "move: " + moveSays() + "\n";
        text += "Trash: " + std::to_string(exists(trash + "/files/disc.iso")) +
                std::to_string(exists(trash + "/files/disc.iso.2")) +
                std::to_string(exists(trash + "/info/disc.iso.2.trashinfo"));
        return text;
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    const std::string inTrash = "It is already in the Trash.";
    EXPECT_EQ(*out, "offered in : /later/disc.iso /own/a.iso /own/node_modules\n"
                    "offered in /files-alias:\n"
                    "offered in /project-alias:\n"
                    "files-alias/disc.iso: " +
                        inTrash + " | “disc.iso” can’t go to the Trash.\n\n" + inTrash +
                        " | not listed\n"
                        "listed: 1\n"
                        "move: Some items could not be moved to the Trash.\n\n• disc.iso: " +
                        inTrash + "\nTrash: 100");
}

} // namespace
} // namespace tarvenik::testing
