// Scanned folders moved to the Trash and put back through the real freedesktop Trash of the
// test's data folder.

#include "AppModelTrashFixture.h"

#include "Tarvenik/Platform/PlatformServices.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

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

// The home or the data folder spelled with "." or ".." in the environment: the items go to the
// Trash of the data folder's real place, and undo (the notice's Undo, the menu's Put Back Trashed
// Items) brings every one back.
TEST_F(RealTrashTest, UndoWorksWithDotsInTheHomeOrDataFolder) {
    struct Row {
        const char* label;
        std::optional<std::string> home; // "$H" stands for the row's home
        std::optional<std::string> data;
    };
    const Row rows[] = {
        {"HOME=$H/x/..", "/x/..", std::nullopt},
        {"XDG_DATA_HOME=$H/./.local/share", "", "/./.local/share"},
        {"both", "/x/../", "//x/../.local/./share/"},
    };
    std::string text;
    int n = 0;
    for (const Row& row : rows) {
        // Each row a home and a folder of its own, so one row's result never hides the next's.
        const std::string h = dir / ("h" + std::to_string(++n));
        fixtures::makeDirs(h + "/x");
        disk = dir / ("disk" + std::to_string(n));
        fixtures::writeFile(disk + "/f0", 4096);
        fixtures::writeFile(disk + "/f1", 8192);
        const auto in = [&](const std::optional<std::string>& relative) {
            return relative ? std::optional<std::string>(h + *relative) : std::nullopt;
        };
        const fixtures::ScopedVariable home("HOME", in(row.home)), data("XDG_DATA_HOME", in(row.data));
        const AppFolders entered = AppFolders::fromEnvironment();
        platform.folders.home = entered.home;
        platform.folders.data = entered.data;
        model.reset();
        AppModel& m = makeRealModel();
        scanAndWait(folderTarget(disk));
        m.addToCollector({node("f0"), node("f1")});
        m.trashCollected();
        text += std::string(row.label) + ": in the Trash";
        for (const char* name : {"f0", "f1"})
            text += exists(h + "/.local/share/Trash/files/" + name) ? std::string(" ") + name : "";
        text += m.lastTrash() && m.lastTrash()->items[0].trashed
                    ? " at " + m.lastTrash()->items[0].trashed->trashedPath.substr(h.size())
                    : std::string(" nothing");
        m.setAlertMessage(std::nullopt);
        m.undoLastTrash();
        text += "; put back";
        for (const char* name : {"f0", "f1"})
            text += exists(disk + "/" + name) && node(name) ? std::string(" ") + name : "";
        text += m.alertMessage() ? "; " + m.alertMessage()->toStdString() : "";
        text += "\n";
        m.setAlertMessage(std::nullopt);
    }
    EXPECT_EQ(text,
              "HOME=$H/x/..: in the Trash f0 f1 at /.local/share/Trash/files/f0; put back f0 f1\n"
              "XDG_DATA_HOME=$H/./.local/share: in the Trash f0 f1 at /.local/share/Trash/files/f0; put "
              "back f0 f1\n"
              "both: in the Trash f0 f1 at /.local/share/Trash/files/f0; put back f0 f1\n");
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

// The way to the listed items changed after the scan, or after a stored scan was opened: a link
// or another folder over a folder above the scanned one or over the scanned folder itself, or a
// link over a folder between it and the items. Every item is refused with the reason; nothing
// moves in its place, what stands at the new place is untouched, and no history is written.
TEST_F(RealTrashTest, ItemsNoLongerReachedThroughTheScannedFolderAreRefused) {
    const auto move = [](const std::string& from, const std::string& to) {
        ASSERT_EQ(::rename(from.c_str(), to.c_str()), 0) << from;
    };
    // Another tree at `at` with the items' names, holding "other".
    const auto otherTree = [](const std::string& at) {
        fixtures::writeFile(at + "/victim.txt", 10, 'o');
        fixtures::writeFile(at + "/sub/inner", 10, 'o');
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& base)> change;
        const char* original; // where the listed items are after the change, relative to base
        const char* nowThere; // the folder the items' paths now lead to, relative to base
    } cases[] = {
        {"unchanged", [](const std::string&) {}, "anc/root/mid", ""},
        {"link over a folder above",
         [&](const std::string& b) {
             move(b + "/anc", b + "/anc.orig");
             otherTree(b + "/anc2/root/mid");
             fixtures::makeSymlink("anc2", b + "/anc");
         },
         "anc.orig/root/mid", "anc2/root/mid"},
        {"folder over a folder above",
         [&](const std::string& b) {
             move(b + "/anc", b + "/anc.orig");
             otherTree(b + "/anc/root/mid");
         },
         "anc.orig/root/mid", "anc/root/mid"},
        {"link over the root",
         [&](const std::string& b) {
             move(b + "/anc/root", b + "/anc/root.orig");
             otherTree(b + "/anc/root2/mid");
             fixtures::makeSymlink("root2", b + "/anc/root");
         },
         "anc/root.orig/mid", "anc/root2/mid"},
        {"folder over the root",
         [&](const std::string& b) {
             move(b + "/anc/root", b + "/anc/root.orig");
             otherTree(b + "/anc/root/mid");
         },
         "anc/root.orig/mid", "anc/root/mid"},
        {"link between the root and the items",
         [&](const std::string& b) {
             move(b + "/anc/root/mid", b + "/anc/root/mid.orig");
             otherTree(b + "/anc/root/mid2");
             fixtures::makeSymlink("mid2", b + "/anc/root/mid");
         },
         "anc/root/mid.orig", "anc/root/mid2"},
    };
    // One line per row: what the move said, the history's growth, and what the two places hold.
    const auto textOf = [](const std::string& folder) {
        return exists(folder + "/victim.txt") ? contents(folder + "/victim.txt").substr(0, 1)
                                              : std::string("-");
    };
    std::string table;
    std::string expected;
    int n = 0;
    for (const Case& c : cases)
        for (const bool stored : {false, true}) {
            const std::string row = std::string(c.name) + (stored ? ", stored scan: " : ": ");
            const std::string base = dir / ("way" + std::to_string(++n));
            const std::string root = base + "/anc/root";
            fixtures::writeFile(root + "/mid/victim.txt", 4096, 'l');
            fixtures::writeFile(root + "/mid/sub/inner", 4096, 'l');
            AppModel* m = &makeTrashModel();
            scanAndWait(folderTarget(root));
            if (stored) { // a later start opens the stored scan of the folder
                m = &makeTrashModel();
                m->open(SavedFolder{root, "root", true, ScanCache::info(root), std::nullopt});
                ASSERT_TRUE(waitFor([&] { return m->root() && !m->isLoadingCache(); }));
                m->waitForBackgroundWork();
            }
            const std::size_t records = m->history().records.size();
            m->addToCollector({node("mid/victim.txt"), node("mid/sub")});
            ASSERT_EQ(m->collector().size(), 2u);
            c.change(base);
            m->trashCollected();

            const bool unchanged = *c.nowThere == '\0';
            table += row +
                     (m->alertMessage()
                          ? m->alertMessage()->toStdString()
                          : "moved " + std::to_string(m->lastTrash() ? m->lastTrash()->items.size() : 0)) +
                     "; history +" + std::to_string(m->history().records.size() - records) + "; scanned " +
                     textOf(base + "/" + c.original) +
                     (unchanged ? "" : "; now there " + textOf(base + "/" + c.nowThere)) + "\n";
            expected +=
                row + (unchanged
                           ? "moved 2; history +1; scanned -\n"
                           : "Some items could not be moved to the Trash.\n\n"
                             "• victim.txt: A folder on its path has been replaced by a link or a file.\n"
                             "• sub: A folder on its path has been replaced by a link or a file."
                             "; history +0; scanned l; now there o\n");
            EXPECT_EQ(storedHistory(), m->history());
            if (unchanged) { // undo puts both back where they were
                m->undoLastTrash();
                EXPECT_FALSE(m->alertMessage());
                EXPECT_EQ(node("mid/victim.txt")->parent(), node("mid"));
                EXPECT_EQ(contents(root + "/mid/sub/inner"), std::string(4096, 'l'));
            } else {
                EXPECT_FALSE(m->lastTrash());
                EXPECT_TRUE(node("mid/victim.txt")); // nothing is shown as moved
                EXPECT_EQ(contents(base + "/" + c.nowThere + "/sub/inner"), std::string(10, 'o'));
                EXPECT_EQ(contents(base + "/" + c.original + "/sub/inner"), std::string(4096, 'l'));
            }
            EXPECT_TRUE(std::filesystem::is_empty(trashFolder() + "/files")) << row;
        }
    EXPECT_EQ(table, expected);
}

} // namespace
} // namespace tarvenik::testing
