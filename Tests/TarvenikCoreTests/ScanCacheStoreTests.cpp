// The store of scans: file names, saving, loading, rotation and deletion, and the order of
// saves of one path.
#include "ScanCacheTestSupport.h"
#include "Support/Fixtures.h"
#include "TarvenikCore/ScanCache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace tarvenik;
using namespace tarvenik::scan_cache_tests;
using fixtures::dumpTree;
using fixtures::TempDir;

namespace {

// Shared ground of the store tests: gtest builds a new fixture for each test, so a test meets only
// the files it put into the scan folder itself. Many tests compare the whole folder listing, so a
// stray file fails them too.
class ScanCacheStore : public ::testing::Test {
protected:
    ScopedCacheFolder scope;
    // Both references point into scope, so scope has to stay declared above them: members are
    // initialised in the order of their declaration.
    const TempDir& dir = scope.dir();
    const std::string& folder = scope.folder();
};

} // namespace

// ---- The store ----------------------------------------------------------------------------

TEST_F(ScanCacheStore, FileNamesFollowTheHashOfTheExactPath) {
    // FNV-1a of no bytes is its 64-bit offset basis, which checks the start value. The one-byte
    // path "/" below checks the xor and multiply step. The values are written out because file
    // names come from them: with another hash, scans already stored would no longer be found.
    EXPECT_EQ(ScanCache::fnv1a(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(ScanCache::fileName(""), "cbf29ce484222325.qmscan");
    EXPECT_EQ(ScanCache::filePath("/"), folder + "/af63a24c860189fe.qmscan");
    EXPECT_EQ(ScanCache::previousFilePath("/"), folder + "/af63a24c860189fe.prev.qmscan");
    // The path is hashed as given, with no trimming of a trailing slash, so callers must use one
    // spelling of a path to reach the same file.
    EXPECT_NE(ScanCache::fileName("/Users/me"), ScanCache::fileName("/Users/me/"));
}

TEST_F(ScanCacheStore, SaveCreatesPrivateFolderAndFileThenLoads) {
    auto tree = mixedTree();
    ScanSnapshotInfo info("/p", "p", 123.25, 4096, false, 3);
    ASSERT_FALSE(ScanCache::save(*tree->root(), info));
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode. The owner alone may enter the folder or read
    // the file, since a scan lists the names of the user's files.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(ScanCache::filePath("/p").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto loaded = ScanCache::load("/p");
    ASSERT_TRUE(loaded);
    ScanSnapshotInfo expected = info;
    // The total is not taken from the info passed to save: reading fills it in from the root of
    // the stored tree, so the expected value is the root's size.
    expected.scannedBytes = tree->root()->size();
    EXPECT_EQ(loaded->info, expected);
    EXPECT_EQ(std::hash<ScanSnapshotInfo>()(loaded->info), std::hash<ScanSnapshotInfo>()(expected));
    EXPECT_EQ(dumpTree(loaded->root()), dumpTree(tree->root()));
    // info gives the same total without building the tree, since the root record comes early
    // enough in this small file.
    EXPECT_EQ(ScanCache::info("/p"), expected);
    EXPECT_FALSE(ScanCache::loadPrevious("/p"));
    EXPECT_FALSE(ScanCache::previousInfo("/p"));
}

TEST_F(ScanCacheStore, MissingOtherPathAndCorruptFiles) {
    EXPECT_FALSE(ScanCache::load("/none"));
    EXPECT_FALSE(ScanCache::info("/none"));

    // A file holding another path (a hash collision or a misplaced file) is none, not corrupt.
    auto tree = mixedTree("/a");
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/a")));
    ASSERT_EQ(::rename(ScanCache::filePath("/a").c_str(), ScanCache::filePath("/b").c_str()), 0);
    // The file now has the name for "/b" but its header still says "/a". Both lookups compare the
    // two, and allInfos leaves the file out for the same mismatch.
    EXPECT_FALSE(ScanCache::load("/b"));
    EXPECT_FALSE(ScanCache::info("/b"));
    EXPECT_TRUE(ScanCache::allInfos().empty());

    // The header that reads further down is made with 2; this one with 3 is refused although a
    // root record follows. load throws, so the caller can tell it from a missing scan, while info
    // just gives none.
    writeBytes(ScanCache::filePath("/v3"), Bytes().header(3, "/v3").record("r", 0, 0, 0, 0).data);
    EXPECT_THROW(ScanCache::load("/v3"), ScanCacheError);
    EXPECT_FALSE(ScanCache::info("/v3"));

    // Complete up to the header: the header reads, the tree does not.
    writeBytes(ScanCache::filePath("/h"), Bytes().header(2, "/h").data);
    auto header = ScanCache::info("/h");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->path, "/h");
    // The total comes from the root record, which this file lacks, so it is none and not zero.
    EXPECT_FALSE(header->scannedBytes);
    EXPECT_THROW(ScanCache::load("/h"), ScanCacheError);
}

TEST_F(ScanCacheStore, HeaderReadStopsAt64KiB) {
    // A root name of 65,535 bytes ends the root record past the first 65,536 bytes.
    FileTree tree;
    // The long name makes a valid file whose total lies out of reach of the header read. A missing
    // scannedBytes therefore does not mean damage: load reads on and finds the 77.
    FileNode* root = tree.makeNode(std::string(FileNode::maxNameLength, 'r'), Kind::file, 77, 1, "/long");
    tree.setRoot(root);
    ASSERT_FALSE(ScanCache::save(*root, infoFor("/long")));
    auto header = ScanCache::info("/long");
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->scannedBytes);
    auto loaded = ScanCache::load("/long");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->info.scannedBytes, std::optional<std::int64_t>(77));
}

TEST_F(ScanCacheStore, RotateAndDelete) {
    auto first = mixedTree();
    ScanCache::rotateToPrevious("/p"); // nothing to rotate
    EXPECT_TRUE(folderEntries(folder).empty());

    ASSERT_FALSE(ScanCache::save(*first->root(), infoFor("/p")));
    std::string firstBytes = readAll(ScanCache::filePath("/p"));
    // The previous file is made from the current one, which stays until the next save.
    ScanCache::rotateToPrevious("/p");
    EXPECT_EQ(readAll(ScanCache::filePath("/p")), firstBytes);
    EXPECT_EQ(readAll(ScanCache::previousFilePath("/p")), firstBytes);
    ScanCache::rotateToPrevious("/p"); // again: nothing changes, nothing is left over
    EXPECT_EQ(readAll(ScanCache::previousFilePath("/p")), firstBytes);
    // Listed in byte order: after the same 16 hex digits, ".prev" sorts before ".qmscan" because
    // 'p' comes before 'q'. Comparing the full list also shows that rotation leaves no temporary
    // file.
    const std::vector<std::string> both{ScanCache::fileName("/p").substr(0, 16) + ".prev.qmscan",
                                        ScanCache::fileName("/p")};
    EXPECT_EQ(folderEntries(folder), both);

    fixtures::TreeBuilder b("/p", "p");
    b.file(b.root(), "only", 1);
    auto second = b.finish();
    ASSERT_FALSE(ScanCache::save(*second->root(), infoFor("/p")));
    EXPECT_EQ(readAll(ScanCache::previousFilePath("/p")), firstBytes)
        << "the save replaced the current file only";
    ScanCache::rotateToPrevious("/p"); // replaces the older previous file
    EXPECT_EQ(folderEntries(folder), both);
    // The trees differ, so this proves that the second rotation replaced the first scan and did
    // not keep the older one.
    auto previous = ScanCache::loadPrevious("/p");
    ASSERT_TRUE(previous);
    EXPECT_EQ(dumpTree(previous->root()), dumpTree(second->root()));
    EXPECT_TRUE(ScanCache::previousInfo("/p"));

    // With the current file gone there is nothing to rotate. Dropping the previous file at that
    // point would lose the last scan of the path.
    ASSERT_EQ(::unlink(ScanCache::filePath("/p").c_str()), 0);
    ScanCache::rotateToPrevious("/p"); // no current file: the previous one stays
    EXPECT_TRUE(ScanCache::previousInfo("/p"));
    ScanCache::remove("/p"); // only the previous file exists
    EXPECT_TRUE(folderEntries(folder).empty());
    ASSERT_FALSE(ScanCache::save(*first->root(), infoFor("/p")));
    ScanCache::rotateToPrevious("/p");
    ASSERT_FALSE(ScanCache::save(*first->root(), infoFor("/p")));
    ScanCache::remove("/p");
    EXPECT_TRUE(folderEntries(folder).empty());
    ScanCache::remove("/p"); // nothing left: still fine
}

// A path with only a previous generation keeps only that one when its scans move.
TEST_F(ScanCacheStore, MovingOnlyAPreviousGenerationMakesNoCurrentOne) {
    auto tree = mixedTree("/a");
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/a")));
    ScanCache::rotateToPrevious("/a");
    ASSERT_EQ(::unlink(ScanCache::filePath("/a").c_str()), 0);
    // A missing current file does not make the move fail. The moved file must carry the new path
    // and name inside it, not just a new file name, or the lookup under "/b" would refuse it as
    // another path's.
    ASSERT_TRUE(ScanCache::move("/a", "/b", "b"));
    EXPECT_FALSE(ScanCache::info("/b"));
    ASSERT_TRUE(ScanCache::previousInfo("/b"));
    EXPECT_EQ(ScanCache::previousInfo("/b")->name, "b");
    EXPECT_EQ(folderEntries(folder),
              std::vector<std::string>{ScanCache::fileName("/b").substr(0, 16) + ".prev.qmscan"});
}

TEST_F(ScanCacheStore, AllInfosKeepsOnlyCurrentFilesUnderTheirOwnNames) {
    EXPECT_TRUE(ScanCache::allInfos().empty()); // folder missing
    auto tree = mixedTree("/x");
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/x")));
    ScanCache::rotateToPrevious("/x");
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/x")));
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/y")));
    // These bytes are a complete, valid scan, so only the mismatch between the file name and the
    // path in the header can keep the copy out of the list.
    std::string yBytes = readAll(ScanCache::filePath("/y"));
    ScanCache::remove("/y");
    writeBytes(folder + "/0123456789abcdef.qmscan", yBytes); // moved by hand to another name
    writeBytes(folder + "/notes.txt", "hello");
    writeBytes(folder + "/" + ScanCache::fileName("/broken"), "QMSC\x02");
    fixtures::makeFifo(folder + "/" + ScanCache::fileName("/fifo")); // never blocks, never read
    // A directory can bear a valid scan name too, so the name alone does not make an entry a
    // stored scan.
    fixtures::makeDirs(folder + "/" + ScanCache::fileName("/dir"));

    auto infos = ScanCache::allInfos();
    ASSERT_EQ(infos.size(), 1u);
    // Unlike info, allInfos leaves the total out even for a whole file. The previous generation of
    // "/x" is not counted as a second scan.
    EXPECT_EQ(infos[0], infoFor("/x")); // scannedBytes none
    EXPECT_FALSE(ScanCache::info("/y"));
}

TEST_F(ScanCacheStore, SpecialAndUnreadableFilesAreReadErrors) {
    fixtures::makeDirs(folder);
    fixtures::makeFifo(ScanCache::filePath("/fifo"));
    // A path that holds something other than a regular file is an error of the file system for
    // load, unlike a missing file, which gives none. info answers none in both cases.
    EXPECT_THROW(ScanCache::load("/fifo"), std::system_error);
    EXPECT_FALSE(ScanCache::info("/fifo"));
    fixtures::makeDirs(ScanCache::filePath("/dir"));
    EXPECT_THROW(ScanCache::load("/dir"), std::system_error);

    auto tree = mixedTree();
    ASSERT_FALSE(ScanCache::save(*tree->root(), infoFor("/p")));
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0); // nobody reaches the 0600 file but cannot open it
    auto result = fixtures::runAsNobody([] {
        std::string out;
        try {
            ScanCache::load("/p");
            out += "loaded ";
        } catch (const std::system_error& e) {
            // The exact code matters: a refused open must reach the caller as permission denied
            // and not pass for a missing or corrupt scan.
            out += e.code() == std::errc::permission_denied ? "denied " : "other error ";
        }
        out += ScanCache::info("/p") ? "info" : "no info";
        return out;
    });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "denied no info");
}

TEST_F(ScanCacheStore, StaleTemporaryFilesGoOnFirstUse) {
    fixtures::makeDirs(folder);
    std::string stale = folder + "/" + std::string(atomicTempPrefix) + "abc123";
    writeBytes(stale, "partial");
    // Looking up a path that has no scan is enough to start the clean-up; no save is needed.
    EXPECT_FALSE(ScanCache::info("/p"));
    EXPECT_FALSE(exists(stale));
}

TEST_F(ScanCacheStore, InterruptedOrRefusedSaveLeavesTheFileAsItWas) {
    auto small = mixedTree("/s");
    ASSERT_FALSE(ScanCache::save(*small->root(), infoFor("/s")));
    std::string before = readAll(ScanCache::filePath("/s"));

    // Large enough that the save asks shouldStop at least twice; a small tree could be finished
    // before the second question.
    auto big = fixtures::syntheticTree({.nodeCount = 20000, .rootPath = "/s"});
    int polls = 0;
    bool released = false;
    // The stop is answered with true at the second poll only, and a third would get false. The
    // count of 2 checked below thus shows that the save gives up at the first true.
    std::error_code ec = ScanCache::save(*big->root(), infoFor("/s"),
                                         {.shouldStop = [&] { return ++polls == 2; },
                                          .treeDone =
                                              [&] {
                                                  // treeDone must come once even when the save is
                                                  // cancelled, because a caller waiting for it to let
                                                  // go of the tree would otherwise wait for good.
                                                  EXPECT_FALSE(released);
                                                  released = true;
                                              }});
    EXPECT_EQ(ec, std::errc::operation_canceled);
    EXPECT_TRUE(released);
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(readAll(ScanCache::filePath("/s")), before);
    // The only entry is the old file, so the cancelled save also took its partial output away.
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{ScanCache::fileName("/s")});

    // What the reader would refuse is refused by the writer, with nothing written.
    fixtures::TreeBuilder b("/s", "s");
    // A slash cannot be part of a single name, since it separates the names in a path.
    b.file(b.root(), "a/b", 1);
    auto slashed = b.finish();
    EXPECT_EQ(ScanCache::save(*slashed->root(), infoFor("/s")), std::errc::invalid_argument);
    ScanSnapshotInfo nanDate = infoFor("/s");
    nanDate.date = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ScanCache::save(*small->root(), nanDate), std::errc::invalid_argument);
    EXPECT_EQ(readAll(ScanCache::filePath("/s")), before);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{ScanCache::fileName("/s")});

    // A folder that cannot be made is the file system's error.
    fixtures::writeFile(dir / "plain");
    // "plain" is a regular file, so no folder can be made below it. save returns this error as a
    // code and does not throw.
    ScanCache::setDirectory(dir / "plain/Scans");
    EXPECT_EQ(ScanCache::save(*small->root(), infoFor("/s")), std::errc::not_a_directory);
}

TEST(ScanCacheSaveSerializer, TurnsFollowIssueOrder) {
    using Ticket = ScanCache::SaveSerializer::Ticket;
    std::vector<Ticket> tickets;
    for (int i = 0; i < 4; ++i)
        tickets.push_back(ScanCache::SaveSerializer::issue("/order"));
    // The four tickets for "/order" are still unfinished, so this wait would hang if all paths
    // shared one line.
    Ticket other = ScanCache::SaveSerializer::issue("/other"); // another path: its own line
    other.waitForTurn();
    EXPECT_FALSE(other.superseded());
    // Superseded means that a newer save of the same path is already in line: ticket 0 has three
    // behind it, ticket 3 has none.
    EXPECT_TRUE(tickets[0].superseded());
    EXPECT_FALSE(tickets[3].superseded());

    std::mutex m;
    std::vector<int> order;
    std::vector<std::thread> threads;
    // Ticket 3 cannot have its turn until this one is finished, even though no thread ever runs
    // it.
    Ticket dropped = std::move(tickets[2]); // never runs: gives its place up
    for (int i : {3, 1, 0})                 // started newest first
        threads.emplace_back([&, i, t = std::move(tickets[static_cast<std::size_t>(i)])]() mutable {
            // A superseded ticket still gets its turn; whether to skip the work is left to its
            // holder. Tickets 0 and 1 therefore both appear in the order.
            t.waitForTurn();
            {
                // Turns should already keep the threads apart. The lock keeps a failure of that a
                // wrong order and not a data race on the vector.
                std::lock_guard lock(m);
                order.push_back(i);
            }
            // Finishing comes after the entry is written, since it lets the next ticket run.
            t.finish();
        });
    // The result does not depend on this pause. It gives thread 3 time to push in early, so that a
    // turn granted before ticket 2 is finished shows up as a wrong order.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dropped.finish();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));

    // The line is empty again: a new ticket's turn comes at once.
    Ticket next = ScanCache::SaveSerializer::issue("/order");
    // Would hang if any earlier ticket for "/order" had been left in the line.
    next.waitForTurn();
    EXPECT_FALSE(next.superseded());
}

// A rotation keeps what the save before it writes: that save is never skipped for a newer one.
TEST(ScanCacheSaveSerializer, ARotationKeepsTheSaveBeforeIt) {
    using Serializer = ScanCache::SaveSerializer;
    Serializer::Ticket oldTree = Serializer::issue("/rotating");
    Serializer::Ticket rotation = Serializer::issue("/rotating", Serializer::Step::rotation);
    Serializer::Ticket read = Serializer::issue("/rotating", Serializer::Step::read);
    Serializer::Ticket newTree = Serializer::issue("/rotating");
    // newTree is already in line behind it, yet this save must run: the rotation copies the
    // current file, and skipping the save would make it keep an older scan as the previous one.
    EXPECT_FALSE(oldTree.superseded());
    oldTree.finish();
    rotation.waitForTurn();
    rotation.finish();
    read.waitForTurn();
    read.finish();
    newTree.waitForTurn();
    EXPECT_FALSE(newTree.superseded());
    // Without a rotation between them, the older of two saves still gives way.
    Serializer::Ticket first = Serializer::issue("/rotating");
    // A read between two saves does not shield the older one as a rotation does, so first still
    // counts as superseded by second.
    Serializer::Ticket reading = Serializer::issue("/rotating", Serializer::Step::read);
    Serializer::Ticket second = Serializer::issue("/rotating");
    // newTree was issued before first and still holds the turn, so without this the wait below
    // would never end.
    newTree.finish();
    first.waitForTurn();
    EXPECT_TRUE(first.superseded());
}
