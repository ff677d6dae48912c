/*
 * Scans real temporary trees and checks the result against the disk. The tests get a tree and
 * final progress counters from scanPath, then hand the root to diskMismatches, which reads the
 * same paths again with lstat and readdir, and to census, whose node counts must equal the
 * counters. Failures are compared as text through scanErrorText. Tests on DiskScannerWalks run
 * once per walk, the pacing tests fix the fts walk, and other calls to scanPath use the parallel
 * one. Clock-driven tests replace the scanner's clock with a counter, so their reports do not
 * depend on real time.
 */
#include "Support/Fixtures.h"
#include "Support/ScanSupport.h"
#include "TarvenikCore/DiskScanner.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

using namespace tarvenik;
namespace fx = tarvenik::fixtures;

namespace {

using ScanResult = fx::ScanRun;

// The walk defaults to parallel, so a test that must cover fts has to pass the walk itself.
ScanResult scanPath(const std::string& path, std::optional<std::string> rootName = std::nullopt,
                    const PathSet& excluding = {}, DiskScanner::Walk walk = DiskScanner::Walk::parallel) {
    return fx::scanWith(walk, path, std::move(rootName), excluding);
}

// Gives the sorted names directly inside one folder, without going deeper. If the folder cannot be
// opened, the single made-up name makes the comparison in diskMismatches fail instead of passing
// as an empty folder.
std::vector<std::string> listing(const std::string& folder, const PathSet& excluded) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return {"<cannot list>"};
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // readdir reports these two, but the tree has no nodes for them.
        if (name == "." || name == "..")
            continue;
        // Exclusions apply to folders only.
        struct stat st;
        std::string path = folder + "/" + name;
        // lstat rather than stat, so a symlink at an excluded path stays in the list even when it
        // leads to a folder. The set lookup comes first and saves the lstat for the other entries.
        if (excluded.count(path) && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        names.push_back(name);
    }
    closedir(dir);
    // readdir gives no useful order. The caller sorts the node names the same way, so the two
    // vectors can be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

// Expects a mode from lstat: stat would follow a link and symlink would never be returned. Fifos,
// sockets and devices end up as other.
FileNode::Kind kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return FileNode::Kind::directory;
    if (S_ISREG(mode))
        return FileNode::Kind::file;
    if (S_ISLNK(mode))
        return FileNode::Kind::symlink;
    return FileNode::Kind::other;
}

// Compares a scanned tree with the disk, using lstat and readdir as the reference: kinds,
// sizes, counts, times, order, parent links, and that every folder lists exactly the entries
// on disk (minus exclusions). A file with several names must be counted once in total.
// Returns the differences found, one per line (empty when the tree matches).
std::string diskMismatches(const FileNode* root, const PathSet& excluded = {}) {
    std::ostringstream out;
    // What is known about one inode with several names: the bytes it occupies on disk, and the
    // size the tree gave to each of its names met so far.
    struct Linked {
        std::int64_t blocks = 0;
        std::vector<std::int64_t> sizes;
    };
    // Keyed by device and inode together, because inode numbers are unique only within one file
    // system.
    std::map<std::pair<dev_t, ino_t>, Linked> linked;
    // An explicit stack instead of recursion, so the depth of the tree does not use up the call
    // stack.
    std::vector<const FileNode*> stack{root};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        const std::string path = node->path();
        const std::string shown = fx::escapeBytes(path);
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            out << "cannot lstat " << shown << "\n";
            continue;
        }
        // st_blocks counts units of 512 bytes whatever block size the file system uses: 8 blocks
        // are 4096 bytes. Sizes in the tree are allocated bytes, not file lengths.
        const std::int64_t own = static_cast<std::int64_t>(st.st_blocks) * 512;
        if (node->kind() != kindOf(st.st_mode))
            out << "kind of " << shown << "\n";
        auto kids = node->children();
        if (!node->isDirectory()) {
            // Anything that is not a folder counts as one item, has no children and carries its
            // own modification time in whole seconds.
            if (!kids.empty() || node->itemCount() != 1 || node->modified() != st.st_mtim.tv_sec)
                out << "entry fields of " << shown << "\n";
            // Which name carries the blocks depends on the order of the walk, so a file with
            // several names cannot be judged here. Its sizes are collected and checked after the
            // loop. Folders also have link counts above one, but they never enter this branch.
            if (st.st_nlink > 1) {
                Linked& l = linked[{st.st_dev, st.st_ino}];
                l.blocks = own;
                l.sizes.push_back(node->size());
            } else if (node->size() != own) {
                out << "size of " << shown << "\n";
            }
            continue;
        }
        // Only direct children are added up, since deeper levels are checked when their own
        // folders leave the stack. A folder of 4096 bytes with children of 8192 and 0 must show
        // 12288. The item count starts at 0 because a folder does not count itself, while the time
        // starts at the folder's own.
        std::int64_t sizeSum = 0, countSum = 0, newest = st.st_mtim.tv_sec;
        std::vector<std::string> names;
        for (const FileNode* kid : kids) {
            sizeSum += kid->size();
            countSum += kid->itemCount();
            newest = std::max(newest, kid->modified());
            names.emplace_back(kid->name());
            if (kid->parent() != node)
                out << "parent link below " << shown << "\n";
            stack.push_back(kid);
        }
        if (node->size() != own + sizeSum || node->itemCount() != countSum || node->modified() != newest)
            out << "folder totals of " << shown << "\n";
        // Neighbours of equal rank pass in either order here.
        if (!std::is_sorted(kids.begin(), kids.end(), largerFirst))
            out << "order of " << shown << "\n";
        // The children come in size order, so the names are sorted to match what listing returns.
        std::sort(names.begin(), names.end());
        // The entries of an unreadable folder cannot be compared with the disk, so it is only
        // required to have no children.
        if (node->isUnreadable()) {
            if (!kids.empty())
                out << "children of unreadable " << shown << "\n";
        } else if (names != listing(path, excluded)) {
            out << "entries of " << shown << "\n";
        }
    }
    // Exactly one name may carry the blocks and the others must be 0. With 8192 bytes on disk,
    // sizes 0 and 8192 give sum 8192 and counted 1, which passes; 8192 twice gives 16384 and 2,
    // which is reported. An empty file without blocks gives 0 and 0 and passes as well.
    for (const auto& [key, l] : linked) {
        std::int64_t sum = 0;
        int counted = 0;
        for (std::int64_t size : l.sizes) {
            sum += size;
            counted += size != 0;
            if (size != 0 && size != l.blocks)
                out << "hard link size " << size << "\n";
        }
        if (sum != l.blocks || counted > 1)
            out << "hard link counted " << counted << " times\n";
    }
    return out.str();
}

// Numbers of nodes in a tree, the root included. This differs from itemCount, which leaves folders
// out.
struct Census {
    std::int64_t folders = 0, others = 0;
};

Census census(FileNode* root) {
    Census c;
    // The conditional yields a reference to one of the two counters, and that counter is raised.
    forEachPreOrder(root, [&](FileNode* n) {
        (n->isDirectory() ? c.folders : c.others) += 1;
        return true;
    });
    return c;
}

// Entries fts reports for a tree without errors or exclusions: one per node, plus the
// second visit of every folder.
std::int64_t ftsEntries(FileNode* root) {
    // For example, 3 folders and 10 other entries give 3 * 2 + 10 = 16.
    Census c = census(root);
    return c.folders * 2 + c.others;
}

// Looks at direct children only and compares the bytes of the name exactly. Returns null when
// there is no such child, so a test that goes on to use the result needs the child to exist.
FileNode* child(FileNode* folder, std::string_view name) {
    for (FileNode* kid : folder->children())
        if (kid->name() == name)
            return kid;
    return nullptr;
}

// Turns the outcome of a scan into one string, so that kind, path and message are checked in a
// single comparison. Other exception types pass through and fail the test.
std::string scanErrorText(const std::function<void()>& work) {
    try {
        work();
    } catch (const ScanError& error) {
        // Only the cannotOpen form includes the path. It is joined as a std::string, so a zero
        // byte inside it survives.
        return (error.kind() == ScanError::Kind::cancelled ? "cancelled: "
                                                           : "cannotOpen(" + error.path() + "): ") +
               error.description();
    }
    return "no error";
}

} // namespace

namespace tarvenik {
// Names the walk in test listings.
inline void PrintTo(DiskScanner::Walk walk, std::ostream* out) {
    *out << (walk == DiskScanner::Walk::fts ? "fts" : "parallel");
}
} // namespace tarvenik

// The parameter is the walk to scan with; tests read it with GetParam().
class DiskScannerWalks : public ::testing::TestWithParam<DiskScanner::Walk> {};

INSTANTIATE_TEST_SUITE_P(BothWalks, DiskScannerWalks,
                         ::testing::Values(DiskScanner::Walk::fts, DiskScanner::Walk::parallel),
                         [](const ::testing::TestParamInfo<DiskScanner::Walk>& info) {
                             // These words become part of the test names, so they must differ from
                             // each other and hold only letters, digits or underscores.
                             return info.param == DiskScanner::Walk::fts ? "fts" : "parallel";
                         });

// Checks the whole fixture tree with both walks, first in general against the disk and then for
// the entries that are easiest to get wrong: links, a pipe, hard links and odd names.
TEST_P(DiskScannerWalks, FixtureTreeMatchesTheDisk) {
    fx::DiskFixture fixture;
    ScanResult scan = scanPath(fixture.root, std::nullopt, {}, GetParam());
    FileNode* root = scan.root();
    EXPECT_EQ(diskMismatches(root), "");
    // Without a root name, the root is named by its full path.
    EXPECT_EQ(root->name(), fixture.root);
    EXPECT_EQ(root->rootPath(), std::optional<std::string_view>(fixture.root));

    Census c = census(root);
    // The progress counters must agree with the finished tree: an entry counted twice or missed on
    // the way would show up here.
    EXPECT_EQ(scan.final.directoriesScanned, c.folders);
    EXPECT_EQ(scan.final.filesScanned, c.others);
    EXPECT_EQ(scan.final.bytesScanned, root->size());
    EXPECT_EQ(scan.final.errorCount, 0);

    struct Case {
        const char* path;
        FileNode::Kind kind;
    } cases[] = {
        {"links/to-docs", FileNode::Kind::symlink},
        {"links/dangling", FileNode::Kind::symlink},
        {"pipe", FileNode::Kind::other},
        {"docs/a.txt", FileNode::Kind::file},
        {"docs/empty", FileNode::Kind::file},
        {"deep", FileNode::Kind::directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileNode* node = root->descendant(fixture.root + "/" + c.path);
        // Stops the test on a missing node, since the next line reads through the pointer.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->kind(), c.kind);
    }
    // The link is not followed: no children, its own blocks, one item.
    FileNode* link = root->descendant(fixture.root + "/links/to-docs");
    EXPECT_TRUE(link->children().empty());
    EXPECT_EQ(link->size(), fx::allocatedBytes(fixture.root + "/links/to-docs"));

    // One name of the hard-linked file carries its blocks, whichever the walk met first.
    std::int64_t first = root->descendant(fixture.root + "/links/hard1")->size();
    std::int64_t second = root->descendant(fixture.root + "/other/hard2")->size();
    std::int64_t blocks = fx::allocatedBytes(fixture.root + "/links/hard1");
    // Without this, two names that both have size 0 would satisfy the next two checks and prove
    // nothing.
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(std::min(first, second), 0);
    EXPECT_EQ(std::max(first, second), blocks);

    // Names keep their bytes, invalid UTF-8 and control characters included.
    std::set<std::string> odd;
    // Collected in a set, because the children come in size order, which is of no interest here.
    for (FileNode* kid : child(root, "odd")->children())
        odd.emplace(kid->name());
    // Holds both a composed accented letter and a decomposed one, which must come back
    // unnormalized, and a name of 255 bytes, the usual limit for one name on Linux.
    std::set<std::string> expected = {"bad\xff\xfe", "new\nline",  "back\\slash",        "spa ce",
                                      "\xc3\xa9",    "e\xcc\x81x", std::string(255, 'n')};
    EXPECT_EQ(odd, expected);
}

// A trailing slash is dropped from the root's path. A root name changes only what name() returns.
TEST(DiskScanner, RootNameAndPathForms) {
    fx::TempDir dir;
    fx::writeFile(dir / "f", 10);
    struct Case {
        std::string path;
        std::optional<std::string> rootName;
        std::string name;
        std::string rootPath;
    } cases[] = {
        {dir.path(), std::nullopt, dir.path(), dir.path()},
        {dir.path() + "/", std::nullopt, dir.path(), dir.path()},
        {dir.path() + "/", "My Folder", "My Folder", dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ScanResult scan = scanPath(c.path, c.rootName);
        EXPECT_EQ(scan.root()->name(), c.name);
        EXPECT_EQ(scan.root()->rootPath(), std::optional<std::string_view>(c.rootPath));
        // path() has to build on the root path and not on the name: diskMismatches passes it to
        // lstat, which would fail on "My Folder".
        EXPECT_EQ(scan.root()->path(), c.rootPath);
        EXPECT_EQ(diskMismatches(scan.root()), "");
    }
}

TEST(DiskScanner, NormalizedScanPath) {
    // At most one trailing slash is removed, so "/a//" becomes "/a/". The path "/" stays whole, an
    // empty path stays empty, and a relative path is handled like an absolute one.
    std::pair<std::string, std::string> cases[] = {
        {"/", "/"}, {"/a/", "/a"}, {"/a//", "/a/"}, {"/a", "/a"}, {"", ""}, {"a/", "a"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(normalizedScanPath(in), out) << in;
}

// A scan of something other than a folder succeeds with a single node. A link to a folder is not
// followed even when it is the scanned path itself.
TEST(DiskScanner, NonFolderPathIsAOneNodeTree) {
    fx::TempDir dir;
    fx::writeFile(dir / "file", 5000);
    fx::makeSymlink(dir.path(), dir / "link-to-folder");
    fx::makeFifo(dir / "fifo");
    struct Case {
        std::string path;
        FileNode::Kind kind;
    } cases[] = {
        {dir / "file", FileNode::Kind::file},
        {dir / "link-to-folder", FileNode::Kind::symlink},
        {dir / "fifo", FileNode::Kind::other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ScanResult scan = scanPath(c.path, "ignored for entries that are not folders");
        FileNode* root = scan.root();
        EXPECT_EQ(root->kind(), c.kind);
        // The root name passed above is ignored: the node is named by its path, has no root path,
        // and path() falls back to that name.
        EXPECT_EQ(root->name(), c.path);
        EXPECT_FALSE(root->hasRootPath());
        EXPECT_EQ(root->path(), c.path);
        EXPECT_EQ(root->size(), fx::allocatedBytes(c.path));
        EXPECT_EQ(root->itemCount(), 1);
        EXPECT_TRUE(root->children().empty());
        EXPECT_EQ(scan.final.filesScanned, 1);
        EXPECT_EQ(scan.final.directoriesScanned, 0);
    }
}

// The error carries the path after its trailing slash is removed, so both forms of the missing
// path give the same text. A path with a zero byte must be refused whole, not cut to "/tmp/a".
TEST(DiskScanner, PathsThatCannotBeOpened) {
    fx::TempDir dir;
    const std::string missing = dir / "missing";
    // The paths with a zero byte need explicit lengths, or the string would end at that byte:
    // "/tmp/a", the zero and "b" are 8 bytes, and with the 11 of "cannotOpen(" they make 19. The
    // message shows the zero byte as a visible symbol, while the path in the error keeps it.
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {missing, "cannotOpen(" + missing + "): Couldn\u2019t open \u201c" + missing + "\u201d."},
        {missing + "/", "cannotOpen(" + missing + "): Couldn\u2019t open \u201c" + missing + "\u201d."},
        {"", "cannotOpen(): Couldn\u2019t open \u201c\u201d."},
        {std::string("/tmp/a\0b", 8),
         std::string("cannotOpen(/tmp/a\0b", 19) + "): Couldn\u2019t open \u201c/tmp/a\u2400b\u201d."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fx::escapeBytes(c.path));
        EXPECT_EQ(scanErrorText([&] { scanPath(c.path); }), c.expected);
    }
    // The message shows bytes that are not UTF-8 as replacement characters.
    EXPECT_EQ(ScanError::cannotOpen("/x\xff").description(), "Couldn\u2019t open \u201c/x\ufffd\u201d.");
    EXPECT_EQ(ScanError::cancelled().description(), "The scan was cancelled.");
}

TEST(DiskScanner, ExcludedFoldersLeaveNoTrace) {
    fx::TempDir dir;
    const std::string root = dir / "root";
    // Many siblings, so that some are listed after each excluded folder.
    for (int i = 0; i < 30; ++i) {
        std::string folder = root + "/s" + std::to_string(i);
        // Sizes differ slightly from folder to folder; the second file puts a nested folder in
        // each one.
        fx::writeFile(folder + "/file", 1000 + static_cast<std::size_t>(i));
        fx::writeFile(folder + "/sub/inner", 3000);
    }
    // One case of each sort: the scan root, a direct child, a nested folder, a file, and a path
    // outside the scanned tree.
    const PathSet excluded = {root, root + "/s7", root + "/s12/sub", root + "/s20/sub/inner",
                              dir / "elsewhere"};
    ScanResult scan = scanPath(root, std::nullopt, excluded);
    FileNode* top = scan.root();
    EXPECT_EQ(top->rootPath(), std::optional<std::string_view>(root)); // the root itself is never excluded
    // The same set goes to the reference listing, which then leaves out the same folders.
    EXPECT_EQ(diskMismatches(top, excluded), "");
    EXPECT_EQ(child(top, "s7"), nullptr);
    ASSERT_NE(child(top, "s12"), nullptr);
    EXPECT_EQ(child(child(top, "s12"), "sub"), nullptr);
    // Only folders are excluded: a file at an excluded path is still counted.
    EXPECT_NE(top->descendant(root + "/s20/sub/inner"), nullptr);
    // 30 siblings without s7. The folder s12 stays, as only its subfolder is excluded.
    EXPECT_EQ(top->childCount(), 29u);
    // Excluded folders must be missing from the counters too, not just from the tree.
    EXPECT_EQ(scan.final.directoriesScanned, census(top).folders);
    EXPECT_EQ(scan.final.bytesScanned, top->size());
}

// Runs without privileges, because root could read the locked folder in spite of its mode. The
// outcome returns as a status and a text, so everything to be checked is written into one string.
TEST(DiskScanner, UnreadableFoldersAsUnprivilegedUser) {
    fx::DiskFixture fixture(/*withUnreadable=*/true);
    const std::string locked = fixture.root + "/locked";
    auto summary = [](const ScanResult& scan, const std::string& lockedPath) {
        std::ostringstream out;
        FileNode* node = scan.root()->descendant(lockedPath);
        out << "mismatches: " << diskMismatches(scan.root()) << "\n";
        out << "errors " << scan.final.errorCount << ", folders entered = folder nodes: "
            << (scan.final.directoriesScanned == census(scan.root()).folders)
            << ", bytes = root size: " << (scan.final.bytesScanned == scan.root()->size()) << "\n";
        // If the node is missing, its line is left out and the comparison of the whole text fails.
        if (node)
            out << "locked: kind " << int(node->kind()) << " unreadable " << node->isUnreadable() << " size "
                << node->size() << " items " << node->itemCount() << " children " << node->childCount()
                << " modified " << node->modified() << "\n";
        return out.str();
    };
    fx::ChildResult below = fx::runAsNobody([&] { return summary(scanPath(fixture.root), locked); });
    // Here the unreadable folder is the scan root itself. That is no exception: the scan returns a
    // tree of one node and counts one error.
    fx::ChildResult atRoot = fx::runAsNobody([&] {
        ScanResult scan = scanPath(locked);
        return summary(scan, locked) + "nodes " + std::to_string(census(scan.root()).folders) + "+" +
               std::to_string(census(scan.root()).others) + "\n";
    });

    // An unreadable folder keeps its own blocks and modification time but counts no items.
    const std::string lockedLine =
        "locked: kind 0 unreadable 1 size " + std::to_string(fx::allocatedBytes(locked)) +
        " items 0 children 0 modified " + std::to_string(fx::lstatMtime(locked)) + "\n";
    EXPECT_EQ(below.status, 0);
    EXPECT_EQ(below.output,
              "mismatches: \nerrors 1, folders entered = folder nodes: 1, bytes = root size: 1\n" +
                  lockedLine);
    EXPECT_EQ(atRoot.status, 0);
    EXPECT_EQ(atRoot.output,
              "mismatches: \nerrors 1, folders entered = folder nodes: 1, bytes = root size: 1\n" +
                  lockedLine + "nodes 1+0\n");
}

// 100 files and their folder make 102 entries by the count of ftsEntries, too few for a poll, so
// only the closing report arrives. Its path is empty because no paced report came before it.
TEST_P(DiskScannerWalks, SmallTreeReportsOnlyAtTheEnd) {
    fx::TempDir dir;
    for (int i = 0; i < 100; ++i)
        fx::writeFile(dir / ("f" + std::to_string(i)), 10);
    DiskScanner scanner;
    scanner.setWalk(GetParam());
    int clockReads = 0;
    // Each reading is a full second later, so if a poll did take place, the pacing would not hold
    // its report back.
    scanner.setClock([&] { return ++clockReads * std::int64_t{1'000'000'000}; });
    std::vector<ScanProgress> reports;
    auto tree =
        scanner.scan(dir.path(), std::nullopt, {}, [&](const ScanProgress& p) { reports.push_back(p); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].currentPath, "");
    EXPECT_EQ(reports[0].filesScanned, 100);
    EXPECT_EQ(reports[0].directoriesScanned, 1);
    EXPECT_EQ(reports[0].bytesScanned, tree->root()->size());
    EXPECT_EQ(clockReads, 1); // only at the start: no 256th entry
}

// A cancel made before the scan must stop it with an error and without any report, the closing one
// included. Cancelling twice has the same effect as once.
TEST(DiskScanner, CancelledBeforeTheScan) {
    fx::DiskFixture fixture;
    fx::TempDir small;
    fx::writeFile(small / "f", 10);
    // The small folder never reaches a poll, so the cancel has to be noticed without one. The
    // fixture covers a large tree.
    for (const std::string& path : {small.path(), fixture.root}) {
        SCOPED_TRACE(path);
        DiskScanner scanner;
        scanner.cancel();
        scanner.cancel();
        EXPECT_TRUE(scanner.isCancelled());
        int reports = 0;
        EXPECT_EQ(scanErrorText(
                      [&] { scanner.scan(path, std::nullopt, {}, [&](const ScanProgress&) { ++reports; }); }),
                  "cancelled: The scan was cancelled.");
        EXPECT_EQ(reports, 0);
    }
}

TEST(DiskScanner, ProgressIsPacedOnEvery256thEntry) {
    fx::DiskFixture fixture;
    DiskScanner scanner;
    scanner.setWalk(DiskScanner::Walk::fts); // the pacing of the fts walk
    // Each reading is 30 ms after the previous one, so every fourth poll is 100 ms or more
    // after the last report.
    std::int64_t clock = 0;
    int clockReads = 0;
    scanner.setClock([&] {
        ++clockReads;
        return clock += 30'000'000;
    });
    struct Report {
        ScanProgress progress;
        std::int64_t at;
    };
    std::vector<Report> reports;
    auto tree = scanner.scan(fixture.root, std::nullopt, {}, [&](const ScanProgress& p) {
        // Stores the clock's latest reading beside the report, to tell at which poll it was sent.
        reports.push_back({p, clock});
    });

    // Whole division: a rest of fewer than 256 entries causes no poll, so 2100 entries give 8.
    const std::int64_t polls = ftsEntries(tree->root()) / 256;
    // With 8 polls there are at least two paced reports, enough to compare neighbours below.
    ASSERT_GE(polls, 8);
    // One reading at the start and one for each poll. The closing report takes none.
    EXPECT_EQ(clockReads, 1 + polls);
    // Nine polls, for example, give 9 / 4 = 2 paced reports and the closing one, 3 in all.
    ASSERT_EQ(static_cast<std::int64_t>(reports.size()), polls / 4 + 1);
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        const ScanProgress& p = reports[i].progress;
        SCOPED_TRACE(i);
        // The start reads 30 ms and the first four polls 60, 90, 120 and 150. Only the last is at
        // least 100 ms after the start, so report 0 comes at 30 * (1 + 4) = 150 ms and report 1 at
        // 270.
        EXPECT_EQ(reports[i].at, 30'000'000 * (1 + 4 * static_cast<std::int64_t>(i + 1)));
        EXPECT_FALSE(p.currentPath.empty());
        struct stat st;
        EXPECT_EQ(lstat(p.currentPath.c_str(), &st), 0) << fx::escapeBytes(p.currentPath);
        if (i > 0) {
            const ScanProgress& before = reports[i - 1].progress;
            EXPECT_GT(p.filesScanned + p.directoriesScanned, before.filesScanned + before.directoriesScanned);
            // Bytes may stay equal, since entries without blocks add nothing; the entry counters
            // must grow.
            EXPECT_GE(p.bytesScanned, before.bytesScanned);
        }
    }
    const ScanProgress& last = reports.back().progress;
    // The closing report repeats the path of the last paced one, though its counters have moved
    // on.
    EXPECT_EQ(last.currentPath, reports[reports.size() - 2].progress.currentPath);
    EXPECT_EQ(last.filesScanned, census(tree->root()).others);
    EXPECT_EQ(last.directoriesScanned, census(tree->root()).folders);
    EXPECT_EQ(last.bytesScanned, tree->root()->size());
}

TEST(DiskScanner, CancelDuringTheWalkStopsAtTheNextPoll) {
    fx::DiskFixture fixture;
    DiskScanner scanner;
    scanner.setWalk(DiskScanner::Walk::fts); // the pacing of the fts walk
    std::int64_t clock = 0;
    scanner.setClock([&] { return clock += 200'000'000; }); // every poll reports
    std::vector<ScanProgress> reports;
    EXPECT_EQ(scanErrorText([&] {
                  scanner.scan(fixture.root, std::nullopt, {}, [&](const ScanProgress& p) {
                      reports.push_back(p);
                      // Called from inside the progress callback, while scan is still running. The
                      // pacing test requires at least 8 polls from this fixture, so a scan that
                      // ignored the cancel would report again.
                      scanner.cancel();
                  });
              }),
              "cancelled: The scan was cancelled.");
    EXPECT_EQ(reports.size(), 1u); // no further report, and none at the end
}

TEST(DiskScanner, DefaultExclusions) {
    // Left out of a scan of "/" even when the mount table is empty.
    const PathSet rootFixed = {"/System/Volumes", "/dev", "/Volumes", "/.nofollow", "/.resolve",
                               "/.vol",           "/net", "/proc",    "/sys"};
    // Takes the set by value, so rootFixed itself is not changed.
    auto with = [](PathSet set, std::initializer_list<const char*> more) {
        for (const char* p : more)
            set.insert(p);
        return set;
    };
    // Lines in the format of /proc/self/mountinfo, where the fifth field is the mount point. A
    // space in it is written as \040, and the doubled backslash here lets that escape reach the
    // parser.
    const std::string table = "27 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                              "28 27 0:5 / /proc rw - proc proc rw\n"
                              "29 27 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
                              "30 27 0:40 / /mnt/with\\040space rw - tmpfs tmpfs rw\n"
                              "31 27 8:17 / /var/home/me rw - ext4 /dev/sdb1 rw\n"
                              "32 31 8:33 / /var/home/me/usb rw - ext4 /dev/sdc1 rw\n"
                              "33 27 0:41 / /media/x rw - tmpfs tmpfs rw\n";
    // Mounts strictly below the real path are excluded, but written below the path given. For
    // "/home/me" with real path "/var/home/me", the mount at "/var/home/me" is the scan root and
    // stays, while "/var/home/me/usb" becomes "/home/me/usb".
    struct Case {
        std::string path;
        std::string realPath;
        std::string mountInfo;
        PathSet expected;
    } cases[] = {
        {"/", "/", "", rootFixed},
        {"/", "/", table,
         with(rootFixed, {"/boot/efi", "/mnt/with space", "/var/home/me", "/var/home/me/usb", "/media/x"})},
        {"/var/home/me/", "/var/home/me", table, {"/var/home/me/usb"}},
        // Behind a link: mount points are real paths, the walk meets them below the path given.
        {"/home/me", "/var/home/me", table, {"/home/me/usb"}},
        {"/data", "/data", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Passing the real path and the parsed table keeps these cases independent of the
        // machine's own mounts.
        PathSet got =
            DiskScanner::defaultExclusions(c.path, c.realPath, MountTable::parse(c.mountInfo).entries());
        EXPECT_EQ(got, c.expected);
        EXPECT_FALSE(got.count("/home")); // walked: the users' files live there
    }
    // The real table: the root of "/" itself never, the kernel's views always.
    PathSet real = DiskScanner::defaultExclusions("/");
    EXPECT_FALSE(real.count("/"));
    EXPECT_TRUE(real.count("/proc") && real.count("/sys"));
}
