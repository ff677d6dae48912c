// The Delete List, the move to the Trash and its undo, over hand-made trees (the fake Trash
// touches no file); AppModelRealTrashTests.cpp moves scanned folders through the real
// freedesktop Trash.

#include "AppModelTrashFixture.h"
#include "ModelTreeFixture.h"
#include "Support/SyntheticSupport.h"

#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/ScanComparison.h"
#include "TarvenikCore/TreeSearch.h"

namespace tarvenik::testing {
namespace {

using Kind = FileNode::Kind;
using fixtures::TreeBuilder;

// keep/ a 10, b 20, c 30, d 5, e 0, f 0; open/inner/x 7.
std::shared_ptr<FileTree> keepTree() {
    // The sizes are picked so that sums tell the items apart: keep holds 65 bytes, open 7, the
    // root 72. The empty files e and f count as items but add no bytes, which the history tests
    // below rely on.
    TreeBuilder b("/data/scan", "scan");
    FileNode* keep = b.folder(b.root(), "keep");
    for (auto [name, size] : {std::pair{"a", 10}, {"b", 20}, {"c", 30}, {"d", 5}, {"e", 0}, {"f", 0}})
        b.file(keep, name, size);
    FileNode* inner = b.folder(b.folder(b.root(), "open"), "inner");
    b.file(inner, "x", 7);
    return b.finish();
}

// A system-shaped tree at "/": /usr (a system area), /home (structural), /home/alice (holds the
// user's keychains: contains a system area), her Documents (structural) and plain projects.
std::shared_ptr<FileTree> systemTree() {
    // With the root at "/", node paths are real absolute paths such as /usr/bin/ls, so the rules
    // for system folders apply to them. Under /data/scan, as in keepTree, the same names would not
    // be system paths.
    TreeBuilder b("/", "/");
    b.file(b.folder(b.folder(b.root(), "usr"), "bin"), "ls", 100);
    FileNode* alice = b.folder(b.folder(b.root(), "home"), "alice");
    b.file(b.folder(alice, "Documents"), "report.pdf", 50);
    FileNode* projects = b.folder(alice, "projects");
    b.file(b.folder(projects, "a"), "f", 10);
    b.file(b.folder(projects, "b"), "g", 20);
    b.file(projects, "notes.txt", 5);
    // A node of the hidden kind stands for space and not for a file, so it is refused with a
    // reason of its own and without an alert.
    b.file(b.root(), FileNode::hiddenSpaceName, 1000, 0, Kind::hidden);
    return b.finish();
}

// The last line of each reason that the setting can lift. Reasons that hold whatever the setting
// says, such as those for hidden space or for an item inside a listed folder, come without it.
const QString settingsHint = q("To change this: Settings › General › Allow deleting system folders.");

// Each row asks for the block reason first and then adds the node with an explanation, so the
// passive text and the alert are checked against the same state. The setting is left untouched, so
// system folders are refused throughout. Only those refusals raise an alert; hidden space and
// items already covered by a listed folder are turned away silently.
TEST_F(TrashModelTest, CollectorTableOfAdditionsAndBlockReasons) {
    AppModel& m = makeTrashModel();
    openTree(systemTree());
    struct Case {
        const char* path;   // relative to "/"
        const char* listed; // listed before, or null
        bool added;         // on the list afterwards
        std::optional<QString> reason;
        std::optional<QString> alert; // raised by adding with explain
    };
    const std::vector<Case> cases{
        {"usr", nullptr, false,
         q("Part of the operating system. Deleting it can stop your computer from working.\n") + settingsHint,
         q("“usr” is a system folder, so Tarvenik won’t delete it. You can change this in Settings › General "
           "› "
           "Allow deleting system folders.")},
        {"usr/bin/ls", nullptr, false,
         q("Part of the operating system. Deleting it can stop your computer from working.\n") + settingsHint,
         q("“ls” is a system folder, so Tarvenik won’t delete it. You can change this in Settings › General "
           "› "
           "Allow deleting system folders.")},
        {"home/alice", nullptr, false,
         q("Contains folders the operating system needs, so it can’t go as a whole. You can add the items "
           "inside "
           "it.\n") +
             settingsHint,
         q("“alice” is a system folder, so Tarvenik won’t delete it. You can change this in Settings › "
           "General › "
           "Allow deleting system folders.")},
        {"home", nullptr, false,
         q("A standard folder the operating system expects to exist. The folder stays, but you can add the "
           "items "
           "inside it.\n") +
             settingsHint,
         q("“home” is a system folder, so Tarvenik won’t delete it. You can change this in Settings › "
           "General › "
           "Allow deleting system folders.")},
        {"home/alice/Documents", nullptr, false,
         q("A standard folder the operating system expects to exist. The folder stays, but you can add the "
           "items "
           "inside it.\n") +
             settingsHint,
         q("“Documents” is a system folder, so Tarvenik won’t delete it. You can change this in Settings › "
           "General › Allow deleting system folders.")},
        {"Hidden Space", nullptr, false,
         q("This is space the disk reports as used but the scan can’t see, so there is nothing to delete "
           "here."),
         std::nullopt},
        {"home/alice/projects/a/f", "home/alice/projects", false,
         q("Already on the way out: “projects”, which contains it, is in the Delete List."), std::nullopt},
        // Listed itself: collected, but no reason from its own entry.
        {"home/alice/projects", "home/alice/projects", true, std::nullopt, std::nullopt},
        {"home/alice/Documents/report.pdf", nullptr, true, std::nullopt, std::nullopt},
        {"home/alice/projects/notes.txt", nullptr, true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // List and alert outlive a row: without both resets, a row that expects no alert would see
        // the message of the row before it.
        m.clearCollector();
        m.setAlertMessage(std::nullopt);
        if (c.listed)
            m.addToCollector(node(c.listed), true);
        FileNode* n = node(c.path);
        EXPECT_EQ(m.collectBlockReason(n), c.reason);
        // Read after the row's own preparation, so that listing "projects" beforehand is not
        // counted as an addition by the step under test.
        const qint64 adds = m.collectorAdds();
        m.addToCollector(n, true);
        // Counting, instead of just looking the node up, also catches a double entry: "projects"
        // is added while it is already listed and must still be there exactly once.
        EXPECT_EQ(std::count(m.collector().begin(), m.collector().end(), n), c.added ? 1 : 0);
        EXPECT_EQ(m.alertMessage(), c.alert);
        // The counter rises only when a node newly joins the list. For notes.txt it goes up by 1;
        // for "projects", listed beforehand, and for each refused row it stays put.
        EXPECT_EQ(m.collectorAdds(), adds + (c.added && !c.listed ? 1 : 0));
        EXPECT_FALSE(m.collectorHasSystemFolders());
    }

    // The scanned folder itself.
    m.clearCollector();
    EXPECT_EQ(m.collectBlockReason(m.root()),
              q("This is the scanned folder itself. Add the items inside it instead."));
    // The explanation is asked for here too, yet the root is refused without an alert; only the
    // block reason tells why.
    m.addToCollector(m.root(), true);
    EXPECT_TRUE(m.collector().empty());
    EXPECT_FALSE(m.alertMessage());
}

// The list never holds a folder together with something inside it. Adding "projects" drops a/f and
// b, which lie below it, keeps the unrelated report.pdf in its place and puts the folder at the
// end.
TEST_F(TrashModelTest, AddingAFolderReplacesItsListedDescendants) {
    AppModel& m = makeTrashModel();
    openTree(systemTree());
    m.addToCollector(node("home/alice/projects/a/f"), true);
    m.addToCollector(node("home/alice/Documents/report.pdf"), true);
    m.addToCollector(node("home/alice/projects/b"), true);
    const qint64 adds = m.collectorAdds();
    m.addToCollector(node("home/alice/projects"), true);
    EXPECT_EQ(collectorNames(), (std::vector<std::string>{"report.pdf", "projects"}));
    // One addition, although two entries were replaced by it: the counter follows what was added
    // and not the length of the list, which went from three to two.
    EXPECT_EQ(m.collectorAdds(), adds + 1);
    // Taking off a node that is only inside a listed folder changes nothing.
    m.removeFromCollector(node("home/alice/projects/a"));
    EXPECT_EQ(collectorNames(), (std::vector<std::string>{"report.pdf", "projects"}));

    // The list form: each node is tested against the list as the earlier ones left it, and a
    // protected node is skipped without a word.
    for (const auto& order :
         {std::vector<const char*>{"home/alice/projects", "home/alice/projects/a", "usr"},
          std::vector<const char*>{"home/alice/projects/a", "usr", "home/alice/projects"}}) {
        // In the first order "projects" is listed already, so its child "a" is refused as covered.
        // In the second, "a" goes on the list and is then replaced by "projects". Both must end
        // with the same single entry, with usr skipped in either position.
        m.clearCollector();
        std::vector<FileNode*> nodes;
        for (const char* path : order)
            nodes.push_back(node(path));
        m.addToCollector(nodes);
        EXPECT_EQ(collectorNames(), std::vector<std::string>{"projects"});
        EXPECT_FALSE(m.alertMessage());
    }
}

// Protection is tested twice: when an item is added and again when the list is moved. The second
// test matters because the setting can change while items wait on the list.
TEST_F(TrashModelTest, SystemFoldersFollowTheSettingAndAreCheckedAgainWhenTrashing) {
    AppModel& m = makeTrashModel();
    openTree(systemTree());
    FileNode* usr = node("usr");
    allowSystemFolders(true);
    EXPECT_EQ(m.collectBlockReason(usr), std::nullopt);
    m.addToCollector(usr, true);
    m.addToCollector(node("home/alice/projects/notes.txt"), true);
    EXPECT_EQ(collectorNames(), (std::vector<std::string>{"usr", "notes.txt"}));
    EXPECT_TRUE(m.collectorHasSystemFolders());

    // Switched off later: still listed, refused by the move.
    allowSystemFolders(false);
    EXPECT_TRUE(m.collectorHasSystemFolders());
    const std::int64_t rootSize = m.root()->size();
    m.trashCollected();
    // The refused folder never reaches the Trash: the fake notes each move asked of it, failed
    // ones included, and sees only notes.txt.
    ASSERT_EQ(platform.trash->moves.size(), 1u);
    EXPECT_EQ(platform.trash->moves[0].path, "/home/alice/projects/notes.txt");
    EXPECT_EQ(usr->parent(), m.root());
    // Only the 5 bytes of notes.txt leave the total; usr keeps its place in the tree and its size.
    EXPECT_EQ(m.root()->size(), rootSize - 5);
    EXPECT_EQ(m.alertMessage(),
              q("Some items could not be moved to the Trash.\n\n• usr: System folder — protected"));
    // The list is emptied even of the refused item, so usr has to be added again before another
    // try.
    EXPECT_TRUE(m.collector().empty());
}

// A failure in the middle must not stop the batch: a and c go, b stays. The tree, history, undo
// batch and stored scan must then all tell of the same two items.
TEST_F(TrashModelTest, TrashOfThreeWithTheSecondFailing) {
    AppModel& m = makeTrashModel();
    openTree(keepTree());
    FileNode* keep = node("keep");
    FileNode* a = node("keep/a");
    FileNode* b = node("keep/b");
    FileNode* c = node("keep/c");
    m.addToCollector({a, b, c});
    m.setHovered(a);
    m.setSelected(c);
    // The fake looks failures up by the item's full path, not by its name or node.
    platform.trash->failMoves["/data/scan/keep/b"] = TrashFailure::permissionDenied;
    // Readings taken just before the move, so the checks below measure what this one batch changes
    // and not what opening the tree or filling the list did.
    const std::int64_t rootSize = m.root()->size();
    const qint64 layouts = m.layoutVersion();
    const qint64 cleanups = m.cleanupGeneration();
    const int volumeLists = platform.volumes->listCalls;

    m.trashCollected();

    // Three attempts, the failed one among them: b's failure does not keep c from being tried.
    ASSERT_EQ(platform.trash->moves.size(), 3u);
    EXPECT_EQ(platform.trash->moves[0].kind, TrashItemKind::file);
    // a 10 and c 30 leave, 40 in all; the 20 of b stay counted in keep and in the root.
    EXPECT_EQ(m.root()->size(), rootSize - 40);
    EXPECT_EQ(keep->size(), 25); // b 20, d 5, e 0, f 0 remain
    EXPECT_EQ(b->parent(), keep);
    // A trashed node is detached but not destroyed: the batch still refers to it, so the pointer
    // stays usable here and undo can hang the same node back under its parent.
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(m.alertMessage(),
              q("Some items could not be moved to the Trash.\n\n• b: You don’t have permission to move it."));
    EXPECT_TRUE(m.collector().empty());
    // Hovering a, which has left the tree, is cleared, whereas the selected c stays selected
    // although it is detached as well.
    EXPECT_EQ(m.hovered(), nullptr);
    EXPECT_EQ(m.selected(), c); // the selection is left alone
    // One new layout for the whole batch, not one for each item moved; the volumes are likewise
    // listed again just once.
    EXPECT_EQ(m.layoutVersion(), layouts + 1);
    EXPECT_GT(m.cleanupGeneration(), cleanups);
    EXPECT_EQ(platform.volumes->listCalls, volumeLists + 1);
    EXPECT_TRUE(m.showTrashNotice());

    ASSERT_EQ(m.history().records.size(), 1u);
    const CleanupRecord& record = m.history().records.back();
    // The record counts what arrived in the Trash, not what was asked for: 10 + 30 bytes and two
    // items, with b absent from the sample names too.
    EXPECT_EQ(record.bytes, 40);
    EXPECT_EQ(record.itemCount, 2);
    EXPECT_EQ(record.sampleNames, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(storedHistory(), m.history());

    ASSERT_TRUE(m.lastTrash());
    const TrashBatch& batch = *m.lastTrash();
    // The batch kept for undo carries the very record that went into the history, which is how a
    // later undo can find it there and replace or remove it.
    EXPECT_EQ(batch.record, record);
    ASSERT_EQ(batch.items.size(), 2u);
    EXPECT_EQ(batch.items[0].node, a);
    EXPECT_EQ(batch.items[0].parent, keep);
    EXPECT_EQ(batch.items[0].originalPath, "/data/scan/keep/a");
    EXPECT_EQ(batch.items[0].originalURL(), QUrl(QStringLiteral("file:///data/scan/keep/a")));
    ASSERT_TRUE(batch.items[0].trashed);
    EXPECT_EQ(batch.items[1].node, c);

    // The cache holds the edited tree.
    m.waitForBackgroundWork();
    // The scan is saved in the background, so it is loaded only after the wait; read earlier, it
    // could still be the tree from before the move.
    auto stored = ScanCache::load("/data/scan");
    ASSERT_TRUE(stored);
    EXPECT_EQ(fixtures::dumpTree(stored->root()), fixtures::dumpTree(m.root()));
}

TEST_F(TrashModelTest, FiveItemsRecordTheFirstThreeNamesAndANothingListTrashChangesNoHistory) {
    AppModel& m = makeTrashModel();
    openTree(keepTree());
    // Added in reverse, so the names prove that the list's order counts and not the tree's or the
    // size: e, with 0 bytes, comes first. The bytes still cover all five: 0 + 5 + 30 + 20 + 10 =
    // 65.
    m.addToCollector({node("keep/e"), node("keep/d"), node("keep/c"), node("keep/b"), node("keep/a")});
    m.trashCollected();
    ASSERT_TRUE(m.lastTrash());
    const Uuid id = m.lastTrash()->record.id;
    EXPECT_EQ(m.lastTrash()->record.sampleNames, (std::vector<std::string>{"e", "d", "c"}));
    EXPECT_EQ(m.lastTrash()->record.itemCount, 5);
    EXPECT_EQ(m.lastTrash()->record.bytes, 65);

    // An empty list: the tree's results are refreshed, nothing else.
    const qint64 layouts = m.layoutVersion();
    const qint64 cleanups = m.cleanupGeneration();
    m.setAlertMessage(std::nullopt);
    m.trashCollected();
    EXPECT_EQ(m.layoutVersion(), layouts + 1);
    EXPECT_GT(m.cleanupGeneration(), cleanups);
    EXPECT_EQ(m.history().records.size(), 1u);
    ASSERT_TRUE(m.lastTrash());
    // A move with nothing to move must not replace the last batch, or the user would lose the undo
    // of the five items.
    EXPECT_EQ(m.lastTrash()->record.id, id);
    EXPECT_FALSE(m.alertMessage());
}

// The folder on show is not trashed itself but lies inside the trashed one, so comparing it with
// the moved items alone would miss it and leave the view on a detached node.
TEST_F(TrashModelTest, OpenFolderInsideATrashedItemFallsBackToTheRoot) {
    AppModel& m = makeTrashModel();
    openTree(keepTree());
    m.focus(node("open/inner"), false);
    ASSERT_EQ(m.current()->name(), "inner");
    m.addToCollector(node("open"), true);
    m.trashCollected();
    EXPECT_EQ(m.current(), m.root());
    // The layout must have been rebuilt too, as a segment left over would point at a node outside
    // the tree. Segments may have no node, hence the test before the name is read.
    EXPECT_FALSE(std::any_of(m.segments().begin(), m.segments().end(),
                             [](const SunburstSegment& s) { return s.node && s.node->name() == "open"; }));
}

TEST_F(TrashModelTest, TheComparisonNotesTheRemovalsBeforeTheNodesLeave) {
    AppModel& m = makeTrashModel();
    // Two calls build two separate trees, so editing the open one cannot change the one it is
    // compared with.
    openTree(keepTree(), keepTree()); // the previous scan is the same tree
    ASSERT_TRUE(m.comparison());
    FileNode* keep = node("keep");
    // An unchanged folder has no delta at all, which is not the same as a delta of 0.
    EXPECT_FALSE(m.comparison()->delta(keep));
    m.addToCollector({node("keep/a"), node("keep/c")});
    m.trashCollected();
    ASSERT_TRUE(m.comparison());
    // The loss of 10 + 30 bytes is noted on the parent and on up to the root. This needs the
    // parent links, which a node loses once it is detached.
    EXPECT_EQ(m.comparison()->delta(keep), -40);
    EXPECT_EQ(m.comparison()->delta(m.root()), -40);
    EXPECT_FALSE(m.comparison()->delta(node("keep/b")));
}

TEST_F(TrashModelTest, UndoWithTheSecondFailingKeepsTheRestOfTheModel) {
    AppModel& m = makeTrashModel();
    openTree(keepTree(), keepTree());
    FileNode* keep = node("keep");
    FileNode* a = node("keep/a");
    FileNode* b = node("keep/b");
    FileNode* c = node("keep/c");
    m.addToCollector({a, b, c});
    m.trashCollected();
    ASSERT_TRUE(m.lastTrash());
    const CleanupRecord batchRecord = m.lastTrash()->record;
    // 65 less the 60 bytes of a, b and c; only d still has a size.
    EXPECT_EQ(keep->size(), 5);

    // State that undo must leave alone.
    m.focus(node("open"), false);
    FileNode* current = m.current();
    m.setSelected(node("keep/d"));
    m.addToCollector(node("keep/d"), true);
    const auto comparison = m.comparison();
    platform.trash->failPutBacks["/data/scan/keep/b"] = TrashFailure::occupied;
    // Created after the preparations, so that it counts only the signals sent by the undo itself.
    SignalCounter counter(&m);

    m.undoLastTrash();

    EXPECT_EQ(a->parent(), keep);
    EXPECT_EQ(c->parent(), keep);
    EXPECT_EQ(b->parent(), nullptr);
    // 5 left over plus a 10 and c 30; b, whose put back fails, adds nothing and stays detached.
    EXPECT_EQ(keep->size(), 45);
    EXPECT_EQ(m.alertMessage(),
              q("Some items could not be put back.\n\n• b: An item with that name already exists "
                "at the original place."));
    // The batch is used up even though b failed, so a second undo cannot try b again.
    EXPECT_FALSE(m.lastTrash());
    EXPECT_FALSE(m.showTrashNotice());
    EXPECT_EQ(m.current(), current);
    EXPECT_EQ(m.selected(), node("keep/d"));
    EXPECT_EQ(collectorNames(), std::vector<std::string>{"d"});
    EXPECT_EQ(m.comparison(), comparison);
    EXPECT_EQ(counter.count("comparisonChanged"), 0);
    EXPECT_EQ(counter.count("currentChanged"), 0);
    EXPECT_EQ(counter.count("collectorChanged"), 0);

    ASSERT_EQ(m.history().records.size(), 1u);
    const CleanupRecord& left = m.history().records[0];
    // The record of the batch gives way to a new one with a new id, for only what stayed in the
    // Trash: three items with 60 bytes become one with 20. The date remains that of the move.
    EXPECT_NE(left.id, batchRecord.id);
    EXPECT_EQ(left.date, batchRecord.date);
    EXPECT_EQ(left.bytes, 20);
    EXPECT_EQ(left.itemCount, 1);
    EXPECT_EQ(left.sampleNames, (std::vector<std::string>{"b"})); // a and c are back in place
    EXPECT_EQ(storedHistory(), m.history());
    m.waitForBackgroundWork();
    auto stored = ScanCache::load("/data/scan");
    ASSERT_TRUE(stored);
    EXPECT_EQ(fixtures::dumpTree(stored->root()), fixtures::dumpTree(m.root()));
}

TEST_F(TrashModelTest, UndoRecordsOnlyWhatStayedWithBytesAndNames) {
    AppModel& m = makeTrashModel();
    openTree(keepTree());
    struct Case {
        std::vector<const char*> items;
        std::vector<std::string> failing;
        // Without a value, no record may be left of the batch. That covers both a full undo and
        // items that stayed behind but hold no bytes.
        std::optional<std::int64_t> leftBytes;
        std::vector<std::string> leftNames;
    };
    const std::vector<Case> cases{
        {{"keep/a", "keep/b"}, {}, std::nullopt, {}}, // all back
        {{"keep/a", "keep/e", "keep/f"},
         {"/data/scan/keep/e", "/data/scan/keep/f"},
         std::nullopt,
         {}}, // 0 bytes stay
        {{"keep/a", "keep/d"}, {"/data/scan/keep/d"}, 5, {"d"}},
        // The first three of what stayed, in the order of the list.
        {{"keep/a", "keep/b", "keep/c", "keep/d", "keep/e"},
         {"/data/scan/keep/b", "/data/scan/keep/c", "/data/scan/keep/d", "/data/scan/keep/e"},
         55,
         {"b", "c", "d"}},
    };
    for (const Case& c : cases) {
        m.clearCollector();
        // Failures set for one case last until cleared; left in place, they would make later cases
        // fail for the same paths.
        platform.trash->failPutBacks.clear();
        std::vector<FileNode*> nodes;
        for (const char* path : c.items)
            nodes.push_back(node(path));
        // The history carries over from case to case, so each is measured against its own start:
        // the move adds one record, and the undo then removes it or swaps it for a smaller one.
        const std::size_t before = m.history().records.size();
        m.addToCollector(nodes);
        m.trashCollected();
        for (const std::string& path : c.failing)
            platform.trash->failPutBacks[path] = TrashFailure::notInTrash;
        m.undoLastTrash();
        if (c.leftBytes) {
            ASSERT_EQ(m.history().records.size(), before + 1);
            EXPECT_EQ(m.history().records.back().bytes, *c.leftBytes);
            EXPECT_EQ(m.history().records.back().sampleNames, c.leftNames);
        } else {
            EXPECT_EQ(m.history().records.size(), before);
        }
        // Put the failing ones back in the tree for the next case: a fresh open does it.
        openTree(keepTree());
    }
}

// The move itself succeeds and makes a batch, but without a place in the Trash. Undo then reports
// the item as gone without asking the Trash at all, and the record keeps its full 30 bytes.
TEST_F(TrashModelTest, AMoveThatReportsNoPlaceCannotBePutBack) {
    AppModel& m = makeTrashModel();
    openTree(keepTree());
    platform.trash->reportsLocation = false;
    m.addToCollector(node("keep/c"), true);
    m.trashCollected();
    ASSERT_TRUE(m.lastTrash());
    EXPECT_FALSE(m.lastTrash()->items[0].trashedURL());
    m.undoLastTrash();
    EXPECT_TRUE(platform.trash->putBacks.empty());
    EXPECT_EQ(m.alertMessage(), q("Some items could not be put back.\n\n• c: It is no longer in the Trash."));
    ASSERT_EQ(m.history().records.size(), 1u);
    EXPECT_EQ(m.history().records[0].bytes, 30);
}

// The two waits of 250 ms add up to 500, past the 400 ms of the first move but short of the
// second's. A notice still showing then proves that the second move started the time anew.
TEST_F(TrashModelTest, TheNoticeRestartsWithASecondMoveAndUndoHidesIt) {
    platform.timings.trashNotice = std::chrono::milliseconds(400);
    AppModel& m = makeTrashModel();
    openTree(keepTree());
    m.addToCollector(node("keep/a"), true);
    m.trashCollected();
    EXPECT_TRUE(m.showTrashNotice());
    settle(250);
    m.addToCollector(node("keep/b"), true);
    // Started before the move, so the time measured cannot be shorter than the notice's own.
    QElapsedTimer second;
    second.start();
    m.trashCollected();
    settle(250); // 500 ms after the first move
    EXPECT_TRUE(m.showTrashNotice());
    ASSERT_TRUE(waitFor([&] { return !m.showTrashNotice(); }));
    EXPECT_GE(second.elapsed(), 300); // a coarse timer may fire up to 5 % early

    m.addToCollector(node("keep/c"), true);
    m.trashCollected();
    EXPECT_TRUE(m.showTrashNotice());
    m.undoLastTrash();
    EXPECT_FALSE(m.showTrashNotice());
    settle(450); // the timer runs out without showing anything again
    EXPECT_FALSE(m.showTrashNotice());
}

// The home screen's card of the folder reads the stored scan, which the background save writes
// after the move or the Put Back: held back here until the model has refreshed the cards once.
TEST_F(TrashModelTest, TheCardShowsTheStoredScanOnceTheSaveAfterAPutBackIsDone) {
    platform.settings->setValue(SettingsKey::savedFolders, QStringList{QStringLiteral("/data/scan")});
    AppModel& m = makeTrashModel();
    openTree(keepTree(), keepTree());
    m.goHome(); // Put Back is in the Edit menu there too
    const auto cardBytes = [&] {
        EXPECT_EQ(m.savedFolders().size(), 1u);
        return m.savedFolders().empty() || !m.savedFolders()[0].lastScan
                   ? std::nullopt
                   : m.savedFolders()[0].lastScan->scannedBytes;
    };
    // The full tree: 65 bytes in keep and 7 in open.
    ASSERT_EQ(cardBytes(), 72);
    // The first pass moves c away and the second puts it back, so the second starts from the
    // stored scan of 42 bytes that the first one left.
    for (const bool undo : {false, true}) {
        if (!undo)
            m.addToCollector(node("keep/c"), true);
        // A ticket taken for the same folder before the model asks for its own makes the model's
        // save queue behind it. It sits in an optional so that it can be given up at a chosen
        // moment.
        std::optional<ScanCache::SaveSerializer::Ticket> earlier(
            ScanCache::SaveSerializer::issue("/data/scan"));
        if (undo)
            m.undoLastTrash();
        else
            m.trashCollected();
        // The cards were refreshed but the stored scan is still the old one: 72 during the move,
        // 42 during the undo. Once the ticket is released, the values swap.
        EXPECT_EQ(cardBytes(), undo ? 42 : 72) << "the save waits for the earlier one";
        earlier.reset();
        m.waitForBackgroundWork();
        EXPECT_EQ(cardBytes(), undo ? 72 : 42) << (undo ? "after Put Back" : "after the move");
    }
}

// ---- Readers cut short by the edit ------------------------------------------------------------

// A large stored tree with a previous scan that differs in every file, so the comparison and
// the search are still reading when the move to the Trash edits the tree. Whatever the timing,
// the search and the comparison in the end describe the edited tree.
TEST_F(TrashModelTest, SearchAndComparisonInterruptedByAMoveAreIssuedAgain) {
    fixtures::SyntheticOptions options{.nodeCount = 200000, .seed = 5, .rootPath = "/data/big"};
    auto current = fixtures::syntheticTree(options);
    auto previous = fixtures::grownSyntheticTree(options);
    AppModel& m = makeTrashModel();
    auto previousLoaded = [&] {
        auto loaded = ScanCache::loadPrevious("/data/big");
        EXPECT_TRUE(loaded);
        return loaded;
    };

    // The delays spread the move over different stages of the reading, from not waiting at all to
    // 20 ms in.
    for (int delayMs : {0, 1, 3, 8, 20}) {
        SCOPED_TRACE(delayMs);
        openTree(current, previous);
        // Start the readers again and move items while they read.
        m.setSearchQuery(SearchQuery{"e", 0, std::nullopt});
        m.rebuildLayout(); // a search at once, without the typing pause
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < delayMs)
            QCoreApplication::processEvents();
        // The first child of up to three top-level folders, so each victim has a different parent
        // and every one of these must show a loss at the end.
        std::vector<FileNode*> victims;
        for (FileNode* child : m.root()->children())
            if (child->canDrillDown() && victims.size() < 3)
                victims.push_back(child->children()[0]);
        m.addToCollector(victims);
        m.trashCollected();
        ASSERT_EQ(m.lastTrash()->items.size(), victims.size());
        ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
        m.waitForBackgroundWork();

        EXPECT_FALSE(m.isSearching());
        // Held from here to the end of the round, while the test walks the tree itself for the
        // search and the comparison.
        FileTree::ReadAccess access(*m.tree());
        // A search run directly on the edited tree, and never cancelled, gives the result that the
        // model's reissued search must match.
        auto expected = TreeSearch::run(m.searchQuery(), m.current(), 300, [] { return false; });
        ASSERT_TRUE(expected);
        EXPECT_EQ(m.searchResults(), *expected);
        for (FileNode* victim : victims)
            EXPECT_EQ(std::count(m.searchResults().begin(), m.searchResults().end(), victim), 0);

        ASSERT_TRUE(m.comparison());
        auto loaded = previousLoaded();
        ASSERT_TRUE(loaded);
        // Compared from scratch with the stored previous scan and the same baseline date, so any
        // difference must come from the way the model handled the interruption.
        auto fresh = ScanComparison::compare(m.root(), loaded->root(), m.comparison()->baselineDate());
        ASSERT_TRUE(fresh);
        std::size_t differences = 0;
        // Differences are summed up and checked once, since one check for each node of so large a
        // tree could flood the output with failures.
        forEachPreOrder(m.root(), [&](FileNode* n) {
            differences +=
                m.comparison()->delta(n) != fresh->delta(n) || m.comparison()->isNew(n) != fresh->isNew(n);
            return true;
        });
        EXPECT_EQ(differences, 0u);
        // A missing delta is read as 0 and fails the check, so a loss that was never noted is
        // caught as well.
        for (const TrashBatch::Item& item : m.lastTrash()->items)
            EXPECT_LT(m.comparison()->delta(item.parent).value_or(0), 0);
        m.setSearchQuery(SearchQuery{});
    }
}

} // namespace
} // namespace tarvenik::testing
