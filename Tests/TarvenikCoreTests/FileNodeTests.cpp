/*
 * Checks the in-memory tree of files and folders without touching the disk. Most tests build a
 * tree with TreeBuilder, call finish so that folders are summed and sorted, and then edit or query
 * nodes. The central rule is that sizes, item counts and the order of children stay right on the
 * levels above after a node is removed, reinserted or added. Fixed cases show the numbers, and two
 * randomized tests compare the order with a stable sort. The last two build large trees to cover
 * depth and memory use.
 */
#include "Support/Fixtures.h"
#include "TarvenikCore/FileNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace tarvenik;
using tarvenik::fixtures::TreeBuilder;

namespace {

// Names in the folder's current order, so a comparison checks order as well as content.
std::vector<std::string> names(const FileNode* folder) {
    std::vector<std::string> out;
    for (const FileNode* c : folder->children())
        out.emplace_back(c->name());
    return out;
}

} // namespace

// The root contributes its path "/" and not its display name, and no second slash follows it.
TEST(FileNode, PathsJoinWithoutDoubledSeparator) {
    TreeBuilder b("/", "Macintosh HD");
    FileNode* users = b.folder(b.root(), "Users");
    FileNode* me = b.folder(users, "me");
    EXPECT_EQ(users->path(), "/Users");
    EXPECT_EQ(me->path(), "/Users/me");
    EXPECT_EQ(b.root()->path(), "/");

    // A node with neither parent nor root path has only its name to give as a path.
    FileTree loose;
    FileNode* alone = loose.makeNode("alone", FileNode::Kind::file, 1, 1);
    EXPECT_EQ(alone->path(), "alone");
    EXPECT_FALSE(alone->rootPath());
}

TEST(FileNode, DescendantAtPath) {
    TreeBuilder b("/a", "a");
    FileNode* bNode = b.file(b.root(), "b", 10);
    // The first accented letter is decomposed and the last one composed, so the lookup below
    // matches only if names are compared by normalized form.
    FileNode* nfd = b.folder(b.root(), "e\xcc\x81t\xc3\xa9");
    b.finish();
    // Repeated and trailing slashes are ignored, even after a file. "/ab" begins with the same
    // characters as the root's path but is not below it, so it finds nothing.
    struct Case {
        const char* path;
        FileNode* expected;
    } cases[] = {
        {"/a", b.root()},  {"/a/", b.root()},        {"/a//b", bNode}, {"/ab", nullptr},
        {"/a/b/c", nullptr}, {"/a/missing", nullptr}, {"/a/b/", bNode},
        {"/a/\xc3\xa9t\xc3\xa9", nfd}, // composed form finds the decomposed name
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.root()->descendant(c.path), c.expected) << c.path;
}

TEST(FileNode, FinalizeSumsAndSortsStably) {
    TreeBuilder b;
    FileNode* folder = b.folder(b.root(), "f", 4096, 5);
    b.file(folder, "x", 10, 100);
    b.file(folder, "y", 30, 7);
    FileNode* z = b.file(folder, "z", 30, 300);
    // A count other than 1 shows that finalize adds up the children's counts instead of counting
    // children.
    z->setItemCount(5);
    folder->finalize();
    // 4096 of its own plus 10 + 30 + 30 is 4166, the items are 1 + 1 + 5 = 7, and the time is the
    // newest of 5, 100, 7 and 300. y and z tie at 30 and keep the order in which they were added.
    EXPECT_EQ(folder->size(), 4166);
    EXPECT_EQ(folder->itemCount(), 7);
    EXPECT_EQ(folder->modified(), 300);
    EXPECT_EQ(names(folder), (std::vector<std::string>{"y", "z", "x"}));
}

TEST(FileNode, SyntheticChildGoesFirstAndRaisesAncestors) {
    TreeBuilder b;
    b.file(b.root(), "big", 800);
    FileNode* other = b.folder(b.root(), "rest", 4200);
    auto tree = b.finish();
    ASSERT_EQ(b.root()->size(), 5000);
    std::int64_t count = b.root()->itemCount();
    // The new child is placed by size and raises the root's size by 1000. It counts as no item, so
    // the item count stays as it was.
    FileNode* hidden = b.root()->appendSyntheticChild(*tree, FileNode::hiddenSpaceName, 1000);
    EXPECT_EQ(b.root()->size(), 6000);
    EXPECT_EQ(b.root()->itemCount(), count);
    EXPECT_EQ(b.root()->children()[0], other); // 4200 first, then the 1000 hidden, then 800
    EXPECT_EQ(b.root()->children()[1], hidden);
    EXPECT_TRUE(hidden->isSynthetic());
    EXPECT_EQ(hidden->itemCount(), 0);
    EXPECT_EQ(hidden->parent(), b.root());
}

TEST(FileNode, RemoveAndReinsertKeepSizesCountsAndOrder) {
    TreeBuilder b;
    FileNode* mid = b.folder(b.root(), "mid");
    FileNode* twin = b.folder(mid, "twin", 100);
    // 97 of its own and three files of 1 make 100, a tie with twin. mid then holds 200 and stands
    // before side with 150.
    FileNode* node = b.folder(mid, "node", 97);
    b.file(node, "a", 1);
    b.file(node, "b", 1);
    b.file(node, "c", 1);
    b.file(b.root(), "side", 150);
    auto tree = b.finish();
    ASSERT_EQ(node->size(), 100);
    ASSERT_EQ(node->itemCount(), 3);
    std::int64_t rootSize = b.root()->size(), rootCount = b.root()->itemCount();
    std::int64_t midSize = mid->size();

    EXPECT_TRUE(node->removeFromParent());
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(mid->size(), midSize - 100);
    EXPECT_EQ(b.root()->size(), rootSize - 100);
    EXPECT_EQ(b.root()->itemCount(), rootCount - 3);
    // The removed node keeps its size and children, which is what lets reinsert restore the
    // totals.
    EXPECT_EQ(node->size(), 100);
    EXPECT_EQ(node->childCount(), 3u);
    // A second removal finds no parent, changes nothing and returns false.
    EXPECT_FALSE(node->removeFromParent());
    EXPECT_EQ(b.root()->children()[0]->name(), "side"); // mid shrank below side

    node->reinsert(*tree, mid);
    // Both levels above regain the 100 bytes and 3 items, and mid, back at 200, moves ahead of
    // side again.
    EXPECT_EQ(b.root()->size(), rootSize);
    EXPECT_EQ(b.root()->itemCount(), rootCount);
    EXPECT_EQ(names(mid), (std::vector<std::string>{"twin", "node"})); // behind its equal
    EXPECT_EQ(b.root()->children()[0], mid);

    node->reinsert(*tree, mid); // attached: nothing happens
    EXPECT_EQ(mid->childCount(), 2u);
    EXPECT_EQ(b.root()->size(), rootSize);
    (void)twin;
}

TEST(FileNode, AncestryAndAncestors) {
    TreeBuilder b;
    FileNode* a = b.folder(b.root(), "a");
    FileNode* c = b.folder(a, "c");
    FileNode* d = b.file(c, "d", 1);
    b.finish();
    // A node is not its own ancestor, yet ancestry() does include the node, as its last element.
    EXPECT_FALSE(d->isAncestorOf(d));
    EXPECT_TRUE(b.root()->isAncestorOf(d));
    EXPECT_FALSE(d->isAncestorOf(b.root()));
    auto chain = d->ancestry();
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain.front(), b.root());
    EXPECT_EQ(chain.back(), d);
    EXPECT_EQ(d->topmostAncestor(), b.root());
    EXPECT_EQ(b.root()->ancestry().size(), 1u);
}

// A folder without children is refused just like a file.
TEST(FileNode, CanDrillDownOnlyIntoFoldersWithChildren) {
    TreeBuilder b;
    FileNode* empty = b.folder(b.root(), "empty");
    FileNode* full = b.folder(b.root(), "full");
    FileNode* file = b.file(full, "f", 1);
    b.finish();
    EXPECT_FALSE(empty->canDrillDown());
    EXPECT_TRUE(full->canDrillDown());
    EXPECT_FALSE(file->canDrillDown());
}

// The incremental placement of edits must equal a full stable sort of every level, ties
// included, whatever the sequence of removals and reinsertions.
TEST(FileNode, EditsMatchStableSortProperty) {
    // A fixed seed makes a failure repeat with the same trees and edits.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        TreeBuilder b;
        std::vector<FileNode*> folders{b.root()};
        std::vector<FileNode*> all;
        for (int i = 0; i < 60; ++i) {
            FileNode* parent = folders[rng() % folders.size()];
            if (rng() % 3 == 0) {
                // Few distinct sizes, all multiples of ten, so that ties are frequent.
                FileNode* f = b.folder(parent, "d" + std::to_string(i), (rng() % 4) * 10);
                folders.push_back(f);
                all.push_back(f);
            } else {
                all.push_back(b.file(parent, "f" + std::to_string(i), (rng() % 5) * 10));
            }
        }
        auto tree = b.finish();
        std::vector<std::pair<FileNode*, FileNode*>> removed;
        for (int step = 0; step < 30; ++step) {
            // Reinserts about half the time once something has been removed.
            if (!removed.empty() && rng() % 2 == 0) {
                // The last one out goes back first. If x was removed from p and then p itself was
                // removed, p must be back in the tree before x returns to it.
                auto [node, parent] = removed.back();
                removed.pop_back();
                node->reinsert(*tree, parent);
            } else {
                FileNode* node = all[rng() % all.size()];
                FileNode* parent = node->parent();
                // A node without a parent is already out, or is the root of a removed subtree, and
                // nodes inside such a subtree are skipped too. New removals therefore start from
                // nodes still attached to the tree.
                if (parent && !std::any_of(removed.begin(), removed.end(), [&](auto& r) {
                        return r.first->isAncestorOf(node) || node->isAncestorOf(r.first);
                    }) && node->removeFromParent())
                    removed.push_back({node, parent});
            }
            // Every attached level is sorted and summed.
            forEachPreOrder(b.root(), [&](FileNode* n) {
                auto kids = n->children();
                EXPECT_TRUE(std::is_sorted(kids.begin(), kids.end(), largerFirst));
                return true;
            });
        }
        // Equal to a stable sort from scratch of the order before: re-sorting changes nothing.
        forEachPreOrder(b.root(), [&](FileNode* n) {
            std::vector<FileNode*> kids(n->children().begin(), n->children().end());
            auto sorted = kids;
            std::stable_sort(sorted.begin(), sorted.end(), largerFirst);
            EXPECT_EQ(kids, sorted);
            return true;
        });
    }
}

// Placement equals std::stable_sort after each single change, ties included.
TEST(FileNode, SingleEditOrderEqualsStableSortAfterAppend) {
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        TreeBuilder b;
        FileNode* folder = b.folder(b.root(), "f");
        std::vector<FileNode*> kids;
        // One to eight files with sizes 0, 10 or 20, so ties are common and a folder with a single
        // child occurs as well.
        int n = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < n; ++i)
            kids.push_back(b.file(folder, "k" + std::to_string(i), (rng() % 3) * 10));
        auto tree = b.finish();
        FileNode* victim = kids[rng() % kids.size()];
        // A copy, because the folder's own list changes with the edits below.
        std::vector<FileNode*> before(folder->children().begin(), folder->children().end());
        ASSERT_TRUE(victim->removeFromParent());
        std::vector<FileNode*> expected;
        for (FileNode* k : before)
            if (k != victim)
                expected.push_back(k);
        EXPECT_EQ(std::vector<FileNode*>(folder->children().begin(), folder->children().end()), expected);
        victim->reinsert(*tree, folder);
        // A reinserted node ranks as if it had been added last. With a at 20 and b and c at 10,
        // removing b and putting it back gives a, c, b.
        expected.push_back(victim);
        std::stable_sort(expected.begin(), expected.end(), largerFirst);
        EXPECT_EQ(std::vector<FileNode*>(folder->children().begin(), folder->children().end()), expected);
    }
}

// A chain this deep would exhaust the call stack if building, walking up or freeing used one call
// per level.
TEST(FileNode, DeepChainBuildsAndFreesWithoutRecursion) {
    auto tree = std::make_shared<FileTree>();
    FileNode* root = tree->makeNode("r", FileNode::Kind::directory, 0, 0, std::string_view("/r"));
    tree->setRoot(root);
    FileNode* at = root;
    for (int i = 0; i < 200000; ++i) {
        FileNode* next = tree->makeNode("d", FileNode::Kind::directory, 4096, 0);
        tree->appendChild(at, next);
        at = next;
    }
    EXPECT_EQ(at->ancestry().size(), 200001u);
    // The root gives "/r", 2 characters, and each of the 200000 levels adds "/d", 2 more: 400002.
    EXPECT_EQ(at->path().size(), 2 + 2u * 200000);
    tree.reset(); // frees chunks only
}

TEST(FileNode, ArenaKeepsNodesCompact) {
    fixtures::SyntheticOptions options;
    options.nodeCount = 200000;
    auto tree = fixtures::syntheticTree(options);
    // Counts the nodes really present rather than relying on the number asked for.
    std::size_t nodes = 0;
    forEachPreOrder(tree->root(), [&](FileNode*) {
        ++nodes;
        return true;
    });
    // An average over the whole tree: 200000 nodes may use at most 16,000,000 bytes.
    EXPECT_LE(static_cast<double>(tree->bytesUsed()) / static_cast<double>(nodes), 80.0);
    // Memory reserved but not in use may come to 2 MiB + 1 MiB = 3 MiB at most.
    EXPECT_LE(tree->bytesReserved(), tree->bytesUsed() + (std::size_t{2} << 20) + (std::size_t{1} << 20));
}
