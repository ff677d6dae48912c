// The rule editor's count of matches: what one rule finds in the shown tree, counted in the
// background and handed back with the generation the call returned.

#include "ModelTreeFixture.h"

#include <QSignalSpy>

namespace tarvenik::testing {
namespace {

using fixtures::TreeBuilder;

// Two films of 30 and 12 bytes, a film inside a folder named like one, and a text.
std::shared_ptr<FileTree> filmTree() {
    TreeBuilder b("/data/films", "films");
    b.file(b.root(), "a.mov", 30);
    b.file(b.root(), "b.MOV", 12);
    b.file(b.folder(b.root(), "c.mov"), "inner.mov", 7);
    b.file(b.root(), "notes.txt", 5);
    return b.finish();
}

CleanupRule rule(std::string pattern, CleanupRule::Target target = CleanupRule::Target::any,
                 bool enabled = true) {
    return CleanupRule(Uuid::random(), "Films", std::move(pattern), target, "", 0, 0, enabled);
}

class RulePreviewTest : public TreeModelTest {
protected:
    // Issues one count and returns what came back for it.
    std::pair<qint64, qint64> count(const CleanupRule& r) {
        QSignalSpy spy(model.get(), &AppModel::ruleMatchesCounted);
        const qint64 generation = model->countRuleMatches(r);
        EXPECT_GT(generation, 0);
        EXPECT_TRUE(waitFor([&] { return spy.count() > 0; }));
        if (spy.isEmpty())
            return {-1, -1};
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.front().at(0).toLongLong(), generation);
        return {spy.front().at(1).toLongLong(), spy.front().at(2).toLongLong()};
    }
};

TEST_F(RulePreviewTest, CountsWhatTheRuleFindsEvenWhenSwitchedOff) {
    makeModel();
    openTree(filmTree());
    // A matching folder is not searched further, so the film inside it is not counted again.
    EXPECT_EQ(count(rule("*.mov")), std::make_pair(qint64(3), qint64(30 + 12 + 7)));
    EXPECT_EQ(count(rule("*.mov", CleanupRule::Target::files)),
              std::make_pair(qint64(3), qint64(30 + 12 + 7)));
    EXPECT_EQ(count(rule("*.mov", CleanupRule::Target::folders)), std::make_pair(qint64(1), qint64(7)));
    EXPECT_EQ(count(rule("*.mov", CleanupRule::Target::any, false)), std::make_pair(qint64(3), qint64(49)));
    EXPECT_EQ(count(rule("*.flac")), std::make_pair(qint64(0), qint64(0)));
}

TEST_F(RulePreviewTest, EveryCallHasItsOwnGenerationAndNoTreeCountsNothing) {
    makeModel();
    QSignalSpy spy(model.get(), &AppModel::ruleMatchesCounted);
    EXPECT_EQ(model->countRuleMatches(rule("*.mov")), 0);
    settle(50);
    EXPECT_EQ(spy.count(), 0);

    openTree(filmTree());
    const qint64 first = model->countRuleMatches(rule("*.mov"));
    const qint64 second = model->countRuleMatches(rule("*.txt"));
    EXPECT_LT(first, second);
    ASSERT_TRUE(waitFor([&] { return spy.count() == 2; }));
    for (const auto& result : spy) {
        if (result.at(0).toLongLong() == second) {
            EXPECT_EQ(result.at(1).toLongLong(), 1);
        }
    }
}

TEST_F(RulePreviewTest, CountsTheTreeAsTheTrashLeftIt) {
    makeTrashModel();
    openTree(filmTree());
    model->addToCollector(node("a.mov"), false);
    model->trashCollected();
    model->waitForBackgroundWork();
    ASSERT_TRUE(model->lastTrash());
    EXPECT_EQ(count(rule("*.mov", CleanupRule::Target::files)), std::make_pair(qint64(2), qint64(12 + 7)));
    model->undoLastTrash();
    model->waitForBackgroundWork();
    EXPECT_EQ(count(rule("*.mov", CleanupRule::Target::files)), std::make_pair(qint64(3), qint64(49)));
}

} // namespace
} // namespace tarvenik::testing
