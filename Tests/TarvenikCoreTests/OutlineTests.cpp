/*
 * Checks the outline's row building, parent lookup, type-ahead and keyboard handling against small
 * trees built in memory. A test adds folders and files to a builder, finishes it, flattens the
 * tree into rows, then asks which node a typed text or a key leads to. The rows are the shared
 * input: match and action receive them together with a cursor node, and the cursor's place is
 * found among those rows. The builder is finished before rows are taken, because children are
 * ordered by size, largest first.
 */
#include "Support/Fixtures.h"
#include "TarvenikCore/Outline.h"

#include <gtest/gtest.h>

using namespace tarvenik;
using tarvenik::fixtures::TreeBuilder;

namespace {

// Rows named by the given names, sizes descending so the order stays as given.
struct Named {
    TreeBuilder b;
    // Filled in the order of the names given, so nodes[1] is the second name whatever that name
    // is.
    std::vector<FileNode*> nodes;
    std::vector<OutlineRow> rows;
    explicit Named(std::vector<std::string> names) {
        // The first name gets 1000, the second 999 and so on, so no two sizes tie.
        std::int64_t size = 1000;
        for (const auto& n : names)
            nodes.push_back(b.file(b.root(), n, size--));
        b.finish();
        rows = Outline::listRows(b.root(), 1000);
    }
};

} // namespace

namespace tarvenik {
// GoogleTest finds this overload by argument-dependent lookup, so it must sit in the namespace of
// OutlineAction; in the unnamed namespace above, failure messages would not use it. An action
// without a node prints "-" in place of a name.
void PrintTo(const OutlineAction& a, std::ostream* os) {
    *os << "{kind " << static_cast<int>(a.kind) << ", " << (a.node ? std::string(a.node->name()) : "-")
        << "}";
}
} // namespace tarvenik

TEST(Outline, ListRowsAreTheFirstChildren) {
    TreeBuilder b;
    FileNode* d = b.folder(b.root(), "d");
    b.file(d, "inner", 5);
    // The sizes rise while the files are added, so insertion order differs from largest-first
    // order, and rows built in insertion order would fail the comparison below. With d there are
    // 1501 children, enough for the limit of 1000 to cut some off.
    for (int i = 0; i < 1500; ++i)
        b.file(b.root(), "f" + std::to_string(i), i);
    b.finish();
    auto rows = Outline::listRows(b.root(), 1000);
    ASSERT_EQ(rows.size(), 1000u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].node, b.root()->children()[i]);
        // The fields after the node are its depth, whether it can be expanded and whether it is
        // expanded. List rows are flat: depth 0 and both flags false.
        EXPECT_EQ(rows[i], (OutlineRow{rows[i].node, 0, false, false}));
    }
    EXPECT_TRUE(Outline::listRows(b.root(), 0).empty());
    EXPECT_EQ(Outline::listRows(d, 1000).size(), 1u);
}

TEST(Outline, TreeRowsFollowTheExpandedSet) {
    // root: A (B (b1), C, E (empty folder)), Z
    TreeBuilder b;
    FileNode* a = b.folder(b.root(), "A");
    FileNode* bb = b.folder(a, "B");
    FileNode* b1 = b.file(bb, "b1", 500);
    FileNode* c = b.file(a, "C", 100);
    FileNode* e = b.folder(a, "E");
    FileNode* z = b.file(b.root(), "Z", 1);
    b.finish();

    Outline::ExpandedSet expanded{a, e, c}; // an empty folder and a file have no effect
    // B can be expanded but is missing from the set, so its row reads true, false and b1 has no
    // row. E is in the set, yet having no children it reads false, false.
    EXPECT_EQ(Outline::treeRows(b.root(), expanded, 500), (std::vector<OutlineRow>{{a, 0, true, true},
                                                                                   {bb, 1, true, false},
                                                                                   {c, 1, false, false},
                                                                                   {e, 1, false, false},
                                                                                   {z, 0, false, false}}));
    // With B in the set, b1 appears directly below it at depth 2, ahead of B's sibling C: a
    // folder's rows are finished before its next sibling starts.
    expanded.insert(bb);
    EXPECT_EQ(Outline::treeRows(b.root(), expanded, 500), (std::vector<OutlineRow>{{a, 0, true, true},
                                                                                   {bb, 1, true, true},
                                                                                   {b1, 2, false, false},
                                                                                   {c, 1, false, false},
                                                                                   {e, 1, false, false},
                                                                                   {z, 0, false, false}}));
    // The limit applies to every folder separately.
    EXPECT_EQ(Outline::treeRows(b.root(), expanded, 1),
              (std::vector<OutlineRow>{{a, 0, true, true}, {bb, 1, true, true}, {b1, 2, false, false}}));
    // A limit of 0 already cuts off the top level, so the expanded folders below are not reached.
    EXPECT_TRUE(Outline::treeRows(b.root(), expanded, 0).empty());
}

// A walk that recursed once per folder would need 20000 nested calls here and could exhaust the
// stack.
TEST(Outline, TreeRowsHandleAnyDepth) {
    TreeBuilder b;
    Outline::ExpandedSet expanded;
    FileNode* n = b.root();
    for (int i = 0; i < 20000; ++i) {
        n = b.folder(n, "d");
        expanded.insert(n);
    }
    b.file(n, "leaf", 1);
    b.finish();
    auto rows = Outline::treeRows(b.root(), expanded, 500);
    // 20000 folders and the leaf make 20001 rows. The first folder has depth 0, the last 19999,
    // and so the leaf 20000.
    ASSERT_EQ(rows.size(), 20001u);
    EXPECT_EQ(rows.back().depth, 20000);
}

TEST(Outline, AncestorsToExpand) {
    TreeBuilder b;
    FileNode* p1 = b.folder(b.root(), "p1");
    FileNode* p2 = b.folder(p1, "p2");
    FileNode* leaf = b.file(p2, "leaf", 1);
    FileNode* top = b.file(b.root(), "top", 1);
    TreeBuilder other;
    FileNode* stranger = other.file(other.root(), "x", 1);
    b.finish();
    other.finish();
    // The nearest parent comes first. The node itself and the given root are left out.
    EXPECT_EQ(Outline::ancestorsToExpand(leaf, b.root()), (std::vector<FileNode*>{p2, p1}));
    EXPECT_TRUE(Outline::ancestorsToExpand(top, b.root()).empty());
    EXPECT_TRUE(Outline::ancestorsToExpand(b.root(), b.root()).empty());
    // A node from another tree gives the same empty result as one directly under the root, so a
    // caller can't tell the two apart from the result.
    EXPECT_TRUE(Outline::ancestorsToExpand(stranger, b.root()).empty());
    EXPECT_EQ(Outline::ancestorsToExpand(leaf, p1), (std::vector<FileNode*>{p2}));
}

TEST(Outline, TypeAhead) {
    // The first accented name uses the single composed character, the next a plain e followed by a
    // combining accent. That literal is split after the escape because a hex escape takes in the
    // hex digits that follow it, and the c of "clair" would count as one.
    Named t({"alpha", "beta", "bravo", "\xc3\xa9t\xc3\xa9",
             "e\xcc\x81"
             "clair",
             "q\xcc\x83"
             "uiz",
             "Quiet"});
    const auto& n = t.nodes;
    FileNode *beta = n[1], *bravo = n[2], *ete = n[3], *eclair = n[4], *qTilde = n[5], *quiet = n[6];
    // One typed character starts the search at the row after the cursor, longer text at the
    // cursor's own row, and both wrap around. From quiet, the last row, "b" wraps to alpha, which
    // doesn't match, then stops at beta. What counts is the length after composing: e plus accent
    // is one character, so from eclair the search passes qTilde and quiet, wraps, and ends at ete.
    struct Case {
        const char* typed;
        const FileNode* cursor;
        const FileNode* expected;
    } cases[] = {
        {"b", beta, bravo}, // one character moves on past the cursor
        {"b", bravo, beta}, // and wraps around
        {"be", beta, beta}, // longer text may stay on the cursor
        {"br", beta, bravo},
        {"B", nullptr, beta}, // lower-cased; no cursor starts at the top
        {"b", quiet, beta},
        {"\xc3\x89", nullptr, ete}, // É (composed) matches é and the decomposed e + acute
        {"\xc3\x89", ete, eclair},
        {"E\xcc\x81", eclair, ete}, // decomposed É composes to one character: moves on
        {"q", nullptr, quiet},      // q + combining tilde (no precomposed form) is not "q"
        {"q\xcc\x83", nullptr, qTilde},
        {"", nullptr, nullptr},
        {"zz", nullptr, nullptr},
        {"alphabet", nullptr, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Outline::match(c.typed, t.rows, c.cursor), c.expected) << c.typed;
    EXPECT_EQ(Outline::match("a", {}, nullptr), nullptr);

    // The hidden-space node is never a type-ahead target.
    TreeBuilder h;
    h.file(h.root(), FileNode::hiddenSpaceName, 100, 0, FileNode::Kind::hidden);
    FileNode* house = h.file(h.root(), "house", 50);
    h.finish();
    EXPECT_EQ(Outline::match("h", Outline::listRows(h.root(), 10), nullptr), house);
}

TEST(Outline, KeyActionsOnRows) {
    using A = OutlineAction;
    using K = OutlineKey;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i)
        names.push_back("r" + std::to_string(i));
    Named t(names);
    auto row = [&](int i) { return t.nodes[static_cast<std::size_t>(i)]; };
    TreeBuilder elsewhere;
    FileNode* stranger = elsewhere.file(elsewhere.root(), "x", 1);
    elsewhere.finish();

    // Without a cursor, up, end and page up enter at the last row; down, home, page down and right
    // at the first. Page moves are clamped: from row 5 with a page of 12, up would reach -7 and
    // gives row 0, down would reach 17 and gives row 9. A move that can't leave its row gives
    // none, whereas home and end select their row even when the cursor is already there.
    struct Case {
        K key;
        const FileNode* cursor;
        int pageSize;
        A expected;
    } cases[] = {
        {K::up, nullptr, 12, A::select(row(9))},
        {K::down, nullptr, 12, A::select(row(0))},
        {K::home, nullptr, 12, A::select(row(0))},
        {K::end, stranger, 12, A::select(row(9))}, // a cursor not among the rows is none
        {K::pageUp, nullptr, 12, A::select(row(9))},
        {K::pageDown, nullptr, 12, A::select(row(0))},
        {K::right, nullptr, 12, A::select(row(0))},
        {K::left, nullptr, 12, A::goUp()},
        {K::up, row(0), 12, A::none()},
        {K::up, row(4), 12, A::select(row(3))},
        {K::down, row(9), 12, A::none()},
        {K::down, row(4), 12, A::select(row(5))},
        {K::home, row(0), 12, A::select(row(0))},
        {K::end, row(9), 12, A::select(row(9))},
        {K::pageUp, row(5), 12, A::select(row(0))},
        {K::pageUp, row(0), 12, A::none()},
        {K::pageUp, row(8), 3, A::select(row(5))},
        {K::pageUp, row(3), 3, A::select(row(0))}, // i - p = 0: the first row
        {K::pageDown, row(5), 12, A::select(row(9))},
        {K::pageDown, row(9), 12, A::none()},
        {K::pageDown, row(2), 3, A::select(row(5))},
        {K::pageDown, row(2), 0, A::select(row(3))}, // page size below 1 counts as 1
        {K::pageUp, row(2), -4, A::select(row(1))},
        {K::left, row(4), 12, A::goUp()},
        {K::right, row(4), 12, A::none()}, // a file does not open
    };
    for (const auto& c : cases)
        EXPECT_EQ(Outline::action(c.key, t.rows, c.cursor, false, c.pageSize), c.expected)
            << static_cast<int>(c.key) << " at " << (c.cursor ? std::string(c.cursor->name()) : "-");

    // No rows: only list-mode left does something.
    for (K key : {K::up, K::down, K::left, K::right, K::home, K::end, K::pageUp, K::pageDown}) {
        // In list mode left means going up to the parent folder, which needs no row or cursor, so
        // an empty folder can still be left.
        EXPECT_EQ(Outline::action(key, {}, nullptr, false, 12), key == K::left ? A::goUp() : A::none());
        EXPECT_EQ(Outline::action(key, {}, nullptr, true, 12), A::none());
    }
}

TEST(Outline, KeyActionsInTreeAndListModes) {
    using A = OutlineAction;
    using K = OutlineKey;
    // root: A (B (b1), c), D (d1), E (empty folder)
    TreeBuilder b;
    FileNode* a = b.folder(b.root(), "A");
    FileNode* bb = b.folder(a, "B");
    FileNode* b1 = b.file(bb, "b1", 500);
    FileNode* c = b.file(a, "c", 100);
    FileNode* d = b.folder(b.root(), "D");
    b.file(d, "d1", 50);
    FileNode* e = b.folder(b.root(), "E");
    b.finish();
    // Sizes add up to 600 for A, 50 for D and 0 for E, which keeps them in this order. D stays
    // collapsed, so d1 has no row.
    auto tree = Outline::treeRows(b.root(), {a, bb}, 500); // A, B, b1, c, D, E
    ASSERT_EQ(tree.size(), 6u);

    // Left on an expanded row collapses it; otherwise it looks upwards for the parent's row. From
    // c at depth 1 it passes b1 (depth 2) and B (depth 1) and selects A (depth 0).
    struct Case {
        K key;
        const FileNode* cursor;
        A expected;
    } cases[] = {
        {K::left, nullptr, A::none()},
        {K::left, a, A::collapse(a)}, // expanded
        {K::left, bb, A::collapse(bb)},
        {K::left, b1, A::select(bb)}, // depth 2: the nearest row above at depth 1
        {K::left, c, A::select(a)},
        {K::left, d, A::none()}, // collapsed at depth 0
        {K::right, nullptr, A::select(a)},
        {K::right, a, A::select(bb)}, // expanded: its first child
        {K::right, d, A::expand(d)},
        {K::right, e, A::none()}, // not expandable
        {K::right, c, A::none()},
    };
    for (const auto& cs : cases)
        EXPECT_EQ(Outline::action(cs.key, tree, cs.cursor, true, 12), cs.expected)
            << static_cast<int>(cs.key) << " at " << (cs.cursor ? std::string(cs.cursor->name()) : "-");

    // An expanded row whose children are not among the rows: nothing to step into.
    EXPECT_EQ(Outline::action(K::right, std::vector<OutlineRow>{{a, 0, true, true}}, a, true, 12), A::none());

    // List rows carry false in both flags even for folders with children, so whether right opens a
    // row has to come from the node: A has children and opens, E has none.
    auto list = Outline::listRows(b.root(), 1000); // A, D, E
    EXPECT_EQ(Outline::action(K::right, list, a, false, 12), A::open(a));
    EXPECT_EQ(Outline::action(K::right, list, e, false, 12), A::none()); // empty folder
    EXPECT_EQ(Outline::action(K::left, list, a, false, 12), A::goUp());
}
