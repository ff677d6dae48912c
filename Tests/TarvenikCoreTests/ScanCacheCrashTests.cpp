// A rescan killed at any moment of its rotation and save: the store keeps a whole current
// result with the records that vouch for it (the old one or the new one), and the next start
// takes the newest whole one.
#include "ScanCacheTestSupport.h"
#include "Support/Fixtures.h"
#include "TarvenikCore/ScanCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace tarvenik;
using namespace tarvenik::scan_cache_tests;

namespace {

using Clock = std::chrono::steady_clock;

const ScanPlace here{7, 42, ScanCache::bootId(), {}};
const std::string scanned = "/scanned";

// Gives every folder an identity and every other node its length, as a scan does.
std::shared_ptr<FileTree> withFolderIds(std::shared_ptr<FileTree> tree, std::uint32_t first) {
    std::vector<FileNode*> stack{tree->root()};
    while (!stack.empty()) {
        FileNode* node = stack.back();
        stack.pop_back();
        if (!node->isDirectory()) {
            node->setLengthStamp(lengthStamp(static_cast<std::uint64_t>(node->size())));
            continue;
        }
        tree->setFolderId(node, first++);
        for (FileNode* child : node->children())
            stack.push_back(child);
    }
    return tree;
}

ScanSnapshotInfo infoAt(double date) {
    return ScanSnapshotInfo(scanned, "scanned", date, std::nullopt, false, 0);
}

// Runs `work` in a child process on the store's folder `folder`, killed `after` from its start
// (never without), and waits for it. Returns how long the child ran.
Clock::duration runInChild(const std::string& folder, const std::function<void()>& work,
                           std::optional<Clock::duration> after = std::nullopt) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ScanCache::setDirectory(folder);
        char started = 'x';
        (void)!::write(ready[1], &started, 1);
        work();
        _exit(0);
    }
    ::close(ready[1]);
    char started = 0;
    (void)!::read(ready[0], &started, 1);
    ::close(ready[0]);
    const Clock::time_point begun = Clock::now();
    if (after) {
        std::this_thread::sleep_for(*after);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return Clock::now() - begun;
}

// The stored result of `scanned` as the next start finds it: whole, one of the two trees, and
// vouched for by its place and folders records.
void expectWholeResultWithRecords(const FileTree& before, const FileTree& after) {
    ASSERT_TRUE(ScanCache::info(scanned)) << "no stored result: the card says it was never scanned";
    std::optional<ScanCache::Loaded> loaded = ScanCache::load(scanned);
    ASSERT_TRUE(loaded);
    const FileTree& expected = loaded->info.date == 2.0 ? after : before;
    EXPECT_EQ(loaded->root()->size(), expected.root()->size());
    EXPECT_EQ(loaded->root()->itemCount(), expected.root()->itemCount());
    const RecordedPlace record = ScanCache::recordedPlace(scanned);
    EXPECT_EQ(record.kind, RecordedPlace::Kind::recorded) << "its place record does not vouch for it";
    EXPECT_EQ(record.place, here);
    EXPECT_EQ(loaded->root()->folderId(), expected.root()->folderId())
        << "its folders record does not vouch for it";
    EXPECT_EQ(ScanCache::allInfos().size(), 1u);
}

} // namespace

TEST(ScanCacheCrash, ARescanKilledAtAnyMomentKeepsAWholeResultWithItsRecords) {
    ScopedCacheFolder scope;
    const auto before =
        withFolderIds(fixtures::syntheticTree({.nodeCount = 60000, .seed = 1, .rootPath = scanned}), 1);
    const auto after =
        withFolderIds(fixtures::syntheticTree({.nodeCount = 60000, .seed = 2, .rootPath = scanned}), 1000000);
    // What the model does once a scan has finished.
    const auto rescan = [&] {
        ScanCache::rotateToPrevious(scanned);
        (void)ScanCache::save(*after->root(), infoAt(2.0), {}, here);
    };
    int runs = 0;
    const auto scannedOnce = [&] {
        const std::string folder = scope.dir() / ("run" + std::to_string(runs++));
        runInChild(folder, [&] { (void)ScanCache::save(*before->root(), infoAt(1.0), {}, here); });
        return folder;
    };
    // Kills spread over the time a whole rescan takes here.
    const Clock::duration whole = runInChild(scannedOnce(), rescan);
    constexpr int kills = 30;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("killed at " + std::to_string(k) + "/" + std::to_string(kills));
        const std::string folder = scannedOnce();
        runInChild(folder, rescan, whole * k / kills);
        // The next start: the store's first use of the folder in this process.
        ScanCache::setDirectory(folder);
        expectWholeResultWithRecords(*before, *after);
    }
}

// Each state a save can be cut off in, built from the files of a real save: a result that got
// its pending name is whole and goes in at the next start, however far its commit had come; one
// that never got the name leaves the old result as it was; a pending result that a live writer
// holds is that writer's to commit.
TEST(ScanCacheCrash, TheNextStartTakesTheNewestWholeResult) {
    ScopedCacheFolder scope;
    const auto before =
        withFolderIds(fixtures::syntheticTree({.nodeCount = 300, .seed = 1, .rootPath = scanned}), 1);
    const auto after =
        withFolderIds(fixtures::syntheticTree({.nodeCount = 300, .seed = 2, .rootPath = scanned}), 900);
    const std::string name = ScanCache::fileName(scanned);
    const std::string pendingName = name.substr(0, 16) + ".next.qmscan";
    enum class To { pending, current, dropped };
    struct Case {
        const char* name;
        To file, folders, place;
        double expected;
    };
    const Case cases[] = {
        {"named with its records", To::pending, To::pending, To::pending, 2.0},
        {"folders record moved", To::pending, To::current, To::pending, 2.0},
        {"both records moved", To::pending, To::current, To::current, 2.0},
        {"records written, the file never named", To::dropped, To::pending, To::pending, 1.0},
        {"folders record written", To::dropped, To::pending, To::dropped, 1.0},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = scope.dir() / ("state" + std::to_string(run));
        const std::string side = scope.dir() / ("side" + std::to_string(run++));
        runInChild(folder, [&] { (void)ScanCache::save(*before->root(), infoAt(1.0), {}, here); });
        runInChild(side, [&] { (void)ScanCache::save(*after->root(), infoAt(2.0), {}, here); });
        const auto put = [&](const std::string& suffix, To to) {
            const std::string from = side + "/" + name + suffix;
            if (to == To::dropped)
                ASSERT_EQ(::unlink(from.c_str()), 0);
            else
                ASSERT_EQ(
                    ::rename(from.c_str(),
                             (folder + "/" + (to == To::pending ? pendingName : name) + suffix).c_str()),
                    0);
        };
        put("", c.file);
        put(".folders", c.folders);
        put(".place", c.place);
        ScanCache::setDirectory(folder);
        expectWholeResultWithRecords(*before, *after);
        EXPECT_EQ(ScanCache::info(scanned)->date, c.expected);
        // The next save clears what was left of one that never got its name.
        ASSERT_FALSE(ScanCache::save(*after->root(), infoAt(3.0), {}, here));
        EXPECT_EQ(folderEntries(folder),
                  (std::vector<std::string>{name, name + ".folders", name + ".place"}));
    }

    // A pending result that a live writer holds: another start leaves it to the writer.
    const std::string folder = scope.dir() / "held";
    const std::string side = scope.dir() / "heldSide";
    runInChild(folder, [&] { (void)ScanCache::save(*before->root(), infoAt(1.0), {}, here); });
    runInChild(side, [&] { (void)ScanCache::save(*after->root(), infoAt(2.0), {}, here); });
    for (const std::string suffix : {"", ".folders", ".place"})
        ASSERT_EQ(
            ::rename((side + "/" + name + suffix).c_str(), (folder + "/" + pendingName + suffix).c_str()), 0);
    int ready[2], hold[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    const pid_t writer = ::fork();
    if (writer == 0) { // holds the lock as the writer does, until the parent closes its end
        ::close(ready[0]);
        ::close(hold[1]);
        const int fd = ::open((folder + "/" + pendingName).c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        char byte = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? '1' : '0';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(hold[0], &byte, 1);
        _exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char locked = 0;
    (void)!::read(ready[0], &locked, 1);
    ::close(ready[0]);
    ASSERT_EQ(locked, '1');
    ScanCache::setDirectory(folder);
    EXPECT_EQ(ScanCache::info(scanned)->date, 1.0);
    EXPECT_EQ(ScanCache::recordedPlace(scanned).kind, RecordedPlace::Kind::recorded);
    EXPECT_TRUE(exists(folder + "/" + pendingName));
    ::close(hold[1]);
    ::waitpid(writer, nullptr, 0);
}

// Where the current file cannot be given a second name (here: made immutable, as a file system
// without hard links refuses them), the previous generation is a copy of it, with records
// written for the copy, and the current one stays as it was.
TEST(ScanCacheCrash, WithoutASecondNameThePreviousGenerationIsACopyWithItsOwnRecords) {
    ScopedCacheFolder scope;
    const auto tree =
        withFolderIds(fixtures::syntheticTree({.nodeCount = 300, .seed = 1, .rootPath = scanned}), 5);
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoAt(1.0), {}, here));
    const std::string current = ScanCache::filePath(scanned);
    const int fd = ::open(current.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (immutable) {
        ScanCache::rotateToPrevious(scanned);
        flags &= ~FS_IMMUTABLE_FL;
        EXPECT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
    }
    ::close(fd);
    if (!immutable)
        GTEST_SKIP() << "this file system keeps no immutable flag";
    struct stat a {
    }, b{};
    ASSERT_EQ(::stat(current.c_str(), &a), 0);
    ASSERT_EQ(::stat(ScanCache::previousFilePath(scanned).c_str(), &b), 0);
    EXPECT_NE(a.st_ino, b.st_ino) << "a copy, not a second name";
    const std::optional<ScanCache::Loaded> previous = ScanCache::loadPrevious(scanned);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->root()->size(), tree->root()->size());
    EXPECT_EQ(previous->root()->folderId(), tree->root()->folderId());
    const RecordedPlace record = ScanCache::recordedPreviousPlace(scanned);
    EXPECT_EQ(record.kind, RecordedPlace::Kind::recorded);
    EXPECT_EQ(record.place, here);
    expectWholeResultWithRecords(*tree, *tree);
}
