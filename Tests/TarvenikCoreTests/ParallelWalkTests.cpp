// The parallel walk against the fts walk: the same trees and counts on every fixture, plus
// its own cancellation, progress and descriptor-budget behaviour.
#include "Support/Fixtures.h"
#include "Support/PrivateMounts.h"
#include "Support/ScanSupport.h"
#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ParallelScanFolders.h"
#include "TarvenikCore/ParallelWalk.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <random>
#include <sstream>
#include <thread>

using namespace tarvenik;
namespace fx = tarvenik::fixtures;

namespace {

struct Scan : fx::ScanRun {
    std::string error; // "cancelled" or "cannotOpen <path>" when the scan failed
};

Scan run(DiskScanner::Walk walk, const std::string& path, std::optional<std::string> rootName = std::nullopt,
         const PathSet& excluding = {}, unsigned threads = 0) {
    Scan scan;
    try {
        static_cast<fx::ScanRun&>(scan) = fx::scanWith(walk, path, std::move(rootName), excluding, threads);
    } catch (const ScanError& error) {
        scan.error = error.kind() == ScanError::Kind::cancelled ? "cancelled" : "cannotOpen " + error.path();
    }
    return scan;
}

std::string counts(const ScanProgress& p) {
    return "files " + std::to_string(p.filesScanned) + ", folders " + std::to_string(p.directoriesScanned) +
           ", bytes " + std::to_string(p.bytesScanned) + ", errors " + std::to_string(p.errorCount);
}

// Parent links must match the children arrays; the dump does not show them.
std::string brokenParentLinks(const FileNode* root) {
    std::string out;
    std::vector<const FileNode*> stack{root};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        for (const FileNode* child : node->children()) {
            if (child->parent() != node)
                out += fx::escapeBytes(child->path()) + "\n";
            stack.push_back(child);
        }
    }
    return out;
}

// Everything the two walks must agree on, as text, so a difference shows where it is.
std::string describe(const Scan& scan) {
    if (!scan.error.empty())
        return "error: " + scan.error + "\n";
    const FileNode* root = scan.tree->root();
    auto rootPath = root->rootPath();
    return "root path " + (rootPath ? fx::escapeBytes(*rootPath) : std::string("none")) + "\n" +
           counts(scan.final) + "\n" + fx::dumpTree(root) + brokenParentLinks(root);
}

// Scans with both walks (the parallel one with several thread counts) and returns the first
// difference, or "" when all agree.
std::string walksDiffer(const std::string& path, std::optional<std::string> rootName = std::nullopt,
                        const PathSet& excluding = {}, std::vector<unsigned> threadCounts = {0, 1, 3}) {
    std::string expected = describe(run(DiskScanner::Walk::fts, path, rootName, excluding));
    for (unsigned threads : threadCounts) {
        std::string got = describe(run(DiskScanner::Walk::parallel, path, rootName, excluding, threads));
        if (got != expected) {
            // Report the first differing line, with the line number.
            std::istringstream a(expected), b(got);
            std::string la, lb;
            int line = 1;
            while (true) {
                bool ha = static_cast<bool>(std::getline(a, la));
                bool hb = static_cast<bool>(std::getline(b, lb));
                if (!ha && !hb)
                    break;
                if (!ha || !hb || la != lb)
                    return "threads " + std::to_string(threads) + ", line " + std::to_string(line) +
                           ": fts [" + (ha ? la : "<end>") + "] parallel [" + (hb ? lb : "<end>") + "]";
                ++line;
            }
        }
    }
    return "";
}

std::vector<std::string> readdirOrder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

// A tree with many files of several names spread over folders (links made before and after
// the first name in walk order), equal sizes everywhere (ties keep the listing order),
// symbolic links, FIFOs and empty folders.
void makeRandomTree(const std::string& root, std::uint64_t seed, int folders, int files) {
    std::mt19937_64 rng(seed);
    std::vector<std::string> dirs{root};
    fx::makeDirs(root);
    for (int i = 0; i < folders; ++i) {
        std::string parent = dirs[rng() % dirs.size()];
        std::string path = parent + "/d" + std::to_string(i);
        fx::makeDirs(path);
        dirs.push_back(path);
    }
    std::vector<std::string> made;
    for (int i = 0; i < files; ++i) {
        std::string folder = dirs[rng() % dirs.size()];
        std::string path = folder + "/f" + std::to_string(i);
        unsigned kind = static_cast<unsigned>(rng() % 100);
        if (kind < 35 && !made.empty()) {
            fx::makeHardLink(made[rng() % made.size()], path);
        } else if (kind < 40) {
            fx::makeSymlink("../f" + std::to_string(rng() % files), path);
        } else if (kind < 42) {
            fx::makeFifo(path);
        } else {
            static const std::size_t sizes[] = {0, 1, 4096, 4097, 10000, 20000};
            fx::writeFile(path, sizes[rng() % std::size(sizes)]);
            made.push_back(path);
        }
    }
}

} // namespace

TEST(ParallelWalk, FixtureTreeIsTheFtsTree) {
    fx::DiskFixture fixture;
    EXPECT_EQ(walksDiffer(fixture.root), "");
    EXPECT_EQ(walksDiffer(fixture.root, "Fixture"), "");
    EXPECT_EQ(walksDiffer(fixture.root + "/"), "");
    // Subtrees as roots: a folder of odd names, a chain, a wide folder.
    EXPECT_EQ(walksDiffer(fixture.root + "/odd"), "");
    EXPECT_EQ(walksDiffer(fixture.root + "/deep/d"), "");
    EXPECT_EQ(walksDiffer(fixture.root + "/wide", "wide"), "");
}

TEST(ParallelWalk, RootsThatAreNotFolders) {
    fx::DiskFixture fixture;
    for (const std::string& path :
         {fixture.root + "/docs/a.txt", fixture.root + "/links/hard1", fixture.root + "/links/to-docs",
          fixture.root + "/links/dangling", fixture.root + "/pipe", fixture.root + "/missing",
          fixture.root + "/missing/", fixture.root + "/docs/a.txt/below"}) {
        SCOPED_TRACE(fx::escapeBytes(path));
        EXPECT_EQ(walksDiffer(path, "Given name"), "");
        EXPECT_EQ(walksDiffer(path), "");
    }
    Scan missing = run(DiskScanner::Walk::parallel, fixture.root + "/missing/");
    EXPECT_EQ(missing.error, "cannotOpen " + fixture.root + "/missing");
}

TEST(ParallelWalk, ExcludedFoldersAreTheFtsExclusions) {
    fx::DiskFixture fixture;
    const std::string& r = fixture.root;
    PathSet excluding = {
        r,                    // the root itself: never excluded
        r + "/docs",          // a folder one level down
        r + "/deep/d/d/d",    // deep down, on a chain
        r + "/docs/a.txt",    // inside an excluded folder anyway
        r + "/pipe",          // not a folder: exclusions apply to folders only
        r + "/odd/spa ce",    // a file
        r + "/links/to-docs", // a symbolic link to a folder
        r + "/nowhere/x",     // a path that does not exist
        "/",                  // outside the tree
    };
    EXPECT_EQ(walksDiffer(r, std::nullopt, excluding), "");
    Scan scan = run(DiskScanner::Walk::parallel, r, std::nullopt, excluding);
    ASSERT_TRUE(scan.tree);
    EXPECT_EQ(scan.tree->root()->descendant(r + "/docs"), nullptr);
    EXPECT_NE(scan.tree->root()->descendant(r + "/deep/d/d"), nullptr);
    EXPECT_EQ(scan.tree->root()->descendant(r + "/deep/d/d/d"), nullptr);
    EXPECT_NE(scan.tree->root()->descendant(r + "/pipe"), nullptr);

    // A root given with a trailing "/" builds its children's paths without doubling it.
    EXPECT_EQ(walksDiffer(r + "/", std::nullopt, {r + "/docs", r + "//odd"}), "");
}

TEST(ParallelWalk, UnreadableFoldersAsUnprivilegedUser) {
    fx::DiskFixture fixture(/*withUnreadable=*/true);
    const std::string& r = fixture.root;
    // Listable but not searchable: its entries have no status. Searchable but not listable:
    // unreadable. An unreadable root, and an unreadable folder that is also excluded.
    fx::writeFile(r + "/noexec/inside", 100);
    fx::makeDirs(r + "/noexec/sub");
    chmod((r + "/noexec").c_str(), 0644);
    fx::writeFile(r + "/noread/inside", 100);
    chmod((r + "/noread").c_str(), 0311);
    fx::makeDirs(r + "/deep2/a/b");
    fx::writeFile(r + "/deep2/a/b/c", 10);
    chmod((r + "/deep2/a/b").c_str(), 0);

    fx::ChildResult child = fx::runAsNobody([&] {
        std::string out;
        for (const std::string& path : {r, r + "/locked", r + "/noexec", r + "/noread", r + "/deep2"})
            out += fx::escapeBytes(path) + ": [" + walksDiffer(path) + "]\n";
        out += "excluded: [" + walksDiffer(r, std::nullopt, {r + "/locked"}) + "]\n";
        Scan scan = run(DiskScanner::Walk::parallel, r);
        out += "errors " + std::to_string(scan.final.errorCount) + "\n";
        return out;
    });
    chmod((r + "/noexec").c_str(), 0755);
    chmod((r + "/noread").c_str(), 0755);
    chmod((r + "/deep2/a/b").c_str(), 0755);
    EXPECT_EQ(child.status, 0);
    // locked, noread and deep2/a/b unreadable; noexec's two entries without status.
    EXPECT_EQ(child.output, fx::escapeBytes(r) + ": []\n" + fx::escapeBytes(r + "/locked") + ": []\n" +
                                fx::escapeBytes(r + "/noexec") + ": []\n" + fx::escapeBytes(r + "/noread") +
                                ": []\n" + fx::escapeBytes(r + "/deep2") + ": []\nexcluded: []\nerrors 5\n");
}

TEST(ParallelWalk, DeepChainWithinTheLongestPath) {
    fx::TempDir dir;
    const std::string base = dir / "chain";
    // The deepest folder's entries stay within PATH_MAX, so fts examines every one.
    const std::size_t depth = (PATH_MAX - base.size() - 64) / 2;
    fx::makeDeepChain(base, depth);
    std::string bottom = base;
    for (std::size_t i = 0; i < depth; ++i)
        bottom += "/d";
    ASSERT_LT(bottom.size() + 8, static_cast<std::size_t>(PATH_MAX));
    fx::writeFile(bottom + "/file", 5000);
    fx::makeHardLink(bottom + "/file", base + "/d/link");
    EXPECT_EQ(walksDiffer(base), "");
    Scan scan = run(DiskScanner::Walk::parallel, base);
    EXPECT_EQ(scan.final.directoriesScanned, static_cast<std::int64_t>(depth + 1));
    EXPECT_EQ(scan.final.errorCount, 0);
}

TEST(ParallelWalk, ChainBeyondTheLongestPathIsReadOn) {
    // Both walks read the whole chain: the parallel walk opens folders relative to their
    // parents, the fts walk goes on from where paths grow too long.
    fx::TempDir dir;
    const std::string base = dir / "chain";
    const std::size_t depth = 2000;
    fx::makeDeepChain(base, depth, "dddd");
    EXPECT_EQ(walksDiffer(base, std::nullopt, {}, {0, 2}), "");
    Scan parallel = run(DiskScanner::Walk::parallel, base);
    ASSERT_TRUE(parallel.tree);
    EXPECT_EQ(parallel.final.errorCount, 0);
    EXPECT_EQ(parallel.final.directoriesScanned, static_cast<std::int64_t>(depth + 1));
    EXPECT_EQ(parallel.final.bytesScanned, parallel.tree->root()->size());
}

TEST(ParallelWalk, WideFolderKeepsTheListingOrder) {
    fx::TempDir dir;
    const std::string wide = dir / "wide";
    fx::makeDirs(wide);
    // Equal sizes: after the stable largest-first sort the listing order shows through.
    for (int i = 0; i < 50000; ++i) {
        std::string path = wide + "/entry-" + std::to_string(i * 7919 % 50000);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    fx::makeDirs(wide + "/sub-a");
    fx::writeFile(wide + "/sub-a/x", 100);
    // Large folders are examined in batches by several threads: subfolders, an excluded
    // one, and names of one file land in different batches.
    fx::TempDir other;
    const std::string mixed = other / "mixed";
    for (int i = 0; i < 6000; ++i)
        fx::writeFile(mixed + "/f" + std::to_string(i), i % 3 == 0 ? 4096 : 0);
    for (int i = 0; i < 40; ++i) {
        fx::writeFile(mixed + "/sub" + std::to_string(i) + "/inside", 10);
        fx::makeHardLink(mixed + "/f3", mixed + "/link" + std::to_string(i));
        fx::makeHardLink(mixed + "/f3", mixed + "/sub" + std::to_string(i) + "/link");
    }
    EXPECT_EQ(walksDiffer(mixed, std::nullopt, {mixed + "/sub7", mixed + "/sub31"}, {0, 1, 4}), "");
    EXPECT_EQ(walksDiffer(wide, std::nullopt, {}, {0, 2}), "");

    // And that order is the file system's listing order.
    Scan scan = run(DiskScanner::Walk::parallel, wide);
    ASSERT_TRUE(scan.tree);
    std::vector<std::string> listed;
    for (const std::string& name : readdirOrder(wide))
        if (name != "sub-a")
            listed.push_back(name);
    std::vector<std::string> walked;
    for (const FileNode* child : scan.tree->root()->children())
        if (child->name() != "sub-a")
            walked.emplace_back(child->name());
    EXPECT_EQ(walked, listed);
}

TEST(ParallelWalk, ManyHardLinksAcrossFolders) {
    fx::TempDir dir;
    for (std::uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        const std::string root = dir / ("tree" + std::to_string(seed));
        makeRandomTree(root, seed, 300, 4000);
        EXPECT_EQ(walksDiffer(root, std::nullopt, {}, {0, 1, 2, 5, 8}), "");
    }
}

TEST(ParallelWalk, SmallDescriptorLimitOpensThroughTheChain) {
    // With few descriptors to spare, folders give theirs up and subfolders are opened from
    // the root down; the tree stays the same.
    fx::TempDir dir;
    const std::string root = dir / "binary";
    std::vector<std::string> level{root};
    for (int depth = 0; depth < 9; ++depth) {
        std::vector<std::string> next;
        for (const std::string& folder : level)
            for (const char* name : {"/l", "/r"}) {
                fx::writeFile(folder + name + "/f", 10);
                next.push_back(folder + name);
            }
        level = std::move(next);
    }
    fx::makeHardLink(level.front() + "/f", level.back() + "/g");
    fx::ChildResult child = fx::runAsNobody([&] {
        struct rlimit limit {
            64, 64
        };
        setrlimit(RLIMIT_NOFILE, &limit);
        return std::to_string(parallel::openFolderBudget()) + " [" +
               walksDiffer(root, std::nullopt, {}, {8}) + "]";
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, "16 []");
}

TEST(ParallelWalk, OutOfDescriptorsGivesTheWholeTreeOrAFailedScan) {
    // With hardly a descriptor to spare the walk lets go of the folders it keeps open and
    // waits for others; a folder it still cannot open fails the scan. A tree with folders
    // left out as unreadable would look complete.
    fx::TempDir dir;
    const std::string root = dir / "tree";
    makeRandomTree(root, 7, 1500, 3000);
    for (int i = 0; i < 1500; ++i)
        fx::writeFile(root + "/wide/f" + std::to_string(i), 10);
    const std::string expected = describe(run(DiskScanner::Walk::parallel, root, std::nullopt, {}, 8));
    ASSERT_NE(expected.find("errors 0\n"), std::string::npos) << expected;
    fx::ChildResult child = fx::runAsNobody([&] {
        const int open = fx::openDescriptors();
        std::string out;
        for (int spare : {0, 2, 6, 24}) {
            fx::limitDescriptors(open + spare);
            Scan scan = run(DiskScanner::Walk::parallel, root, std::nullopt, {}, 8);
            std::string got = describe(scan);
            out += std::to_string(spare) +
                   (got == expected       ? " whole"
                    : !scan.error.empty() ? " failed"
                                          : " partial: " + counts(scan.final)) +
                   "; ";
        }
        return out;
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output.find("partial"), std::string::npos) << child.output;
    // Enough for the listing threads, not for keeping folders open as well.
    EXPECT_NE(child.output.find("24 whole"), std::string::npos) << child.output;
}

TEST(ParallelWalk, AListingThatBreaksOffIsAFailure) {
    // getdents64 on something that is no folder fails at once, as a broken listing fails
    // midway: the result must say so rather than end as if complete.
    fx::TempDir dir;
    fx::writeFile(dir / "file", 10);
    int fd = open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    parallel::DirectoryBuffer buffer;
    int entries = 0;
    auto listing = buffer.forEachEntry(fd, [&](std::string_view) { return ++entries, true; });
    close(fd);
    EXPECT_EQ(listing, parallel::DirectoryBuffer::Listing::failed);
    EXPECT_EQ(entries, 0);

    fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    listing = buffer.forEachEntry(fd, [&](std::string_view) { return ++entries, true; });
    close(fd);
    EXPECT_EQ(listing, parallel::DirectoryBuffer::Listing::complete);
    EXPECT_EQ(entries, 1);
}

TEST(ParallelWalk, BindMountCycleIsLeftOut) {
    // fts does not enter a folder that is its own ancestor; neither does the parallel walk.
    // A private mount namespace in a child keeps the bind mount away from everything else.
    fx::TempDir dir;
    const std::string root = dir / "cycle";
    fx::writeFile(root + "/a/file", 100);
    fx::makeDirs(root + "/a/b/loop");
    fx::writeFile(root + "/a/b/other", 10);
    std::optional<std::string> out = fx::runInPrivateMounts([&]() -> std::string {
        if (mount((root + "/a").c_str(), (root + "/a/b/loop").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "no bind mount";
        std::string result = "[" + walksDiffer(root) + "] ";
        Scan scan = run(DiskScanner::Walk::parallel, root);
        result += scan.tree && scan.tree->root()->descendant(root + "/a/b/loop") == nullptr ? "left out"
                                                                                            : "entered";
        // A table read before the bind mount lists the file system once: the walk still
        // stops in the loop, within a few rounds of it.
        struct stat st;
        stat(root.c_str(), &st);
        MountEntry entry;
        entry.major = major(st.st_dev);
        entry.minor = minor(st.st_dev);
        entry.mountPoint = "/";
        DiskScanner late;
        late.setMountSource([&] { return std::optional<MountTable>(MountTable({entry})); });
        auto tree = late.scan(root, std::nullopt, {}, nullptr);
        std::uint32_t deepest = 0;
        forEachPreOrder(tree->root(), [&](FileNode* node) {
            std::uint32_t depth = 0;
            for (const FileNode* at = node; at->parent(); at = at->parent())
                ++depth;
            deepest = std::max(deepest, depth);
            return true;
        });
        result += deepest <= 2 * parallel_scan::CycleGuard::everyLevels + 3 ? ", stopped" : ", ran on";
        return result;
    });
    if (!out)
        GTEST_SKIP() << "this machine gives no private mount namespace for the bind mount";
    EXPECT_EQ(*out, "[] left out, stopped");
}

// ---- Cancellation and progress ------------------------------------------------------------

TEST(ParallelWalk, CancelBeforeOrAfterTheWalk) {
    fx::DiskFixture fixture;
    fx::TempDir small;
    fx::writeFile(small / "f", 10);
    for (const std::string& path : {small.path(), fixture.root, small / "f", small / "missing"}) {
        SCOPED_TRACE(path);
        DiskScanner scanner;
        scanner.setWalk(DiskScanner::Walk::parallel);
        scanner.cancel();
        int reports = 0;
        try {
            scanner.scan(path, std::nullopt, {}, [&](const ScanProgress&) { ++reports; });
            ADD_FAILURE() << "no error";
        } catch (const ScanError& error) {
            EXPECT_EQ(error.kind(), ScanError::Kind::cancelled);
        }
        EXPECT_EQ(reports, 0);
    }
}

TEST(ParallelWalk, CancelInsideAHugeFolderEndsTheWalk) {
    fx::TempDir dir;
    const std::string huge = dir / "huge";
    fx::makeDirs(huge);
    const int entries = 100000;
    for (int i = 0; i < entries; ++i) {
        int fd = open((huge + "/" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    for (unsigned threads : {0u, 1u}) {
        SCOPED_TRACE(threads);
        DiskScanner scanner;
        scanner.setWalk(DiskScanner::Walk::parallel);
        scanner.setThreadCount(threads);
        // Every clock reading is far past the last: the first checkpoint makes a report,
        // which cancels while the one thread listing the folder is inside it.
        std::int64_t clock = 0;
        scanner.setClock([&] { return clock += 1'000'000'000; });
        std::vector<ScanProgress> reports;
        std::thread::id caller = std::this_thread::get_id();
        bool sameThread = true;
        try {
            scanner.scan(huge, std::nullopt, {}, [&](const ScanProgress& p) {
                sameThread = sameThread && std::this_thread::get_id() == caller;
                reports.push_back(p);
                scanner.cancel();
            });
            ADD_FAILURE() << "the scan finished";
        } catch (const ScanError& error) {
            EXPECT_EQ(error.kind(), ScanError::Kind::cancelled);
        }
        ASSERT_EQ(reports.size(), 1u); // no report after the cancel, and no final one
        EXPECT_TRUE(sameThread);
        EXPECT_LT(reports[0].filesScanned, entries);
        EXPECT_EQ(reports[0].currentPath.rfind(huge + "/", 0), 0u) << reports[0].currentPath;
    }
}

TEST(ParallelWalk, ProgressReportsComeFromTheCallerAndEndWithTheFinalCounts) {
    fx::TempDir dir;
    const std::string root = dir / "tree";
    makeRandomTree(root, 7, 400, 20000);
    Scan fts = run(DiskScanner::Walk::fts, root);
    ASSERT_TRUE(fts.tree);

    DiskScanner scanner;
    scanner.setWalk(DiskScanner::Walk::parallel);
    // Each reading is 30 ms after the one before.
    std::int64_t clock = 0;
    scanner.setClock([&] { return clock += 30'000'000; });
    struct Report {
        ScanProgress progress;
        std::int64_t at;
        std::thread::id thread;
    };
    std::vector<Report> reports;
    auto tree = scanner.scan(root, std::nullopt, {}, [&](const ScanProgress& p) {
        reports.push_back({p, clock, std::this_thread::get_id()});
    });
    ASSERT_FALSE(reports.empty());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].thread, std::this_thread::get_id());
        if (i + 1 < reports.size()) {
            struct stat st;
            EXPECT_EQ(lstat(reports[i].progress.currentPath.c_str(), &st), 0)
                << fx::escapeBytes(reports[i].progress.currentPath);
        }
        if (i > 0) {
            const ScanProgress& before = reports[i - 1].progress;
            const ScanProgress& now = reports[i].progress;
            EXPECT_GE(now.filesScanned, before.filesScanned);
            EXPECT_GE(now.directoriesScanned, before.directoriesScanned);
            EXPECT_GE(now.bytesScanned, before.bytesScanned);
            if (i + 1 < reports.size()) {
                EXPECT_GE(reports[i].at - reports[i - 1].at, 100'000'000);
            }
        }
    }
    const ScanProgress& last = reports.back().progress;
    EXPECT_EQ(counts(last), counts(fts.final));
    EXPECT_EQ(last.bytesScanned, tree->root()->size());
    std::string lastPeriodic = reports.size() > 1 ? reports[reports.size() - 2].progress.currentPath : "";
    EXPECT_EQ(last.currentPath, lastPeriodic);
}

TEST(ParallelWalk, ThreadCountFollowsTheRequestAndTheMachine) {
    fx::TempDir dir;
    int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(parallel::walkThreadCount(fd, 1), 1u);
    EXPECT_EQ(parallel::walkThreadCount(fd, 3), 3u);
    EXPECT_EQ(parallel::walkThreadCount(fd, 100000), parallel::maxThreads);
    unsigned machine = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    machine = std::min(machine, static_cast<unsigned>(CPU_COUNT(&allowed)));
    unsigned chosen = parallel::walkThreadCount(fd, 0);
    if (parallel::storageKindOf(fd) == parallel::StorageKind::local)
        EXPECT_EQ(chosen, std::min(machine, parallel::maxThreads));
    else
        EXPECT_EQ(chosen, std::min(machine, 4u));
    close(fd);
}

// ---- Threads the system cannot start ------------------------------------------------------

TEST(ParallelWalk, ThreadsThatCannotStartLeaveTheWalkToTheOnesThatDid) {
    fx::TempDir dir;
    const std::string root = dir / "tree";
    makeRandomTree(root, 11, 300, 6000);
    const std::string expected = describe(run(DiskScanner::Walk::fts, root));
    struct Allow {
        ~Allow() { parallel::failThreadStartsAfter(-1); }
    } allowAgain;
    // None of the pool's threads, one, and some of 64 start: the same tree.
    for (int allowed : {0, 1, 5}) {
        SCOPED_TRACE(allowed);
        parallel::failThreadStartsAfter(allowed);
        EXPECT_EQ(describe(run(DiskScanner::Walk::parallel, root, std::nullopt, {}, 64)), expected);
    }
    // The helpers of a read in parts: each part runs, on the caller when its thread cannot start.
    for (int allowed : {0, 2}) {
        parallel::failThreadStartsAfter(allowed);
        std::vector<std::atomic<int>> ran(8);
        parallel::runOnThreads(8, [&](unsigned part) { ran[part].fetch_add(1); });
        for (std::size_t part = 0; part < ran.size(); ++part)
            EXPECT_EQ(ran[part].load(), 1) << "part " << part << ", " << allowed << " starts allowed";
    }
}
