// What the model derives from the shown tree, its cleanup suggestions and the comparison with
// the stored scan, and the rules behind the suggestions: a cancelled rescan leaves none, only
// the newest pass is applied, a pass an edit interrupts is issued again, an earlier tree's
// suggestions never outlive it; saving, switching, deleting and moving rules.

#include "AppModelTests.h"

#include "TarvenikCore/CleanupRules.h"

#include <unistd.h>

#include <set>

namespace tarvenik::testing {
namespace {

using Phase = AppModel::Phase;

CleanupRule binRule() {
    return CleanupRule(Uuid::random(), "Binaries", "*.bin", CleanupRule::Target::files, "", 0, 0, true);
}

// ---- Generations ---------------------------------------------------------------------------------

TEST_F(ModelTest, CancellingARescanReturnsToTheEarlierTreeWithDerivedResultsEmptied) {
    AppModel& m = makeModel();
    m.saveCleanupRule(binRule());
    const std::string root = makeTree("tree");
    scanAndWait(folderTarget(root));
    ASSERT_FALSE(m.cleanup().empty());
    FileNode* earlier = m.root();

    m.startScan(folderTarget(makeTree("other")));
    EXPECT_TRUE(m.cleanup().empty());
    EXPECT_FALSE(m.comparison());
    EXPECT_EQ(m.root(), earlier); // kept while the walk runs
    m.cancelScan();
    settle(100);
    m.waitForBackgroundWork();
    EXPECT_EQ(m.phase(), Phase::results);
    EXPECT_EQ(m.root(), earlier);
    EXPECT_TRUE(m.cleanup().empty());
    EXPECT_EQ(m.scanTarget()->name, "other");
    EXPECT_EQ(m.rootTarget()->name, "tree");
}

TEST_F(ModelTest, OnlyTheNewestSuggestionsAndComparisonAreApplied) {
    AppModel& m = makeModel();
    m.saveCleanupRule(binRule());
    const std::string root = makeTree("tree");
    scanAndWait(folderTarget(root));
    scanAndWait(folderTarget(root)); // now a previous generation exists
    ASSERT_TRUE(m.comparison());
    ASSERT_EQ(m.cleanup().size(), 1u);

    SignalCounter counter(&m);
    const std::int64_t cleanupGeneration = m.cleanupGeneration();
    const std::int64_t comparisonGeneration = m.comparisonGeneration();
    m.refreshCleanup();
    m.refreshCleanup();
    m.refreshComparison();
    EXPECT_FALSE(m.comparison()); // none at once
    m.refreshComparison();
    m.waitForBackgroundWork();
    EXPECT_EQ(m.cleanupGeneration(), cleanupGeneration + 2);
    EXPECT_EQ(m.comparisonGeneration(), comparisonGeneration + 2);
    EXPECT_EQ(counter.count("cleanupChanged"), 1);
    EXPECT_EQ(counter.count("comparisonChanged"), 3); // none, none, the result
    EXPECT_TRUE(m.comparison());
    ASSERT_EQ(m.cleanup().size(), 1u);
    EXPECT_EQ(m.cleanup()[0].items.size(), 1u); // top.bin
}

TEST_F(ModelTest, SuggestionsOfAnEarlierTreeNeverOutliveIt) {
    AppModel& m = makeModel();
    m.saveCleanupRule(binRule());
    scanAndWait(folderTarget(makeTree("one")));
    m.refreshCleanup();
    // A new walk starts before that pass is applied; the pass may still land while the earlier
    // tree is shown, but the new tree's own pass replaces it.
    m.startScan(folderTarget(makeTree("two")));
    EXPECT_TRUE(m.cleanup().empty());
    ASSERT_TRUE(waitFor([&] { return m.phase() == Phase::results; }));
    m.waitForBackgroundWork();
    ASSERT_EQ(m.cleanup().size(), 1u);
    ASSERT_EQ(m.cleanup()[0].items.size(), 1u);
    EXPECT_EQ(m.cleanup()[0].items.front()->topmostAncestor(), m.root());
    EXPECT_EQ(m.root()->rootPath(), dir / "two");
}

// A pass that an edit of the tree interrupts is issued again for the edited tree. The edits
// come a millisecond apart for a while, so each pass meets one in the middle of its walk.
TEST_F(ModelTest, PassesInterruptedByAnEditAreIssuedAgain) {
    const std::string path = dir / "big";
    fixtures::SyntheticOptions options;
    options.nodeCount = 100'000;
    options.rootPath = path;
    auto big = fixtures::syntheticTree(options);
    const ScanSnapshotInfo info(path, "big", 1'000.0, std::nullopt, true, 0);
    ASSERT_FALSE(ScanCache::save(*big->root(), info));
    ScanCache::rotateToPrevious(path);
    // Every item one byte larger: the comparison has to descend into every folder.
    forEachPreOrder(big->root(), [](FileNode* node) {
        node->setSize(node->size() + (node->isDirectory() ? node->itemCount() : 1));
        return true;
    });
    ASSERT_FALSE(ScanCache::save(*big->root(), info));
    VolumeValues v;
    v.path = path;
    v.name = "big";
    v.totalCapacity = 1'000;
    platform.volumes->volumes = std::vector<VolumeValues>{v};

    AppModel& m = makeModel();
    // A rule that looks at every name makes the suggestions' pass long enough to meet an edit.
    m.saveCleanupRule(CleanupRule(Uuid::random(), "Never", "*.none-1, *.none-2, *.none-3",
                                  CleanupRule::Target::any, "", 0, 0, true));
    m.open(m.volumes()[0]);
    ASSERT_TRUE(waitFor([&] { return m.phase() == AppModel::Phase::results; }));
    m.waitForBackgroundWork();
    ASSERT_TRUE(m.comparison());

    // Edits every few hundred microseconds meet a pass between two of its polls; a pass that
    // a slow scheduler lets run between two edits is tried again.
    bool cleanupReissued = false, comparisonReissued = false;
    for (int attempt = 0; attempt < 5 && !(cleanupReissued && comparisonReissued); ++attempt) {
        const std::int64_t cleanup = m.cleanupGeneration();
        const std::int64_t comparison = m.comparisonGeneration();
        SignalCounter counter(&m);
        m.refreshComparison(); // first: dropping the old comparison takes a while
        m.refreshCleanup();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000) {
            { FileTree::EditAccess edit(*m.tree()); }
            QThread::usleep(200);
        }
        m.waitForBackgroundWork();
        cleanupReissued = cleanupReissued || m.cleanupGeneration() > cleanup + 1;
        comparisonReissued = comparisonReissued || m.comparisonGeneration() > comparison + 1;
        // Delivered in the end, once each.
        EXPECT_TRUE(m.comparison());
        EXPECT_EQ(counter.count("comparisonChanged"), 2); // none at once, then the result
        EXPECT_EQ(counter.count("cleanupChanged"), 1);
    }
    EXPECT_TRUE(cleanupReissued);
    EXPECT_TRUE(comparisonReissued);
}

// The running user's home lies outside /home here (a temporary folder): the model hands it to the
// cleanup advice, so the installers of its Downloads are offered.
TEST_F(ModelTest, SuggestionsKnowTheUsersOwnHomeWhereverItLies) {
    AppModel& m = makeModel();
    const std::string home = platform.folders.home;
    fixtures::makeDirs(home + "/Downloads");
    fixtures::writeFile(home + "/Downloads/tool.deb", 2'000'000);
    scanAndWait(folderTarget(home));
    m.waitForBackgroundWork();

    const CleanupCategory* installers = nullptr;
    for (const CleanupCategory& category : m.cleanup())
        if (category.kind == CleanupKind::installers)
            installers = &category;
    ASSERT_TRUE(installers);
    ASSERT_EQ(installers->items.size(), 1u);
    EXPECT_EQ(installers->items.front()->name(), "tool.deb");
}

// ---- Rules ---------------------------------------------------------------------------------------

class RuleEditTest : public ModelTest {
protected:
    std::string ruleFile() const { return CleanupRuleList::filePath(platform.folders.programFolder()); }
    std::vector<std::string> ruleNames() const {
        std::vector<std::string> out;
        for (const CleanupRule& r : model->cleanupRules())
            out.push_back(r.name);
        return out;
    }
    static CleanupRule rule(std::string name) {
        return CleanupRule(Uuid::random(), std::move(name), "*.x", CleanupRule::Target::any, "", 0, 0, true);
    }
};

TEST_F(RuleEditTest, SaveAppendsOrReplacesAndStoresTheList) {
    AppModel& m = makeModel();
    SignalCounter counter(&m);
    CleanupRule a = rule("A");
    m.saveCleanupRule(a);
    m.saveCleanupRule(rule("B"));
    a.name = "A2";
    m.saveCleanupRule(a);
    EXPECT_EQ(ruleNames(), (std::vector<std::string>{"A2", "B"}));
    EXPECT_EQ(counter.count("cleanupRulesChanged"), 3);
    EXPECT_EQ(m.cleanupGeneration(), 3);
    EXPECT_EQ(CleanupRuleList::loadFile(ruleFile()).rules, m.cleanupRules());

    m.setCleanupRule(a.id, false);
    EXPECT_FALSE(m.cleanupRules()[0].isEnabled);
    EXPECT_FALSE(CleanupRuleList::loadFile(ruleFile()).rules[0].isEnabled);
}

TEST_F(RuleEditTest, UnknownIdentifiers) {
    AppModel& m = makeModel();
    m.saveCleanupRule(rule("A"));
    ::unlink(ruleFile().c_str());
    SignalCounter counter(&m);
    const std::int64_t generation = m.cleanupGeneration();

    m.setCleanupRule(Uuid::random(), false); // nothing at all
    EXPECT_NE(::access(ruleFile().c_str(), F_OK), 0);
    EXPECT_EQ(m.cleanupGeneration(), generation);
    EXPECT_EQ(counter.count("cleanupRulesChanged"), 0);

    m.deleteCleanupRule(Uuid::random()); // written again, unchanged
    EXPECT_EQ(::access(ruleFile().c_str(), F_OK), 0);
    EXPECT_EQ(CleanupRuleList::loadFile(ruleFile()).rules, m.cleanupRules());
    EXPECT_EQ(m.cleanupGeneration(), generation + 1);
    EXPECT_EQ(ruleNames(), std::vector<std::string>{"A"});
}

TEST_F(RuleEditTest, DeleteRemovesEveryRuleWithTheIdentifier) {
    AppModel& m = makeModel();
    CleanupRule a = rule("A");
    m.saveCleanupRule(a);
    m.saveCleanupRule(rule("B"));
    m.deleteCleanupRule(a.id);
    EXPECT_EQ(ruleNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(CleanupRuleList::loadFile(ruleFile()).rules.size(), 1u);
}

TEST_F(RuleEditTest, MovingFollowsListReordering) {
    struct Case {
        std::set<std::size_t> from;
        std::size_t to;
        std::vector<std::string> result;
    };
    const std::vector<Case> cases{
        {{0}, 2, {"B", "A", "C", "D"}},  {{0, 2}, 4, {"B", "D", "A", "C"}},
        {{3}, 0, {"D", "A", "B", "C"}},  {{1, 2}, 1, {"A", "B", "C", "D"}},
        {{1}, 10, {"A", "C", "D", "B"}}, {{0, 3}, 2, {"B", "A", "D", "C"}},
        {{}, 0, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        AppModel& m = makeModel();
        for (const char* name : {"A", "B", "C", "D"})
            m.saveCleanupRule(rule(name));
        m.moveCleanupRules(c.from, c.to);
        EXPECT_EQ(ruleNames(), c.result) << c.to;
        std::vector<std::string> stored;
        for (const CleanupRule& r : CleanupRuleList::loadFile(ruleFile()).rules)
            stored.push_back(r.name);
        EXPECT_EQ(stored, c.result);
        model.reset();
        ::unlink(ruleFile().c_str());
    }
}

} // namespace
} // namespace tarvenik::testing
