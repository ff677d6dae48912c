#include "Support/Fixtures.h"
#include "TarvenikCore/ScanComparison.h"

#include <gtest/gtest.h>

using namespace tarvenik;
using tarvenik::fixtures::TreeBuilder;

namespace {

const ScanComparison::Date baseline = ScanComparison::Date(std::chrono::seconds(1'700'000'000));

std::shared_ptr<ScanComparison> compare(const TreeBuilder& now, const TreeBuilder& before) {
    auto result = ScanComparison::compare(now.root(), before.root(), baseline);
    EXPECT_NE(result, nullptr);
    return result;
}

// root/ A/ (f 1000, g 200)  B/ (h 300)  top 50
struct Standard {
    TreeBuilder b;
    FileNode *a, *f, *g, *bFolder, *h, *top;
    explicit Standard(std::int64_t fSize = 1000) {
        a = b.folder(b.root(), "A");
        f = b.file(a, "f", fSize);
        g = b.file(a, "g", 200);
        bFolder = b.folder(b.root(), "B");
        h = b.file(bFolder, "h", 300);
        top = b.file(b.root(), "top", 50);
        b.finish();
    }
};

} // namespace

TEST(ScanComparison, IdenticalTreesHaveNoEntries) {
    Standard now, before;
    auto c = compare(now.b, before.b);
    EXPECT_TRUE(c->previous().empty());
    EXPECT_EQ(c->baselineDate(), baseline);
    for (const FileNode* n : {now.b.root(), now.a, now.f, now.h, now.top}) {
        EXPECT_FALSE(c->delta(n));
        EXPECT_FALSE(c->isNew(n));
    }
}

TEST(ScanComparison, GrownFileRecordsItsChainOfFolders) {
    Standard now(3000), before(1000);
    auto c = compare(now.b, before.b);
    const ScanComparison::Map expected{
        {now.f, 1000}, {now.a, before.a->size()}, {now.b.root(), before.b.root()->size()}};
    EXPECT_EQ(c->previous(), expected);
    EXPECT_EQ(c->delta(now.f), 2000);
    EXPECT_EQ(c->delta(now.a), 2000);
    EXPECT_EQ(c->delta(now.b.root()), 2000);
    EXPECT_FALSE(c->delta(now.g)); // inside a changed folder, itself unchanged
    EXPECT_FALSE(c->delta(now.h)); // unchanged folder: not descended into
}

TEST(ScanComparison, NewFolderCountsWhole) {
    Standard before;
    // The same tree plus a folder N holding two files, and two new empty files.
    TreeBuilder nb;
    FileNode* a = nb.folder(nb.root(), "A");
    nb.file(a, "f", 1000);
    nb.file(a, "g", 200);
    FileNode* empty = nb.file(a, "empty", 0);
    FileNode* bF = nb.folder(nb.root(), "B");
    nb.file(bF, "h", 300);
    nb.file(nb.root(), "top", 50);
    FileNode* n = nb.folder(nb.root(), "N");
    FileNode* inside = nb.file(n, "x", 4000);
    nb.file(n, "y", 1000);
    FileNode* emptyTop = nb.file(nb.root(), "emptyTop", 0);
    nb.finish();

    auto c = compare(nb, before.b);
    EXPECT_EQ(c->previous().at(n), ScanComparison::newMarker);
    EXPECT_EQ(c->previous().count(inside), 0u); // children of a new node get no entries
    EXPECT_EQ(c->delta(n), 5000);
    EXPECT_TRUE(c->isNew(inside));
    EXPECT_EQ(c->delta(inside), 4000);
    // New empty items get no entry: they follow their nearest ancestor with one.
    EXPECT_EQ(c->previous().count(emptyTop), 0u);
    EXPECT_FALSE(c->isNew(emptyTop)); // the root is merely changed
    EXPECT_FALSE(c->isNew(empty));    // A is unchanged: no entry up to the root's change
    EXPECT_EQ(c->previous().count(a), 0u);
}

TEST(ScanComparison, MovedContentsWithEqualTotalAreNotEntered) {
    TreeBuilder before, now;
    FileNode* pa = before.folder(before.root(), "A");
    before.file(pa, "x", 100);
    before.file(pa, "y", 300);
    FileNode* na = now.folder(now.root(), "A");
    FileNode* x = now.file(na, "x", 300);
    FileNode* y = now.file(na, "y", 100);
    before.finish();
    now.finish();
    auto c = compare(now, before);
    EXPECT_TRUE(c->previous().empty());
    EXPECT_FALSE(c->delta(na));
    EXPECT_FALSE(c->delta(x));
    EXPECT_FALSE(c->delta(y));
}

TEST(ScanComparison, FileReplacedByFolderIsNotEntered) {
    TreeBuilder before, now;
    before.file(before.root(), "thing", 700);
    FileNode* thing = now.folder(now.root(), "thing");
    FileNode* inner = now.file(thing, "inner", 900);
    before.finish();
    now.finish();
    auto c = compare(now, before);
    EXPECT_EQ(c->previous().at(thing), 700);
    EXPECT_EQ(c->delta(thing), 200);
    EXPECT_FALSE(c->delta(inner));
    EXPECT_FALSE(c->isNew(inner));
}

TEST(ScanComparison, PairingKeys) {
    using Kind = FileNode::Kind;
    TreeBuilder before, now;
    // The hidden-space node pairs only with the previous hidden-space node.
    before.file(before.root(), FileNode::hiddenSpaceName, 5000, 0, Kind::hidden);
    before.file(before.root(), FileNode::hiddenSpaceName, 70); // a real item of that name
    FileNode* hidden = now.file(now.root(), FileNode::hiddenSpaceName, 6000, 0, Kind::hidden);
    FileNode* realItem = now.file(now.root(), FileNode::hiddenSpaceName, 80);
    // A later duplicate name in the previous folder wins (children are largest first).
    before.file(before.root(), "dup", 10);
    before.file(before.root(), "dup", 20);
    before.file(before.root(), "dup", 15);
    FileNode* dup = now.file(now.root(), "dup", 25);
    // Exact bytes first, then canonical equivalence; invalid UTF-8 by bytes only.
    before.file(before.root(), "\xc3\xa9", 31);  // é composed
    before.file(before.root(), "e\xcc\x81", 32); // é decomposed, later
    FileNode* composed = now.file(now.root(), "\xc3\xa9", 41);
    before.file(before.root(), "caf\xc3\xa9", 51);
    FileNode* cafe = now.file(now.root(), "cafe\xcc\x81", 61); // only a canonical match
    before.file(before.root(), "bad\xff", 71);
    FileNode* bad = now.file(now.root(), "bad\xff", 81);
    FileNode* badOther = now.file(now.root(), "bad\xfe", 91);
    before.finish();
    now.finish();

    auto c = compare(now, before);
    EXPECT_EQ(c->previous().at(hidden), 5000);
    EXPECT_EQ(c->previous().at(realItem), 70);
    EXPECT_EQ(c->previous().at(dup), 10);
    EXPECT_EQ(c->previous().at(composed), 31);
    EXPECT_EQ(c->previous().at(cafe), 51);
    EXPECT_EQ(c->previous().at(bad), 71);
    EXPECT_EQ(c->previous().at(badOther), ScanComparison::newMarker);
}

TEST(ScanComparison, NoteRemovalKeepsAncestorsRight) {
    // Root changed (a new file), F unchanged, then a 500-byte file of F goes to the Trash.
    TreeBuilder before, now;
    FileNode* pf = before.folder(before.root(), "F");
    before.file(pf, "keep", 1000);
    before.file(pf, "gone", 500);
    FileNode* f = now.folder(now.root(), "F");
    now.file(f, "keep", 1000);
    FileNode* gone = now.file(f, "gone", 500);
    now.file(now.root(), "new", 4000);
    before.finish();
    now.finish();
    auto c = compare(now, before);
    ASSERT_EQ(c->delta(now.root()), 4000);
    ASSERT_FALSE(c->delta(f));

    c->noteRemoval(gone);
    EXPECT_EQ(c->previous().count(gone), 0u); // the node itself is not recorded
    ASSERT_TRUE(gone->removeFromParent());
    EXPECT_EQ(c->delta(f), -500);
    EXPECT_EQ(c->delta(now.root()), 3500);

    // Putting it back: F recorded its size at removal, so it now reports 0 instead of none.
    gone->reinsert(*now.tree(), f);
    EXPECT_EQ(c->delta(f), 0);
    EXPECT_EQ(c->delta(now.root()), 4000);

    // A node without a parent changes nothing.
    auto sizeBefore = c->previous().size();
    c->noteRemoval(now.root());
    EXPECT_EQ(c->previous().size(), sizeBefore);
}

TEST(ScanComparison, RootsArePairedWhateverTheirNames) {
    TreeBuilder before("/x", "x"), now("/y", "y");
    FileNode* same = now.file(now.root(), "same", 10);
    before.file(before.root(), "same", 10);
    FileNode* other = now.file(now.root(), "other", 5);
    before.finish();
    now.finish();
    auto c = compare(now, before);
    EXPECT_EQ(c->previous().at(now.root()), 10);
    EXPECT_FALSE(c->delta(same));
    EXPECT_TRUE(c->isNew(other));
}

TEST(ScanComparison, StopCheckInterruptsTheWalk) {
    // 5,000 changed files: the stop check is first polled at the 4,096th child.
    TreeBuilder before, now;
    for (int i = 0; i < 5000; ++i) {
        before.file(before.root(), "f" + std::to_string(i), 10);
        now.file(now.root(), "f" + std::to_string(i), 11);
    }
    before.finish();
    now.finish();
    int polls = 0;
    auto interrupted = ScanComparison::compare(now.root(), before.root(), baseline, [&] {
        ++polls;
        return true;
    });
    EXPECT_EQ(interrupted, nullptr);
    EXPECT_EQ(polls, 1);
    auto finished = ScanComparison::compare(now.root(), before.root(), baseline, [] { return false; });
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->previous().size(), 5001u);
}
