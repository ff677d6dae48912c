#include "Support/Fixtures.h"
#include "TarvenikCore/Platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tarvenik;

namespace {

std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return out;
    while (dirent* e = readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            out.emplace_back(e->d_name);
    closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

bool lockForWriting(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// A forked child that holds the write lock on `path` as a writer does, until release().
class LockingChild {
public:
    explicit LockingChild(const std::string& path) {
        int ready[2], hold[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) { // only async-signal-safe calls from here
            close(ready[0]);
            close(hold[1]);
            int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
            char locked = fd >= 0 && lockForWriting(fd) ? '1' : '0';
            (void)!write(ready[1], &locked, 1);
            (void)!read(hold[0], &locked, 1); // until the parent closes its end
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        release_ = hold[1];
        char answer = 0;
        locked_ = read(ready[0], &answer, 1) == 1 && answer == '1';
        close(ready[0]);
    }
    ~LockingChild() { release(); }
    bool locked() const { return locked_; }
    void release() {
        if (release_ < 0)
            return;
        close(release_);
        release_ = -1;
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

} // namespace

// The settings and data folders are written only through here: what a crash left in them goes
// with the first write of the next run, and the write's own temporary file never stays.
TEST(AtomicFile, TheFirstWriteIntoAFolderRemovesStaleTemporaryFiles) {
    fixtures::TempDir dir;
    const std::string stale = std::string(atomicTempPrefix) + "Ab12Cd";
    fixtures::writeFile(dir / stale, 100);
    fixtures::writeFile(dir / ".tarvenik-other", 1);
    fixtures::writeFile(dir / "settings.json", 1);

    ASSERT_FALSE(writeFileAtomically(dir / "settings.json", "{}"));
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{".tarvenik-other", "settings.json"}));
    // Later writes of the same run leave the folder's other files alone (another write of this
    // process may be under way).
    const std::string inFlight = std::string(atomicTempPrefix) + "later";
    fixtures::writeFile(dir / inFlight, 1);
    ASSERT_FALSE(writeFileAtomically(dir / "history.json", "[]"));
    EXPECT_EQ(names(dir.path()),
              (std::vector<std::string>{".tarvenik-other", inFlight, "history.json", "settings.json"}));
}

// Two instances, or the program beside a tool: the clean-up of one must not take the other's
// file in progress for a stale one. A writer holds a lock; a crashed writer's lock is gone.
TEST(AtomicFile, TheCleanUpRemovesOnlyTemporaryFilesNobodyHoldsLocked) {
    fixtures::TempDir dir;
    const std::string inProgress = std::string(atomicTempPrefix) + "Writer";
    const std::string stale = std::string(atomicTempPrefix) + "Crashd";
    fixtures::writeFile(dir / inProgress, 100);
    fixtures::writeFile(dir / stale, 100);
    LockingChild writer(dir / inProgress);
    ASSERT_TRUE(writer.locked());

    removeStaleTemporaryFiles(dir.path());
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{inProgress});

    writer.release(); // the writer ended without finishing: its file is stale now
    removeStaleTemporaryFiles(dir.path());
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{});
}

// The writer's side: its own temporary file is locked from before the clean-up can see it
// until it has its final name (locks of two descriptors conflict also within one process).
TEST(AtomicFile, AWriteInProgressSurvivesAnotherCleanUp) {
    fixtures::TempDir dir;
    const std::string target = dir / "cache.bin";
    const std::string content(3u << 20, 'c'); // past the buffer: written in several pieces
    std::vector<std::string> seen;
    std::error_code ec = writeFileAtomically(target, [&](const ChunkSink& sink) {
        if (!sink(std::string_view(content).substr(0, 2u << 20)))
            return false;
        removeStaleTemporaryFiles(dir.path());
        seen = names(dir.path());
        return sink(std::string_view(content).substr(2u << 20));
    });
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind(atomicTempPrefix, 0), 0u) << "the temporary file stayed";
    std::string back;
    ASSERT_FALSE(readRegularFile(target, back));
    EXPECT_TRUE(back == content);
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"cache.bin"});
}
