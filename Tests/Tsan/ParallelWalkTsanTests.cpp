// The parallel walk's threads, progress reports and cancellation without races (also built
// with ThreadSanitizer, ctest label tsan).
#include "Support/Fixtures.h"
#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ParallelWalk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <random>
#include <thread>

using namespace tarvenik;
namespace fx = tarvenik::fixtures;

namespace {

// Folders with files of several names across them, so the settling pass has work.
std::string makeLinkedTree(const fx::TempDir& dir) {
    const std::string root = dir / "linked";
    // The fixed seed gives the same folders, sizes and links on every run.
    std::mt19937_64 rng(11);
    std::vector<std::string> folders{root};
    fx::makeDirs(root);
    for (int i = 0; i < 60; ++i) {
        // The parent is drawn from all folders made so far, the root included, so the depth varies
        // from branch to branch.
        folders.push_back(folders[rng() % folders.size()] + "/d" + std::to_string(i));
        fx::makeDirs(folders.back());
    }
    std::vector<std::string> files;
    for (int i = 0; i < 3000; ++i) {
        std::string path = folders[rng() % folders.size()] + "/f" + std::to_string(i);
        // Every third entry is a link: 1000 links to 2000 files. The first comes at i = 2, when f0
        // and f1 exist, so the modulus below is never zero.
        if (i % 3 == 2) {
            fx::makeHardLink(files[rng() % files.size()], path);
        } else {
            // Sizes are 0, 4096 or 8192 bytes, so empty files are covered too.
            fx::writeFile(path, (rng() % 3) * 4096);
            files.push_back(path);
        }
    }
    return root;
}

} // namespace

TEST(ParallelWalkTsan, ReportsAndTreeAgreeWithTheFtsWalk) {
    fx::DiskFixture fixture;
    fx::TempDir dir;
    for (const std::string& root : {fixture.root, makeLinkedTree(dir)}) {
        DiskScanner fts;
        ScanProgress ftsFinal;
        // Each report overwrites the one before, which leaves the final totals for the comparison
        // below.
        auto expected = fts.scan(root, std::nullopt, {}, [&](const ScanProgress& p) { ftsFinal = p; });

        DiskScanner scanner;
        scanner.setWalk(DiskScanner::Walk::parallel);
        // The clock and the report list are plain variables without a lock. The scan must not call
        // these callbacks from two threads at once, or ThreadSanitizer reports a race.
        std::int64_t clock = 0;
        scanner.setClock([&] { return clock += 200'000'000; }); // every look reports
        std::vector<ScanProgress> reports;
        auto tree =
            scanner.scan(root, std::nullopt, {}, [&](const ScanProgress& p) { reports.push_back(p); });
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(fx::dumpTree(tree->root()), fx::dumpTree(expected->root()));
        ScanProgress last = reports.back();
        // The path last looked at depends on the order of the walk, so it is taken out of the
        // comparison; all other fields must match.
        last.currentPath = ftsFinal.currentPath;
        EXPECT_EQ(last, ftsFinal);
    }
}

TEST(ParallelWalkTsan, CancelFromAnotherThread) {
    fx::DiskFixture fixture;
    DiskScanner fts;
    const std::string expected = fx::dumpTree(fts.scan(fixture.root, std::nullopt, {}, nullptr)->root());
    // The delays aim the cancel at different moments of the walk. Either outcome passes, but a
    // partial tree or another kind of error does not.
    for (int delayMs : {0, 1, 3, 10}) {
        DiskScanner scanner;
        scanner.setWalk(DiskScanner::Walk::parallel);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            scanner.cancel();
        });
        try {
            auto tree = scanner.scan(fixture.root, std::nullopt, {}, nullptr);
            // Finished before the cancel arrived: then it is the whole tree.
            EXPECT_EQ(fx::dumpTree(tree->root()), expected);
        } catch (const ScanError& error) {
            EXPECT_EQ(error.kind(), ScanError::Kind::cancelled);
        }
        // The thread uses this round's scanner by reference, so it must end before the scanner is
        // destroyed.
        canceller.join();
    }
}

TEST(ParallelWalkTsan, OutOfDescriptorsLetsGoOfKeptFolders) {
    // Few descriptors to spare: workers let go of folders others keep open and are opening
    // subfolders from, while those opens go on.
    fx::TempDir dir;
    const std::string root = makeLinkedTree(dir);
    // Adds 400 sibling folders that each hold a subfolder, so many parents have something to open
    // below them.
    for (int i = 0; i < 400; ++i)
        fx::makeDirs(root + "/wide/d" + std::to_string(i) + "/inner");
    DiskScanner fts;
    // The expected tree is read before the limit is lowered, while descriptors are still
    // plentiful.
    const std::string expected = fx::dumpTree(fts.scan(root, std::nullopt, {}, nullptr)->root());
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    int highest = 0;
    // Finds the highest descriptor in use below 4096; the limit is set relative to it.
    for (int fd = 0; fd < 4096; ++fd)
        if (fcntl(fd, F_GETFD) != -1)
            highest = fd;
    for (int spare : {4, 12, 40}) {
        struct rlimit limit = saved;
        // Descriptors are numbered from 0 and must stay below the limit. With 5 as the highest and
        // 4 to spare the limit is 10, which leaves 6 to 9, plus any gaps further down.
        limit.rlim_cur = static_cast<rlim_t>(highest + 1 + spare);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
        DiskScanner scanner;
        scanner.setWalk(DiskScanner::Walk::parallel);
        scanner.setThreadCount(8);
        // Running out may end the scan with cannotOpen, but a scan that returns must have the
        // whole tree.
        try {
            auto tree = scanner.scan(root, std::nullopt, {}, nullptr);
            EXPECT_EQ(fx::dumpTree(tree->root()), expected) << spare;
        } catch (const ScanError& error) {
            EXPECT_EQ(error.kind(), ScanError::Kind::cannotOpen) << spare;
        }
        // Restored in every round, after a failed scan too, so that the comparison and cleanup
        // code that follows can open files again. Only the soft limit was changed, so it can be
        // raised back.
        setrlimit(RLIMIT_NOFILE, &saved);
    }
}

// Threads the system cannot start: none, or two of eight. The calling thread or the ones that
// started do the work, with the reports, and a cancel from another thread ends it.
TEST(ParallelWalkTsan, ThreadsThatCannotStart) {
    fx::TempDir dir;
    const std::string root = makeLinkedTree(dir);
    DiskScanner fts;
    const std::string expected = fx::dumpTree(fts.scan(root, std::nullopt, {}, nullptr)->root());
    // The setting outlasts a scanner, so the destructor resets it however the test ends; otherwise
    // later tests would run short of threads.
    struct Allow {
        ~Allow() { parallel::failThreadStartsAfter(-1); }
    } allowAgain;
    for (int allowed : {0, 2}) {
        SCOPED_TRACE(allowed);
        parallel::failThreadStartsAfter(allowed);
        DiskScanner scanner;
        scanner.setWalk(DiskScanner::Walk::parallel);
        scanner.setThreadCount(8);
        std::int64_t clock = 0;
        scanner.setClock([&] { return clock += 200'000'000; });
        int reports = 0;
        auto tree = scanner.scan(root, std::nullopt, {}, [&](const ScanProgress&) { ++reports; });
        EXPECT_EQ(fx::dumpTree(tree->root()), expected);
        EXPECT_GT(reports, 0);

        // Set again so the second scan starts from the same allowance, whatever the first one
        // used.
        parallel::failThreadStartsAfter(allowed);
        DiskScanner cancelled;
        cancelled.setWalk(DiskScanner::Walk::parallel);
        cancelled.setThreadCount(8);
        // There is no delay, so the cancel may come before, during or after the scan; both results
        // below are accepted.
        std::thread canceller([&] { cancelled.cancel(); });
        try {
            auto whole = cancelled.scan(root, std::nullopt, {}, nullptr);
            EXPECT_EQ(fx::dumpTree(whole->root()), expected); // done before the cancel came
        } catch (const ScanError& error) {
            EXPECT_EQ(error.kind(), ScanError::Kind::cancelled);
        }
        canceller.join();
    }
}
