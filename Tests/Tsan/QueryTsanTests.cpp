// The tree search and the scan comparison as background readers under the reader protocol:
// they stop with an "interrupted" result when an edit is pending, and run against edits
// without races (also built with ThreadSanitizer, ctest label tsan).
#include "Support/Fixtures.h"
#include "Support/TsanSupport.h"
#include "TarvenikCore/ScanComparison.h"
#include "TarvenikCore/TreeSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace tarvenik;
using tarvenik::fixtures::TreeBuilder;

namespace {

// 100 folders of 100 files; `grown` makes every file one byte larger, so every folder differs.
TreeBuilder wideTree(std::int64_t grown) {
    TreeBuilder b("/q", "q");
    for (int f = 0; f < 100; ++f) {
        FileNode* folder = b.folder(b.root(), "dir-" + std::to_string(f));
        for (int i = 0; i < 100; ++i)
            b.file(folder, "file-" + std::to_string(i), 100 + i + grown);
    }
    b.finish();
    return b;
}

} // namespace

TEST(QueryTsan, SearchStopsForAPendingEdit) {
    TreeBuilder now = wideTree(0);
    FileNode* victim = now.root()->children()[3]->children()[5];
    const SearchQuery query{"file", 0, std::nullopt};
    auto result = tsan::passCutShortByAnEdit<std::optional<std::vector<FileNode*>>>(
        *now.tree(), victim,
        [&](const StopCheck& stop) { return TreeSearch::run(query, now.root(), 300, stop); });
    EXPECT_FALSE(result);

    FileTree::ReadAccess access(*now.tree());
    auto again = TreeSearch::run(query, now.root(), 300, [&] { return access.interrupted(); });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), 300u);
}

TEST(QueryTsan, ComparisonStopsForAPendingEdit) {
    TreeBuilder now = wideTree(0);
    TreeBuilder before = wideTree(1);
    FileNode* victim = now.root()->children()[7]->children()[0];
    auto result = tsan::passCutShortByAnEdit<std::shared_ptr<ScanComparison>>(
        *now.tree(), victim, [&](const StopCheck& stop) {
            return ScanComparison::compare(now.root(), before.root(), ScanComparison::Date{}, stop);
        });
    EXPECT_EQ(result, nullptr);

    FileTree::ReadAccess access(*now.tree());
    auto again = ScanComparison::compare(now.root(), before.root(), ScanComparison::Date{},
                                         [&] { return access.interrupted(); });
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->previous().size(), 1u + 100u + 100u * 100u);
}

TEST(QueryTsan, SearchAndComparisonAgainstEdits) {
    auto tree = fixtures::syntheticTree({.nodeCount = 60000, .rootPath = "/tsan"});
    auto previous = fixtures::syntheticTree({.nodeCount = 60000, .rootPath = "/tsan"});
    FileNode* root = tree->root();
    const std::vector<FileNode*> nodes = tsan::nodesBelowTopLevel(root);
    // Make the trees differ everywhere below the root's children, so the comparison walks far.
    for (FileNode* child : previous->root()->children())
        child->setSize(child->size() + 1);

    std::atomic<bool> stop{false};
    std::atomic<int> searches{0}, comparisons{0}, interruptions{0}, unordered{0};
    std::thread searcher([&] {
        while (!stop) {
            FileTree::ReadAccess access(*tree);
            auto found =
                TreeSearch::run({"-", 0, std::nullopt}, root, 300, [&] { return access.interrupted(); });
            if (!found) {
                ++interruptions;
                continue;
            }
            ++searches;
            if (!std::is_sorted(found->begin(), found->end(), largerFirst))
                ++unordered;
        }
    });
    std::thread comparer([&] {
        while (!stop) {
            FileTree::ReadAccess access(*tree);
            auto c = ScanComparison::compare(root, previous->root(), ScanComparison::Date{},
                                             [&] { return access.interrupted(); });
            c ? ++comparisons : ++interruptions;
        }
    });

    tsan::removeAndReinsertRandomly(*tree, nodes, 3);
    // Readers are never starved: each completes passes once the edits stop.
    tsan::waitUntil([&] { return searches >= 2 && comparisons >= 2; }, std::chrono::seconds(120),
                    std::chrono::milliseconds(5));
    stop = true;
    searcher.join();
    comparer.join();
    EXPECT_GE(searches.load(), 2);
    EXPECT_GE(comparisons.load(), 2);
    EXPECT_EQ(unordered.load(), 0);
}
