// The cleanup engine's walks as background readers under the reader protocol: each stops
// with "interrupted" when an edit is pending, and all run against edits without races (also
// built with ThreadSanitizer, ctest label tsan).
#include "Support/Fixtures.h"
#include "Support/TsanSupport.h"
#include "TarvenikCore/CleanupAdvisor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tarvenik;

namespace {

using Result = std::optional<CleanupAdvisor::Categories>;

// A fixed instant instead of the system clock, so the passes that take a time get the same one on
// every run.
const auto now = CleanupAdvisor::Clock::from_time_t(1'700'000'000);

// Each call makes new random ids, and the passes below call this once per run, so rules must not
// be matched by id between two runs.
std::vector<CleanupRule> someRules() {
    return {CleanupRule(Uuid::random(), "logs", "*.log, *.tmp", CleanupRule::Target::any, "", 0, 0, true),
            CleanupRule(Uuid::random(), "builds", "build*", CleanupRule::Target::folders, "~/", 0, 0, true)};
}

// A home with projects (node_modules, build outputs, logs) and Library caches: every pass
// finds something.
std::shared_ptr<FileTree> homeTree(int projects) {
    // The root path is the same string that the passes hand over as the home folder; change both
    // together.
    fixtures::TreeBuilder b("/Users/u", "u");
    FileNode* caches = b.folder(b.folder(b.root(), "Library"), "Caches");
    for (int i = 0; i < 50; ++i)
        b.file(b.folder(caches, "com.app" + std::to_string(i)), "data.db", 2'000'000 + i);
    FileNode* work = b.folder(b.root(), "Projects");
    // Each project adds 4 folders and 120 files. With the 104 nodes outside the projects, 100
    // projects give 12,504 nodes and 400 give 49,704.
    for (int p = 0; p < projects; ++p) {
        FileNode* project = b.folder(work, "project" + std::to_string(p));
        FileNode* modules = b.folder(project, "node_modules");
        FileNode* src = b.folder(project, "src");
        FileNode* build = b.folder(project, "build-output");
        for (int i = 0; i < 40; ++i) {
            b.file(modules, "m" + std::to_string(i) + ".js", 1000 + i);
            // Only i = 0, 10, 20 and 30 get ".log", so the logs rule has four files to find in
            // each project.
            b.file(src, "s" + std::to_string(i) + (i % 10 ? ".cpp" : ".log"), 500 + i);
            b.file(build, "b" + std::to_string(i) + ".o", 700 + i);
        }
    }
    // Callers must hold this pointer while they use raw FileNode pointers into the tree.
    return b.finish();
}

// The three passes the model runs in the background.
std::vector<std::function<Result(FileNode*, const StopCheck&)>> passes() {
    return {
        [](FileNode* root, const StopCheck& stop) {
            return CleanupAdvisor::suggestions(root, 0, "/Users/u", stop);
        },
        [](FileNode* root, const StopCheck& stop) {
            return CleanupAdvisor::ruleSuggestions(root, someRules(), "/Users/u", now, stop);
        },
        [](FileNode* root, const StopCheck& stop) {
            // Zero as the minimum size keeps the small files and folders of this tree from being
            // dropped for their size.
            return CleanupAdvisor::suggestions(root, someRules(), 0, "/Users/u", now, stop);
        },
    };
}

} // namespace

TEST(CleanupTsan, EveryPassStopsForAPendingEdit) {
    auto tree = homeTree(100);
    FileNode* victim = tree->root()->children()[0];
    for (const auto& pass : passes()) {
        Result result = tsan::passCutShortByAnEdit<Result>(
            *tree, victim, [&](const StopCheck& stop) { return pass(tree->root(), stop); });
        EXPECT_FALSE(result);
        // Taken only after the helper's edit and released at the end of each round, so this thread
        // is not still a reader when the next round makes its edit.
        FileTree::ReadAccess access(*tree);
        auto again = pass(tree->root(), [&] { return access.interrupted(); });
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->empty());
    }
}

TEST(CleanupTsan, PassesRunAgainstEdits) {
    auto tree = homeTree(400);
    FileNode* root = tree->root();
    // Collected before any reader or edit starts, so this walk needs no lock.
    const std::vector<FileNode*> nodes = tsan::nodesBelowTopLevel(root);

    std::atomic<bool> stop{false};
    std::atomic<int> finished{0}, interrupted{0}, emptyCategories{0};
    auto reader = [&](std::function<Result(FileNode*, const StopCheck&)> pass) {
        // The pass is copied into the thread because the parameter is gone once this lambda
        // returns. The rest is captured by reference and outlives the threads, which are joined
        // below.
        return std::thread([&, pass] {
            while (!stop) {
                // A new access for each pass: leaving the loop body, also through continue,
                // releases it and gives a waiting edit its turn.
                FileTree::ReadAccess access(*tree);
                Result result = pass(root, [&] { return access.interrupted(); });
                if (!result) {
                    ++interrupted;
                    continue;
                }
                ++finished;
                // Counted here and checked after the joins, so the readers make no assertions of
                // their own.
                for (const CleanupCategory& c : *result)
                    emptyCategories += c.items.empty();
            }
        });
    };
    std::vector<std::thread> readers;
    for (const auto& pass : passes())
        readers.push_back(reader(pass));

    tsan::removeAndReinsertRandomly(*tree, nodes, 11);
    // The six passes are a total over the three readers, not two from each. A timeout is not
    // checked here; it shows in the count below.
    tsan::waitUntil([&] { return finished >= 6; }, std::chrono::seconds(120), std::chrono::milliseconds(5));
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_GE(finished.load(), 6);
    EXPECT_EQ(emptyCategories.load(), 0);
}
