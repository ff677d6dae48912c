// Scanned folders moved to the Trash and put back through the real freedesktop Trash of the
// test's data folder.

#include "AppModelTrashFixture.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <unistd.h>

namespace tarvenik::testing {
namespace {

class RealTrashTest : public TrashModelTest {
protected:
    RealTrashTest() {
        platform.trash = std::make_shared<FakeTrash>(std::make_shared<FreedesktopTrash>(trashFolder()));
        // The test's folders lie below /tmp, a system area: let them go.
        allowSystemFolders(true);
        disk = dir / "disk";
        fixtures::writeFile(disk + "/f0", 4096);
        fixtures::writeFile(disk + "/f1", 8192);
        fixtures::writeFile(disk + "/f2", 12288);
    }
    std::string trashFolder() const { return platform.folders.data + "/Trash"; }
    std::string disk;
};

TEST_F(RealTrashTest, AVanishedItemIsAFailureLineAndTheOthersMove) {
    AppModel& m = makeTrashModel();
    scanAndWait(folderTarget(disk));
    const std::int64_t f0 = fixtures::allocatedBytes(disk + "/f0");
    const std::int64_t f2 = fixtures::allocatedBytes(disk + "/f2");
    const std::int64_t rootSize = m.root()->size();
    m.addToCollector({node("f0"), node("f1"), node("f2")});
    ASSERT_EQ(m.collector().size(), 3u);
    ASSERT_EQ(::unlink((disk + "/f1").c_str()), 0);

    m.trashCollected();

    EXPECT_FALSE(exists(disk + "/f0"));
    EXPECT_FALSE(exists(disk + "/f2"));
    EXPECT_TRUE(exists(trashFolder() + "/files/f0"));
    EXPECT_TRUE(exists(trashFolder() + "/info/f2.trashinfo"));
    EXPECT_EQ(m.alertMessage(),
              q("Some items could not be moved to the Trash.\n\n• f1: The item no longer exists."));
    EXPECT_EQ(m.root()->size(), rootSize - f0 - f2);
    EXPECT_TRUE(node("f1")); // nothing is shown as moved that did not move
    ASSERT_TRUE(m.lastTrash());
    EXPECT_EQ(m.lastTrash()->record.bytes, f0 + f2);
    EXPECT_EQ(*m.lastTrash()->items[1].trashedURL(),
              QUrl::fromLocalFile(QString::fromStdString(trashFolder() + "/files/f2")));

    // Undo while something new stands at f2's old place: it is never replaced.
    m.setAlertMessage(std::nullopt); // the user closed the notice
    fixtures::writeFile(disk + "/f2", 10, 'n');
    m.undoLastTrash();
    EXPECT_TRUE(exists(disk + "/f0"));
    EXPECT_EQ(contents(disk + "/f2"), std::string(10, 'n'));
    EXPECT_TRUE(exists(trashFolder() + "/files/f2"));
    EXPECT_FALSE(exists(trashFolder() + "/info/f0.trashinfo"));
    EXPECT_EQ(node("f0")->parent(), m.root());
    EXPECT_EQ(m.alertMessage(),
              q("Some items could not be put back.\n\n• f2: An item with that name already exists "
                "at the original place."));
    ASSERT_EQ(m.history().records.size(), 1u);
    EXPECT_EQ(m.history().records[0].bytes, f2);
    EXPECT_EQ(m.history().records[0].itemCount, 1);
}

TEST_F(RealTrashTest, AScanRootBehindALinkMovesAndPutsBackByItsRealPath) {
    // Image-based systems put /home behind a link; the Trash never follows links on the way.
    fixtures::makeSymlink(dir.path(), dir / "alias");
    const std::string linked = dir / "alias/disk";
    AppModel& m = makeTrashModel();
    scanAndWait(folderTarget(linked));
    ASSERT_TRUE(m.root());
    FileNode* f1 = m.root()->descendant(linked + "/f1");
    ASSERT_TRUE(f1);
    m.addToCollector(f1, true);
    m.trashCollected();
    EXPECT_FALSE(m.alertMessage()) << m.alertMessage()->toStdString();
    EXPECT_FALSE(exists(disk + "/f1"));
    EXPECT_TRUE(exists(trashFolder() + "/files/f1"));
    m.undoLastTrash();
    EXPECT_FALSE(m.alertMessage()) << m.alertMessage()->toStdString();
    EXPECT_TRUE(exists(disk + "/f1"));
    EXPECT_TRUE(m.root()->descendant(linked + "/f1"));
}

TEST_F(RealTrashTest, AnItemOfAnotherKindNowIsNotMoved) {
    AppModel& m = makeTrashModel();
    scanAndWait(folderTarget(disk));
    m.addToCollector(node("f0"), true);
    ASSERT_EQ(::unlink((disk + "/f0").c_str()), 0);
    fixtures::makeDirs(disk + "/f0");
    fixtures::writeFile(disk + "/f0/inside", 100);
    m.trashCollected();
    EXPECT_TRUE(exists(disk + "/f0/inside"));
    EXPECT_EQ(m.alertMessage(), q("Some items could not be moved to the Trash.\n\n• f0: A different kind of "
                                  "item now stands in its place."));
    EXPECT_FALSE(m.lastTrash());
    EXPECT_TRUE(m.history().records.empty());
}

TEST_F(RealTrashTest, HostileNamesMoveByTheirBytesAndShowTheirDisplayForm) {
    const std::string name = "bad\xff name\nline";
    fixtures::writeFile(disk + "/" + name, 4096);
    AppModel& m = makeTrashModel();
    scanAndWait(folderTarget(disk));
    platform.trash->failMoves[disk + "/f0"] = TrashFailure::busy;
    m.addToCollector({node(name), node("f0")});
    m.trashCollected();
    EXPECT_FALSE(exists(disk + "/" + name));
    const std::string shown = unicode::displayText(name);
    EXPECT_EQ(shown, "bad\xEF\xBF\xBD name\xE2\x90\x8Aline");
    ASSERT_EQ(m.history().records.size(), 1u);
    EXPECT_EQ(m.history().records[0].sampleNames, std::vector<std::string>{shown});
    EXPECT_EQ(m.alertMessage(),
              q("Some items could not be moved to the Trash.\n\n• f0: It is in use by the system."));
    m.undoLastTrash();
    EXPECT_TRUE(exists(disk + "/" + name));
    EXPECT_EQ(node(name)->parent(), m.root());
}

TEST_F(RealTrashTest, UndoAfterANewScanPutsTheFilesBackWithoutTouchingTheNewTree) {
    AppModel& m = makeTrashModel();
    scanAndWait(folderTarget(disk));
    m.addToCollector({node("f0"), node("f1")});
    m.trashCollected();
    ASSERT_TRUE(m.lastTrash());
    scanAndWait(folderTarget(disk)); // the new tree holds f2 only
    ASSERT_TRUE(m.lastTrash());
    const std::string tree = fixtures::dumpTree(m.root());
    m.undoLastTrash();
    EXPECT_TRUE(exists(disk + "/f0"));
    EXPECT_TRUE(exists(disk + "/f1"));
    EXPECT_EQ(fixtures::dumpTree(m.root()), tree);
    EXPECT_TRUE(m.history().records.empty());
    EXPECT_EQ(storedHistory(), m.history());
    EXPECT_FALSE(m.alertMessage());
}

} // namespace
} // namespace tarvenik::testing
