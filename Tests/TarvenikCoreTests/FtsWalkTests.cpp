// The fts walk where fts itself would lose entries: a listing that breaks off, a process out
// of descriptors, and entries deeper than the longest path. Each gives the whole tree, or
// errors that account for what is missing.
#include "Support/Fixtures.h"
#include "Support/ScanSupport.h"
#include "TarvenikCore/DiskScanner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <thread>

extern char** environ;

using namespace tarvenik;
namespace fx = tarvenik::fixtures;

namespace {

// The counts and the tree, as the probe program prints them.
std::string describe(DiskScanner::Walk walk, const std::string& path) {
    try {
        fx::ScanRun run = fx::scanWith(walk, path);
        const ScanProgress& p = run.final;
        return "files " + std::to_string(p.filesScanned) + ", folders " +
               std::to_string(p.directoriesScanned) + ", bytes " + std::to_string(p.bytesScanned) +
               ", errors " + std::to_string(p.errorCount) + "\n" + fx::dumpTree(run.root());
    } catch (const ScanError& error) {
        return error.kind() == ScanError::Kind::cancelled ? "error: cancelled\n"
                                                          : "error: cannotOpen " + error.path() + "\n";
    }
}

struct Counts {
    long files = -1, folders = -1, bytes = -1, errors = -1;
};

Counts countsOf(const std::string& description) {
    Counts c;
    std::sscanf(description.c_str(), "files %ld, folders %ld, bytes %ld, errors %ld", &c.files, &c.folders,
                &c.bytes, &c.errors);
    return c;
}

// Runs the probe's fts scan of `path` under strace with the given injections; the trace of
// getdents64 and newfstatat goes to `traceFile`.
std::string scanUnderStrace(const std::string& path, const std::vector<std::string>& injections,
                            const std::string& traceFile = "/dev/null") {
    std::vector<std::string> args{"strace", "-qq", "-o", traceFile, "-e", "trace=getdents64,newfstatat"};
    for (const std::string& inject : injections) {
        args.push_back("-e");
        args.push_back(inject);
    }
    for (const char* arg : {TARVENIK_SCAN_PROBE, "fts", path.c_str()})
        args.emplace_back(arg);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, "strace", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[65536];
    for (ssize_t got; spawned == 0 && (got = read(out[0], buffer, sizeof buffer)) != 0;)
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    close(out[0]);
    if (spawned != 0)
        return "strace could not be started (scripts/setup installs it)";
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += "\nstrace exited with status " + std::to_string(status);
    return text;
}

} // namespace

TEST(FtsWalk, AListingThatBreaksOffIsCountedAsAnError) {
    // fts ends a listing at readdir's first failure as if it were complete. One getdents64
    // call fails, at every place in turn: the tree is whole, or one error stands for the
    // folder whose listing broke off.
    fx::TempDir dir;
    const std::string root = dir / "tree";
    for (int i = 0; i < 4000; ++i) // several getdents64 calls
        fx::writeFile(root + "/wide/entry-with-a-longer-name-" + std::to_string(i), 10);
    for (const char* folder : {"a", "b", "c/d"})
        for (int i = 0; i < 20; ++i)
            fx::writeFile(root + "/" + folder + "/f" + std::to_string(i), 100);
    fx::makeDirs(root + "/empty");
    const std::string expected = describe(DiskScanner::Walk::fts, root);
    const Counts whole = countsOf(expected);
    ASSERT_EQ(whole.errors, 0) << expected;
    EXPECT_EQ(scanUnderStrace(root, {"inject=getdents64:error=EIO:when=1000"}), expected);

    int shortened = 0;
    for (int call = 1; call <= 16; ++call) {
        SCOPED_TRACE("failing call " + std::to_string(call));
        std::string got = scanUnderStrace(root, {"inject=getdents64:error=EIO:when=" + std::to_string(call)});
        Counts c = countsOf(got);
        if (got == expected)
            continue; // past the walk's last call
        ASSERT_GE(c.files, 0) << got;
        EXPECT_EQ(c.errors, 1) << got;
        EXPECT_LE(c.files, whole.files);
        shortened += c.files + c.folders < whole.files + whole.folders ? 1 : 0;
    }
    EXPECT_GE(shortened, 5); // the failures did cut listings short
}

TEST(FtsWalk, AnEntryWithoutStatusDoesNotHideABrokenListing) {
    // An entry whose lstat fails leaves its error in errno as readdir's does; with the same
    // error from both, the folder's names are counted again to tell.
    fx::TempDir dir;
    const std::string root = dir / "tree";
    for (int i = 0; i < 4000; ++i)
        fx::writeFile(root + "/x/entry-with-a-longer-name-" + std::to_string(i), 10);
    const std::string trace = dir / "trace";
    ASSERT_EQ(countsOf(scanUnderStrace(root, {}, trace)).errors, 0);
    // Which calls list "x" and examine its entries, in this program's own order.
    std::ifstream lines(trace);
    int stats = 0, listings = 0, firstEntryStat = 0, secondListingOfX = 0;
    bool inX = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("newfstatat(")) {
            ++stats;
            if (!firstEntryStat && line.find("/x/entry-") != std::string::npos)
                firstEntryStat = stats;
        } else if (line.starts_with("getdents64(")) {
            ++listings;
            if (firstEntryStat && !inX)
                inX = true, secondListingOfX = listings;
        }
    }
    ASSERT_GT(firstEntryStat, 0);
    ASSERT_GT(secondListingOfX, 0);
    std::string got =
        scanUnderStrace(root, {"inject=newfstatat:error=EIO:when=" + std::to_string(firstEntryStat),
                               "inject=getdents64:error=EIO:when=" + std::to_string(secondListingOfX)});
    Counts c = countsOf(got);
    EXPECT_LT(c.files, 3999) << got;
    EXPECT_EQ(c.errors, 2) << got;
}

TEST(FtsWalk, OutOfDescriptorsWaitsThenReadsOrFails) {
    // fts needs one descriptor at a time; without one a folder is not opened. The walk waits
    // for descriptors to come free and reads the folder then; when none come, the scan fails.
    fx::TempDir dir;
    const std::string root = dir / "tree";
    for (int i = 0; i < 30; ++i)
        fx::writeFile(root + "/d" + std::to_string(i % 7) + "/e" + std::to_string(i % 3) + "/f" +
                          std::to_string(i),
                      100);
    const std::string expected = describe(DiskScanner::Walk::fts, root);
    ASSERT_EQ(countsOf(expected).errors, 0) << expected;
    fx::ChildResult child = fx::runAsNobody([&] {
        // A few to spare, all taken.
        fx::limitDescriptors(fx::openDescriptors() + 3);
        std::vector<int> held;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.push_back(fd);
        std::string out;
        auto start = std::chrono::steady_clock::now();
        out += describe(DiskScanner::Walk::fts, root);
        auto waited = std::chrono::steady_clock::now() - start;
        out += waited >= std::chrono::milliseconds(1500) ? "waited\n" : "did not wait\n";
        // Another thread lets go of them soon.
        std::thread releaser([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (int fd : held)
                close(fd);
        });
        std::string got = describe(DiskScanner::Walk::fts, root);
        releaser.join();
        out += got == expected ? "whole\n" : got;
        return out;
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, "error: cannotOpen " + root + "\nwaited\nwhole\n");
}

TEST(FtsWalk, EntriesBelowTheLongestPathAreReached) {
    // fts examines entries by their whole path, which the system refuses beyond PATH_MAX;
    // below that the walk goes on relative to open folders, as the parallel walk does.
    fx::TempDir dir;
    const std::string base = dir / "chain";
    const std::size_t depth = 2000; // beyond PATH_MAX twice over: the walk there changes anchors
    fx::makeDeepChain(base, depth, "dddd");
    // Beside the chain, down there: files, folders, a link and a second name of a file above,
    // made relative to the chain's folders (paths that long are refused).
    fx::writeFile(base + "/top-file", 7000);
    int fd = open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; i < depth && fd >= 0; ++i) {
        int next = openat(fd, "dddd", O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    int file = openat(fd, "leaf", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    std::string data(5000, 'x');
    ASSERT_EQ(write(file, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(file);
    ASSERT_EQ(mkdirat(fd, "sub", 0755), 0);
    ASSERT_EQ(mkdirat(fd, "empty", 0755), 0);
    ASSERT_EQ(symlinkat("leaf", fd, "link"), 0);
    ASSERT_EQ(linkat(AT_FDCWD, (base + "/top-file").c_str(), fd, "second-name", 0), 0);
    int sub = openat(fd, "sub", O_PATH | O_DIRECTORY | O_CLOEXEC);
    int inner = openat(sub, "x", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(write(inner, "0123456789", 10), 10);
    close(inner);
    close(sub);
    ASSERT_EQ(mkdirat(fd, "locked", 0755), 0);
    int locked = openat(fd, "locked", O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(openat(locked, "secret", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    close(locked);
    ASSERT_EQ(fchmodat(fd, "locked", 0, 0), 0);
    close(fd);
    ASSERT_GT(base.size() + 5 * depth, static_cast<std::size_t>(2 * PATH_MAX));

    const std::string fts = describe(DiskScanner::Walk::fts, base);
    Counts c = countsOf(fts);
    EXPECT_EQ(c.errors, 0);
    EXPECT_EQ(c.folders, static_cast<long>(depth + 4)); // the chain, its base, "sub", "empty", "locked"
    EXPECT_EQ(c.files, 6);                              // top-file, leaf, link, second-name, x, secret
    EXPECT_EQ(fts, describe(DiskScanner::Walk::parallel, base));
    // A folder down there that cannot be read counts as one error, as in fts.
    fx::ChildResult child = fx::runAsNobody([&] {
        std::string ftsView = describe(DiskScanner::Walk::fts, base);
        std::string parallelView = describe(DiskScanner::Walk::parallel, base);
        return std::to_string(countsOf(ftsView).errors) +
               (ftsView == parallelView ? " same" : "\n" + ftsView);
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, "1 same");
}
