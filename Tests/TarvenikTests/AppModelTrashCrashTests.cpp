// A move to the Trash cut short by a crash, through the real freedesktop Trash of the test's
// data folder: the next start records what reached the Trash and takes back the record of the
// item that never arrived.

#include "AppModelTrashFixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tarvenik::testing {
namespace {

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The Path= line of a .trashinfo, as written.
std::string pathLine(const std::string& info) {
    std::istringstream in(contents(info));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Path=", 0) == 0)
            return line.substr(5);
    return {};
}

// Thrown from inside the Trash's move: the batch stops there as a crash would stop it, with
// nothing after that point done.
struct Crash {};

class TrashCrashTest : public TrashModelTest {
protected:
    TrashCrashTest() {
        FreedesktopTrashOptions options;
        options.aroundMove = [this](bool moved) {
            if (!moved && ++movesStarted == crashAtMove)
                throw Crash{};
        };
        platform.trash = std::make_shared<FakeTrash>(
            std::make_shared<FreedesktopTrash>(trashFolder(), MountTableSource{}, options));
        // The test's folders lie below /tmp, a system area: let them go.
        allowSystemFolders(true);
        disk = dir / "disk";
        for (const char* name : names)
            fixtures::writeFile(disk + "/" + name + "/data", 4096);
    }
    std::string trashFolder() const { return platform.folders.data + "/Trash"; }
    std::string journal() const { return platform.folders.programFolder() + "/trash-journal"; }
    AppModel& startWithLock(bool held) {
        model.reset();
        PlatformServices services = platform.services();
        services.holdsRecordsLock = [held] { return held; };
        model = std::make_unique<AppModel>(services, platform.trash);
        return *model;
    }

    static constexpr const char* names[] = {"f0", "f1", "f2", "f3"};
    int movesStarted = 0;
    int crashAtMove = 3;
    std::string disk;
};

// The third of four items has its record in the Trash but has not moved when the program dies.
// A start that cannot tell whether another instance runs leaves everything as it is (that one
// may be moving); the start that holds the lock records the two items in the Trash in one
// history record, so they can be put back from the Trash, and removes the third's record.
TEST_F(TrashCrashTest, ABatchCutShortIsRecordedAtTheNextStart) {
    AppModel& m = makeTrashModel();
    scanAndWait(folderTarget(disk));
    m.addToCollector({node("f0"), node("f1"), node("f2"), node("f3")});
    ASSERT_EQ(m.collector().size(), 4u);
    std::map<std::string, std::int64_t> sizes;
    for (const FileNode* item : m.collector())
        sizes[std::string(item->name())] = item->size();
    EXPECT_THROW(m.trashCollected(), Crash);

    std::vector<std::string> moved, standing;
    for (const char* name : names)
        (exists(disk + "/" + name) ? standing : moved).push_back(name);
    ASSERT_EQ(moved.size(), 2u);
    ASSERT_EQ(standing.size(), 2u);
    std::string inFlight;
    for (const std::string& name : standing)
        if (exists(trashFolder() + "/info/" + name + ".trashinfo"))
            inFlight = name;
    ASSERT_FALSE(inFlight.empty()) << "the crash came after the record of the item in flight";
    EXPECT_TRUE(storedHistory().records.empty());

    startWithLock(false);
    EXPECT_TRUE(model->history().records.empty());
    EXPECT_TRUE(exists(trashFolder() + "/info/" + inFlight + ".trashinfo"));

    AppModel& again = startWithLock(true);
    ASSERT_EQ(again.history().records.size(), 1u);
    const CleanupRecord& record = again.history().records[0];
    EXPECT_EQ(record.itemCount, 2);
    EXPECT_EQ(record.bytes, sizes[moved[0]] + sizes[moved[1]]);
    std::vector<std::string> sampleNames = record.sampleNames;
    std::sort(sampleNames.begin(), sampleNames.end());
    EXPECT_EQ(sampleNames, moved);
    EXPECT_EQ(storedHistory(), again.history());
    EXPECT_FALSE(exists(journal()));
    // The Trash lists exactly what it holds, each with the place it came from.
    std::vector<std::string> infos;
    for (const std::string& name : moved) {
        infos.push_back(name + ".trashinfo");
        EXPECT_TRUE(exists(trashFolder() + "/files/" + name + "/data"));
        EXPECT_EQ(pathLine(trashFolder() + "/info/" + name + ".trashinfo"), disk + "/" + name);
    }
    EXPECT_EQ(entries(trashFolder() + "/info"), infos);
    for (const std::string& name : standing)
        EXPECT_TRUE(exists(disk + "/" + name + "/data"));

    // A later start finds nothing more to settle.
    AppModel& third = startWithLock(true);
    EXPECT_EQ(third.history().records.size(), 1u);
}

// A batch that ends leaves no journal behind, and its record is the one the history keeps.
TEST_F(TrashCrashTest, ABatchThatEndsLeavesNoJournal) {
    crashAtMove = 0;
    AppModel& m = makeTrashModel();
    scanAndWait(folderTarget(disk));
    m.addToCollector({node("f0"), node("f1")});
    m.trashCollected();
    EXPECT_FALSE(m.alertMessage()) << m.alertMessage()->toStdString();
    EXPECT_FALSE(exists(journal()));
    ASSERT_EQ(storedHistory().records.size(), 1u);
    AppModel& again = startWithLock(true);
    EXPECT_EQ(again.history().records.size(), 1u);
}

} // namespace
} // namespace tarvenik::testing
