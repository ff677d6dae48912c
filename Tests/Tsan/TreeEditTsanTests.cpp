// Edits on the main thread against background readers of the same tree, with plain threads
// and the reader protocol of FileTree (ReadAccess / EditAccess). Also built with
// ThreadSanitizer (ctest label tsan).
#include "Support/Fixtures.h"
#include "Support/TsanSupport.h"
#include "TarvenikCore/ScanCache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

using namespace tarvenik;

namespace {

using tsan::entriesOf;
using tsan::Failures;

// Every folder of a synthetic tree has 4096 bytes of its own.
constexpr std::int64_t folderOwnSize = 4096;
// Readers poll for a pending edit this often, in nodes.
constexpr std::size_t pollInterval = 4096;

// Every folder holds its own size plus its children's, and its children's item counts.
std::string inconsistency(const FileNode* root) {
    std::string problem;
    forEachPreOrder(const_cast<FileNode*>(root), [&](FileNode* node) {
        if (!node->isDirectory() || !problem.empty())
            return problem.empty();
        std::int64_t size = folderOwnSize;
        std::int64_t count = 0;
        for (const FileNode* child : node->children()) {
            size += child->size();
            count += child->itemCount();
        }
        if (size != node->size() || count != node->itemCount())
            problem = "folder " + node->path() + " does not add up";
        return true;
    });
    return problem;
}

ino_t inodeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST(TreeEditTsan, CacheSavesAndSumsAgainstRemovalsAndReinserts) {
    tsan::Watchdog watchdog(std::chrono::seconds(600), "readers and edits");
    auto tree = fixtures::syntheticTree({.nodeCount = 200000, .rootPath = "/tsan"});
    FileNode* root = tree->root();
    const std::int64_t originalSize = root->size();
    const std::int64_t originalCount = root->itemCount();
    std::vector<FileNode*> nodes;
    forEachPreOrder(root, [&](FileNode* n) {
        if (n != root)
            nodes.push_back(n);
        return true;
    });

    fixtures::TempDir dir;
    const std::string formerFolder = ScanCache::directory();
    ScanCache::setDirectory(dir / "Scans");
    const std::string target = ScanCache::filePath("/tsan");
    const ScanSnapshotInfo info("/tsan", "tsan", 1.0, std::nullopt, false, 0);

    std::atomic<bool> stop{false};
    std::atomic<int> savesDone{0}, savesInterrupted{0}, sumsDone{0}, sumsInterrupted{0};
    Failures failures;

    // A cache save as the model runs it: the lock is dropped once the records are written.
    std::thread saver([&] {
        while (!stop.load()) {
            ino_t before = inodeOf(target);
            std::error_code ec;
            {
                std::optional<FileTree::ReadAccess> access(std::in_place, *tree);
                ec = ScanCache::save(*root, info,
                                     {.shouldStop = [&] { return access->interrupted(); },
                                      .treeDone = [&] { access.reset(); }});
            }
            if (ec == std::errc::operation_canceled) {
                ++savesInterrupted;
                auto entries = entriesOf(dir / "Scans");
                bool onlyTarget =
                    entries.empty() || (entries.size() == 1 && entries[0] == ScanCache::fileName("/tsan"));
                if (!onlyTarget || inodeOf(target) != before)
                    failures.add("an interrupted save left a partial or replaced file");
            } else if (ec) {
                failures.add("save failed: " + ec.message());
            } else {
                ++savesDone;
            }
        }
    });

    // A plain pre-order sum that must see a consistent tree whenever it completes.
    auto summer = [&] {
        while (!stop.load()) {
            FileTree::ReadAccess access(*tree);
            std::int64_t fileBytes = 0, files = 0, folders = 0;
            std::size_t visited = 0;
            bool interrupted = false;
            std::vector<const FileNode*> stack{root};
            while (!stack.empty()) {
                if (++visited % pollInterval == 0 && access.interrupted()) {
                    interrupted = true;
                    break;
                }
                const FileNode* node = stack.back();
                stack.pop_back();
                if (node->isDirectory()) {
                    ++folders;
                    for (const FileNode* child : node->children())
                        stack.push_back(child);
                } else {
                    fileBytes += node->size();
                    files += node->itemCount();
                }
            }
            if (interrupted) {
                ++sumsInterrupted;
                continue;
            }
            ++sumsDone;
            if (root->size() != fileBytes + folders * folderOwnSize || root->itemCount() != files)
                failures.add("a completed sum saw a torn tree");
        }
    };
    std::thread summers[] = {std::thread(summer), std::thread(summer)};

    // Waits until every kind of reader has completed a pass since the call: edits must never
    // starve them.
    auto letReadersFinishAPass = [&] {
        int saves = savesDone.load(), sums = sumsDone.load();
        return tsan::waitUntil([&] { return savesDone.load() > saves && sumsDone.load() > sums; },
                               std::chrono::seconds(300), std::chrono::milliseconds(2));
    };

    constexpr int plannedEdits = 2000;
    int edits = 0;
    std::mt19937_64 rng(7);
    std::vector<std::pair<FileNode*, FileNode*>> detached; // node, former parent
    for (int i = 0; i < plannedEdits; ++i) {
        {
            FileTree::EditAccess edit(*tree);
            bool putBack = !detached.empty() && (rng() % 2 == 0 || detached.size() > 64);
            if (putBack) {
                std::size_t at = rng() % detached.size();
                auto [node, parent] = detached[at];
                node->reinsert(*tree, parent);
                detached.erase(detached.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                FileNode* node = nodes[rng() % nodes.size()];
                // Only nodes still in the open tree (the main thread reads without a lock).
                if (node->topmostAncestor() == root) {
                    FileNode* parent = node->parent();
                    if (node->removeFromParent())
                        detached.push_back({node, parent});
                }
            }
        }
        ++edits;
        if (i % 500 == 250)
            EXPECT_TRUE(letReadersFinishAPass()) << "readers starved at edit " << i;
        else if (i % 16 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    {
        FileTree::EditAccess edit(*tree);
        for (auto it = detached.rbegin(); it != detached.rend(); ++it)
            it->first->reinsert(*tree, it->second);
    }
    EXPECT_TRUE(letReadersFinishAPass());
    stop.store(true);
    saver.join();
    for (auto& t : summers)
        t.join();

    EXPECT_EQ(edits, plannedEdits);
    for (const auto& message : failures.messages)
        ADD_FAILURE() << message;
    EXPECT_GT(savesInterrupted.load() + sumsInterrupted.load(), 0);
    std::printf("edits %d, saves %d done / %d interrupted, sums %d done / %d interrupted\n", edits,
                savesDone.load(), savesInterrupted.load(), sumsDone.load(), sumsInterrupted.load());

    // Every node is back: the totals are the original ones and every folder adds up.
    EXPECT_EQ(root->size(), originalSize);
    EXPECT_EQ(root->itemCount(), originalCount);
    EXPECT_EQ(inconsistency(root), "");

    // The last stored file is a whole, consistent snapshot; a final save stores this tree.
    auto stored = ScanCache::load("/tsan");
    ASSERT_TRUE(stored);
    EXPECT_EQ(inconsistency(stored->root()), "");
    ASSERT_FALSE(ScanCache::save(*root, info));
    auto latest = ScanCache::load("/tsan");
    ASSERT_TRUE(latest);
    EXPECT_EQ(fixtures::dumpTree(latest->root()), fixtures::dumpTree(root));
    ScanCache::setDirectory(formerFolder);
}
