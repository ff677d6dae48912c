// A move to the Trash killed half way: the journal lets the next start record every item that
// reached the Trash and take back the record of the item in flight.

#include "TrashFixture.h"

#include "TarvenikCore/Platform/TrashInfo.h"
#include "TarvenikCore/TrashJournal.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace tarvenik;
using namespace tarvenik::trashtests;

namespace {

struct Item {
    std::string name;
    TrashItemKind kind;
    std::int64_t bytes;
};

const std::vector<Item> batchItems = {{"a", TrashItemKind::file, 10},
                                      {"b dir", TrashItemKind::folder, 20},
                                      {".cache", TrashItemKind::folder, 30},
                                      {"d", TrashItemKind::file, 40}};

// Where the child is killed, counted in the calls of the hook named.
enum class KillIn { beforeRecording, aroundMove };

// Runs the batch as the model does (journal begun, each item noted before the Trash is
// touched) in a forked child that SIGKILLs itself at the `at`-th call of `where`.
int runKilledBatch(const std::string& folder, const std::string& home, const std::string& items,
                   const Uuid& id, KillIn where, int at) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int calls = 0;
        auto maybeDie = [&](KillIn here) {
            if (here == where && ++calls == at)
                ::raise(SIGKILL);
        };
        FreedesktopTrashOptions options;
        options.aroundMove = [&](bool) { maybeDie(KillIn::aroundMove); };
        FreedesktopTrash trash(home, {}, options);
        TrashJournal journal;
        if (journal.begin(folder, id, 12345.5))
            ::_exit(2);
        for (const Item& item : batchItems) {
            TrashRequest request{items + "/" + item.name, item.kind};
            request.beforeRecording = [&](const TrashedItem& planned) {
                const std::error_code error = journal.note({planned, item.bytes, item.name});
                maybeDie(KillIn::beforeRecording);
                errno = error.value();
                return !error;
            };
            if (!trash.moveToTrash(request).moved())
                ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace

// Killed in the journal before the third item's record was made, between that record and the
// move, and after the move: after the start each item in the Trash is in one history record
// with its .trashinfo (so it can be put back), and the item in flight stands at its place with
// no record left in the Trash.
TEST(TrashJournal, ABatchKilledHalfWayIsSettledAtTheNextStart) {
    struct Case {
        const char* label;
        KillIn where;
        int at;
        std::vector<std::string> moved;
    };
    const Case cases[] = {
        {"in the journal, before the record", KillIn::beforeRecording, 3, {"a", "b dir"}},
        {"between record and move", KillIn::aroundMove, 5, {"a", "b dir"}},
        {"right after the move", KillIn::aroundMove, 6, {"a", "b dir", ".cache"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TrashFixture f;
        const std::string folder = f.work / "program";
        const std::string items = f.work / "home";
        fixtures::writeFile(items + "/a", 10);
        fixtures::writeFile(items + "/b dir/inside", 20);
        fixtures::writeFile(items + "/.cache/thumbnails/x", 30);
        fixtures::writeFile(items + "/d", 40);
        const Uuid id = Uuid::random();

        const int status = runKilledBatch(folder, f.home, items, id, c.where, c.at);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        FreedesktopTrash trash(f.home);
        TrashJournal::Replay replay = TrashJournal::replay(folder, trash, CleanupHistory());
        ASSERT_TRUE(replay.found);
        ASSERT_TRUE(replay.record);
        std::int64_t bytes = 0;
        for (const Item& item : batchItems)
            if (std::find(c.moved.begin(), c.moved.end(), item.name) != c.moved.end())
                bytes += item.bytes;
        EXPECT_EQ(replay.record->id, id);
        EXPECT_EQ(replay.record->date, 12345.5);
        EXPECT_EQ(replay.record->itemCount, static_cast<std::int64_t>(c.moved.size()));
        EXPECT_EQ(replay.record->bytes, bytes);
        EXPECT_EQ(replay.record->sampleNames,
                  std::vector<std::string>(c.moved.begin(),
                                           c.moved.begin() + std::min<std::size_t>(3, c.moved.size())));

        // No orphan record: the Trash lists exactly what it holds.
        std::vector<std::string> infos;
        for (const std::string& name : c.moved)
            infos.push_back(name + ".trashinfo");
        std::vector<std::string> files = c.moved;
        std::sort(infos.begin(), infos.end());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(entries(f.home + "/info"), infos);
        EXPECT_EQ(entries(f.home + "/files"), files);
        for (const Item& item : batchItems) {
            const bool moved = std::find(c.moved.begin(), c.moved.end(), item.name) != c.moved.end();
            EXPECT_EQ(exists(items + "/" + item.name), !moved) << item.name;
            if (moved) {
                EXPECT_EQ(infoValue(f.home + "/info/" + item.name + ".trashinfo", "Path"),
                          percentEncoded(items + "/" + item.name));
            }
        }

        // A second start before the journal was cleared adds nothing the history holds.
        CleanupHistory history;
        history.add(*replay.record);
        EXPECT_FALSE(TrashJournal::replay(folder, trash, history).record);
        TrashJournal::clear(folder);
        EXPECT_FALSE(exists(TrashJournal::filePath(folder)));

        // Each moved item comes back by the names the journal gave.
        for (const std::string& name : c.moved) {
            TrashedItem item{items + "/" + name, f.home + "/files/" + name,
                             f.home + "/info/" + name + ".trashinfo"};
            struct stat st;
            ASSERT_EQ(::lstat(item.trashedPath.c_str(), &st), 0);
            item.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
            PutBackResult back = trash.putBack(item);
            EXPECT_TRUE(back.ok()) << name << ": " << back.reason();
        }
        for (const Item& item : batchItems)
            EXPECT_TRUE(exists(items + "/" + item.name)) << item.name;
        EXPECT_EQ(entries(f.home + "/info"), std::vector<std::string>{});
    }
}

// Only a record of ours goes (one naming the item, or one cut short while being written): where
// another item now stands at the old place, or the record names another place, nothing in the
// Trash is touched; a torn last line of the journal is not read.
TEST(TrashJournal, OnlyTheRecordOfTheItemStillInPlaceIsRemoved) {
    TrashFixture f;
    const std::string folder = f.work / "program";
    fixtures::writeFile(f.work / "home/kept", 5);
    fixtures::writeFile(f.work / "home/replaced", 5);
    fixtures::writeFile(f.work / "home/other", 5);
    fixtures::writeFile(f.work / "home/cut", 5);
    fixtures::writeFile(f.home + "/info/placeholder", 0);
    fixtures::makeDirs(f.home + "/files");
    struct stat st;
    auto planned = [&](const std::string& name) {
        const std::string original = f.work / ("home/" + name);
        EXPECT_EQ(::lstat(original.c_str(), &st), 0);
        TrashedItem item{original, f.home + "/files/" + name, f.home + "/info/" + name + ".trashinfo"};
        item.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        return item;
    };
    const TrashedItem kept = planned("kept"), replaced = planned("replaced"), other = planned("other"),
                      cut = planned("cut");
    // Each record made as the move makes it, the items left where they were.
    writeText(kept.infoPath, TrashInfo{kept.originalPath, "2026-01-01T00:00:00"}.encode());
    writeText(replaced.infoPath, TrashInfo{replaced.originalPath, "2026-01-01T00:00:00"}.encode());
    writeText(other.infoPath, TrashInfo{f.work / "elsewhere", "2026-01-01T00:00:00"}.encode());
    writeText(cut.infoPath, "[Trash Info]\nPa");
    // Another file at the old place (made while the first still holds its inode).
    fixtures::writeFile(replaced.originalPath + ".new", 7);
    ASSERT_EQ(::rename((replaced.originalPath + ".new").c_str(), replaced.originalPath.c_str()), 0);

    TrashJournal journal;
    ASSERT_FALSE(journal.begin(folder, Uuid::random(), 1.0));
    for (const TrashedItem& item : {kept, replaced, other, cut})
        ASSERT_FALSE(journal.note({item, 5, "x"}));
    {
        // A last line cut short by the crash.
        std::ofstream out(TrashJournal::filePath(folder), std::ios::app | std::ios::binary);
        out << "item 5 1 2 =/torn";
    }
    std::optional<TrashJournal::Contents> contents = TrashJournal::read(folder);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->entries.size(), 4u);

    FreedesktopTrash trash(f.home);
    TrashJournal::Replay replay = TrashJournal::replay(folder, trash, CleanupHistory());
    EXPECT_FALSE(replay.record);
    EXPECT_EQ(replay.notMoved, 3u); // "kept", "other" and "cut" still stand
    EXPECT_EQ(entries(f.home + "/info"),
              (std::vector<std::string>{"other.trashinfo", "placeholder", "replaced.trashinfo"}));
    journal.finish();
    EXPECT_FALSE(exists(TrashJournal::filePath(folder)));
}
