// Moves to the Trash and their undo, made as the model makes them, against every kind of
// background reader of the same large tree: a cache save, a cleanup walk, a comparison and a
// search. The disk work runs first without the lock (the real freedesktop Trash on temporary
// files); then the tree edits of the items that moved, in one EditAccess step, with the
// comparison noting each removal before the node leaves. Plain threads, no Qt; also built with
// ThreadSanitizer (ctest label tsan).
#include "Support/Fixtures.h"
#include "Support/SyntheticSupport.h"
#include "Support/TsanSupport.h"
#include "TarvenikCore/CleanupAdvisor.h"
#include "TarvenikCore/CleanupRules.h"
#include "TarvenikCore/Platform/Trash.h"
#include "TarvenikCore/ScanCache.h"
#include "TarvenikCore/ScanComparison.h"
#include "TarvenikCore/TreeSearch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

using namespace tarvenik;

namespace {

constexpr int victimCount = 48;

using tsan::Failures;

// Passes of one reader: completed and cut short by an edit.
struct Passes {
    std::atomic<int> done{0};
    std::atomic<int> interrupted{0};
};

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::size_t entryCount(const std::string& folder) {
    return tsan::entriesOf(folder).size();
}

bool inTree(const FileNode* node, const FileNode* root) {
    return node->topmostAncestor() == root;
}

struct Batch {
    struct Item {
        FileNode* node;
        FileNode* parent;
        TrashedItem trashed;
    };
    std::vector<Item> items;
};

} // namespace

TEST(TrashEditTsan, TrashAndUndoAgainstSaveCleanupComparisonAndSearch) {
    tsan::Watchdog watchdog(std::chrono::seconds(600), "trash edits and readers");
    fixtures::TempDir dir;
    const std::string scanned = dir / "scan";
    const fixtures::SyntheticOptions options{.nodeCount = 120000, .seed = 9, .rootPath = scanned};
    auto tree = fixtures::syntheticTree(options);
    auto previous = fixtures::grownSyntheticTree(options); // the comparison walks all of it
    FileNode* root = tree->root();

    // Files that really exist, in a folder of the open tree; no reader has seen the tree yet.
    FileNode* victims = tree->makeNode("victims", FileNode::Kind::directory, 4096, 0);
    std::vector<FileNode*> files;
    for (int i = 0; i < victimCount; ++i) {
        const std::string name = "v" + std::to_string(i) + (i % 3 == 0 ? ".log" : ".bin");
        fixtures::writeFile(scanned + "/victims/" + name, 4096 * static_cast<std::size_t>(1 + i % 4));
        files.push_back(tree->makeNode(name, FileNode::Kind::file,
                                       fixtures::allocatedBytes(scanned + "/victims/" + name), 1));
    }
    tree->setChildren(victims, files);
    victims->finalize();
    victims->reinsert(*tree, root);
    const std::int64_t sizeBefore = root->size();
    const std::int64_t countBefore = root->itemCount();
    const std::int64_t victimsBefore = victims->size();

    FreedesktopTrash trash(dir / "Trash");
    ScanCache::setDirectory(dir / "Scans");
    const ScanSnapshotInfo info(scanned, "scan", 1.0, std::nullopt, false, 0);
    const std::vector<CleanupRule> rules{
        CleanupRule(Uuid::random(), "Logs", "*.log", CleanupRule::Target::files, "", 0, 0, true)};
    // The model's comparison: made before, then read and noted on the editing thread only.
    std::shared_ptr<ScanComparison> comparison =
        ScanComparison::compare(root, previous->root(), ScanComparison::Date{});
    ASSERT_TRUE(comparison);

    std::atomic<bool> stop{false};
    Passes saves, cleanups, comparisons, searches;
    Failures failures;

    // Each reader runs its pass as the model's task wrapper does: under ReadAccess, stopping at
    // a pending edit. A pass whose stop fired must give no result (the model drops it and issues
    // the pass again); a completed one must describe the tree as it stands.
    auto reader = [&](Passes& passes, const char* what, auto pass) {
        return std::thread([&, what, pass] {
            while (!stop.load()) {
                bool fired = false;
                auto check = [&](const FileTree::ReadAccess& access) {
                    fired = fired || access.interrupted();
                    return fired;
                };
                std::string problem = pass(check, fired);
                if (!problem.empty())
                    failures.add(std::string(what) + ": " + problem);
                (fired ? passes.interrupted : passes.done)++;
            }
        });
    };

    std::thread saver = reader(saves, "save", [&](auto check, bool& fired) -> std::string {
        std::optional<FileTree::ReadAccess> access(std::in_place, *tree);
        std::error_code ec = ScanCache::save(
            *root, info, {.shouldStop = [&] { return check(*access); }, .treeDone = [&] { access.reset(); }});
        if (fired != (ec == std::errc::operation_canceled))
            return "an interrupted save was not dropped, or a dropped one was not interrupted";
        return ec && !fired ? "failed: " + ec.message() : "";
    });
    std::thread cleaner = reader(cleanups, "cleanup", [&](auto check, bool& fired) -> std::string {
        FileTree::ReadAccess access(*tree);
        auto found =
            CleanupAdvisor::suggestions(root, rules, CleanupAdvisor::defaultMinimumSize, "/nowhere",
                                        std::chrono::system_clock::now(), [&] { return check(access); });
        if (fired != !found)
            return "an interrupted walk gave a result";
        if (found)
            for (const CleanupCategory& category : *found)
                for (const FileNode* item : category.items)
                    if (!inTree(item, root))
                        return "a suggestion outside the tree";
        return "";
    });
    std::thread comparer = reader(comparisons, "comparison", [&](auto check, bool& fired) -> std::string {
        FileTree::ReadAccess access(*tree);
        auto result = ScanComparison::compare(root, previous->root(), ScanComparison::Date{},
                                              [&] { return check(access); });
        if (fired != !result)
            return "an interrupted comparison gave a result";
        if (result && result->delta(root) != root->size() - previous->root()->size())
            return "a completed comparison saw a torn tree";
        return "";
    });
    std::thread searcher = reader(searches, "search", [&](auto check, bool& fired) -> std::string {
        FileTree::ReadAccess access(*tree);
        auto found = TreeSearch::run({"v", 0, std::nullopt}, root, 300, [&] { return check(access); });
        if (fired != !found)
            return "an interrupted search gave a result";
        if (found) {
            if (!std::is_sorted(found->begin(), found->end(), largerFirst))
                return "results out of order";
            for (const FileNode* n : *found)
                if (!inTree(n, root))
                    return "a result outside the tree";
        }
        return "";
    });

    // Waits until every reader has completed a pass since the call: edits never starve them.
    auto letReadersFinishAPass = [&] {
        const int s = saves.done, c = cleanups.done, k = comparisons.done, f = searches.done;
        return tsan::waitUntil(
            [&] { return saves.done > s && cleanups.done > c && comparisons.done > k && searches.done > f; },
            std::chrono::seconds(300), std::chrono::milliseconds(2));
    };

    auto trashSome = [&](std::vector<FileNode*> picked) {
        Batch batch;
        for (FileNode* node : picked) { // disk first, no lock
            const TrashItemKind kind = node->isDirectory()                       ? TrashItemKind::folder
                                       : node->kind() == FileNode::Kind::file    ? TrashItemKind::file
                                       : node->kind() == FileNode::Kind::symlink ? TrashItemKind::symlink
                                                                                 : TrashItemKind::other;
            TrashResult result = trash.moveToTrash({node->path(), kind});
            if (result.moved())
                batch.items.push_back({node, node->parent(), result.item});
            else
                failures.add("move failed: " + result.reason());
        }
        FileTree::EditAccess edit(*tree); // then one locked step
        for (const Batch::Item& item : batch.items) {
            comparison->noteRemoval(item.node);
            item.node->removeFromParent();
        }
        return batch;
    };
    auto undo = [&](const Batch& batch) {
        std::vector<const Batch::Item*> back;
        for (const Batch::Item& item : batch.items) {
            PutBackResult result = trash.putBack(item.trashed);
            if (result.ok())
                back.push_back(&item);
            else
                failures.add("put back failed: " + result.reason());
        }
        FileTree::EditAccess edit(*tree);
        for (const Batch::Item* item : back)
            if (inTree(item->parent, root))
                item->node->reinsert(*tree, item->parent);
    };

    std::mt19937_64 rng(11);
    std::vector<Batch> batches;
    constexpr int rounds = 120;
    for (int round = 0; round < rounds; ++round) {
        const bool putBack = !batches.empty() && (rng() % 3 == 0 || batches.size() > 6);
        if (putBack) {
            undo(batches.back());
            batches.pop_back();
        } else {
            std::vector<FileNode*> picked;
            for (FileNode* file : files)
                if (file->parent() && picked.size() < 1 + rng() % 4 && rng() % 4 == 0)
                    picked.push_back(file);
            batches.push_back(trashSome(picked));
        }
        if (round % 40 == 20)
            EXPECT_TRUE(letReadersFinishAPass()) << "readers starved at round " << round;
        else
            std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    while (!batches.empty()) {
        undo(batches.back());
        batches.pop_back();
    }
    EXPECT_TRUE(letReadersFinishAPass());
    stop = true;
    for (std::thread* t : {&saver, &cleaner, &comparer, &searcher})
        t->join();

    for (const std::string& message : failures.messages)
        ADD_FAILURE() << message;
    std::printf("passes done / interrupted: save %d/%d, cleanup %d/%d, comparison %d/%d, search %d/%d\n",
                saves.done.load(), saves.interrupted.load(), cleanups.done.load(),
                cleanups.interrupted.load(), comparisons.done.load(), comparisons.interrupted.load(),
                searches.done.load(), searches.interrupted.load());
    EXPECT_GT(saves.interrupted + cleanups.interrupted + comparisons.interrupted + searches.interrupted, 0);

    // Everything is back, on disk and in the tree, and the Trash holds nothing.
    // (Equal sizes may come back in another order among their siblings.)
    EXPECT_EQ(root->size(), sizeBefore);
    EXPECT_EQ(root->itemCount(), countBefore);
    EXPECT_EQ(victims->size(), victimsBefore);
    EXPECT_EQ(victims->childCount(), static_cast<std::uint32_t>(victimCount));
    EXPECT_TRUE(std::is_sorted(victims->children().begin(), victims->children().end(), largerFirst));
    for (const FileNode* file : files) {
        EXPECT_EQ(file->parent(), victims);
        EXPECT_TRUE(exists(file->path())) << file->path();
    }
    EXPECT_EQ(entryCount(dir / "Trash/files"), 0u);
    EXPECT_EQ(entryCount(dir / "Trash/info"), 0u);
}
